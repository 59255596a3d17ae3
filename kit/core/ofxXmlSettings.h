// The kit's XML settings reader over TinyXML: load a document through the data path, walk it with
// pushTag/popTag and read attributes of the elements below the current one, with defaults.
#pragma once
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

class ofxXmlSettings {
 public:
  ofxXmlSettings();

  // Deeper documents are refused: the parser beneath would run out of stack.
  static const int MAX_DEPTH = 256;

  // Resolves the path with ofToDataPath. False when the file is missing, empty, not well-formed or
  // nested deeper than MAX_DEPTH (the reader then holds an empty document); in every case the
  // position goes back to the root.
  bool loadFile(const std::string& xmlFile);
  // An empty document, as after a failed load.
  void clear();
  // Exchanges the documents and the positions in them: a document read aside takes the place of this one at once.
  void swap(ofxXmlSettings& other);

  // Enters the which-th child element named tag. When there is none, prints
  // "pushTag - <tag> tag not found", stays where it is and returns false.
  bool pushTag(const std::string& tag, int which = 0);
  // Back to the parent; at the root nothing happens. Returns the remaining depth.
  int popTag();
  int getPushLevel() const;

  int getNumTags(const std::string& tag);
  bool tagExists(const std::string& tag, int which = 0);

  // The attribute of the which-th child element named tag, or the default when the element or the
  // attribute is missing or, for the number forms, when the text does not begin with a number.
  // Numbers are decimal only; "nan", "inf" and hex texts are not numbers. Values past the range of
  // the type are clamped to it.
  std::string getAttribute(const std::string& tag, const std::string& attribute, const std::string& defaultValue,
                           int which = 0);
  int getAttribute(const std::string& tag, const std::string& attribute, int defaultValue, int which = 0);
  double getAttribute(const std::string& tag, const std::string& attribute, double defaultValue, int which = 0);

  // The number rules of getAttribute, for texts read elsewhere. False when the text is no number.
  static bool parseInt(const std::string& text, int& out);
  static bool parseDouble(const std::string& text, double& out);

 private:
  ofxXmlSettings(const ofxXmlSettings&) = delete;
  ofxXmlSettings& operator=(const ofxXmlSettings&) = delete;

  TiXmlNode* current();
  TiXmlElement* child(const std::string& tag, int which);
  const std::string* attributeText(const std::string& tag, const std::string& attribute, int which);

  std::unique_ptr<TiXmlDocument> doc;
  std::vector<TiXmlElement*> levels;

  // The last child found, so that walking which = 0, 1, 2 ... costs one step per element.
  TiXmlNode* cacheParent = nullptr;
  std::string cacheTag;
  int cacheWhich = -1;
  TiXmlElement* cacheElement = nullptr;
};
