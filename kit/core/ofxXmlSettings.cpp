#include "ofxXmlSettings.h"

#include <utility>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <sys/stat.h>

#include "ofUtils.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// TinyXML parses (and frees) nested elements recursively, so a deep enough document overflows the
// stack. This walks the markup the way TinyXML reads it and stops past the limit; where the two
// could read a text differently it counts too deep rather than too shallow.
bool nestingWithin(const std::string& text, int limit) {
  const size_t n = text.size();
  int depth = 0;
  size_t i = 0;
  auto skipPast = [&](const char* end) {
    size_t at = text.find(end, i);
    i = at == std::string::npos ? n : at + std::strlen(end);
  };
  while (i < n) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      i += 4;
      skipPast("-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i += 9;
      skipPast("]]>");
    } else if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?')) {
      i += 2;
      skipPast(">");
    } else if (i + 1 < n && text[i + 1] == '/') {
      i += 2;
      skipPast(">");
      if (depth > 0) --depth;
    } else if (i + 1 < n && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_' ||
                             static_cast<unsigned char>(text[i + 1]) >= 127)) {
      // A start tag: to its '>', over quoted values; "/>" closes it at once.
      i += 1;
      char last = 0;
      while (i < n && text[i] != '>') {
        if (text[i] == '"' || text[i] == '\'') {
          size_t close = text.find(text[i], i + 1);
          i = close == std::string::npos ? n : close + 1;
          last = 0;
          continue;
        }
        if (!isBlank(text[i])) last = text[i];
        ++i;
      }
      if (i >= n) break;
      ++i;
      if (last != '/' && ++depth > limit) return false;
    } else {
      ++i;
      skipPast(">");
    }
  }
  return true;
}

const size_t kPadding = 16;

bool readWhole(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
}  // namespace

ofxXmlSettings::ofxXmlSettings() : doc(new TiXmlDocument()) {}

void ofxXmlSettings::swap(ofxXmlSettings& other) {
  // The positions point into the documents, so they travel with them.
  std::swap(doc, other.doc);
  std::swap(levels, other.levels);
  std::swap(cacheParent, other.cacheParent);
  std::swap(cacheTag, other.cacheTag);
  std::swap(cacheWhich, other.cacheWhich);
  std::swap(cacheElement, other.cacheElement);
}

void ofxXmlSettings::clear() {
  levels.clear();
  cacheParent = nullptr;
  cacheElement = nullptr;
  cacheWhich = -1;
  doc->Clear();
  doc->ClearError();
}

bool ofxXmlSettings::loadFile(const std::string& xmlFile) {
  clear();
  std::string path = ofToDataPath(xmlFile);
  // Only a regular file: a folder is no document and a pipe could block the loader for ever.
  struct stat info;
  std::string text;
  bool ok = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && readWhole(path, text);
  if (ok) {
    // What TinyXML's own file loading does: the text ends at the first NUL, line ends become LF.
    text.resize(std::strlen(text.c_str()));
    std::string normal;
    normal.reserve(text.size() + kPadding);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        normal += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        normal += text[i];
      }
    }
    ok = nestingWithin(normal, MAX_DEPTH);
    if (ok) {
      // TinyXML steps over a whole multi-byte character even where the text ends inside one, so
      // the parsed text carries NULs beyond its end for it to land on.
      size_t length = normal.size();
      normal.append(kPadding, '\0');
      doc->Parse(normal.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
      ok = length > 0;
    }
  }
  // An empty document or one without a root element is no document either.
  if (ok && (doc->Error() || doc->RootElement() == nullptr)) ok = false;
  if (!ok) clear();
  return ok;
}

TiXmlNode* ofxXmlSettings::current() {
  if (levels.empty()) return doc.get();
  return levels.back();
}

TiXmlElement* ofxXmlSettings::child(const std::string& tag, int which) {
  if (which < 0) return nullptr;
  TiXmlNode* parent = current();
  TiXmlElement* found = nullptr;
  int at = 0;
  if (cacheElement && cacheParent == parent && cacheTag == tag && cacheWhich <= which) {
    found = cacheElement;
    at = cacheWhich;
  } else {
    found = parent->FirstChildElement(tag.c_str());
  }
  while (found && at < which) {
    found = found->NextSiblingElement(tag.c_str());
    ++at;
  }
  if (found) {
    cacheParent = parent;
    cacheTag = tag;
    cacheWhich = at;
    cacheElement = found;
  }
  return found;
}

bool ofxXmlSettings::pushTag(const std::string& tag, int which) {
  TiXmlElement* element = child(tag, which);
  if (!element) {
    std::printf("pushTag - <%s> tag not found\n", tag.c_str());
    std::fflush(stdout);
    return false;
  }
  levels.push_back(element);
  return true;
}

int ofxXmlSettings::popTag() {
  if (!levels.empty()) levels.pop_back();
  return static_cast<int>(levels.size());
}

int ofxXmlSettings::getPushLevel() const { return static_cast<int>(levels.size()); }

int ofxXmlSettings::getNumTags(const std::string& tag) {
  int count = 0;
  for (TiXmlElement* e = current()->FirstChildElement(tag.c_str()); e; e = e->NextSiblingElement(tag.c_str())) {
    if (count == INT_MAX) break;
    ++count;
  }
  return count;
}

bool ofxXmlSettings::tagExists(const std::string& tag, int which) { return child(tag, which) != nullptr; }

const std::string* ofxXmlSettings::attributeText(const std::string& tag, const std::string& attribute, int which) {
  TiXmlElement* element = child(tag, which);
  if (!element) return nullptr;
  return element->Attribute(attribute);
}

std::string ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute,
                                         const std::string& defaultValue, int which) {
  const std::string* text = attributeText(tag, attribute, which);
  return text ? *text : defaultValue;
}

int ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute, int defaultValue, int which) {
  const std::string* text = attributeText(tag, attribute, which);
  int value;
  if (text && parseInt(*text, value)) return value;
  return defaultValue;
}

double ofxXmlSettings::getAttribute(const std::string& tag, const std::string& attribute, double defaultValue,
                                    int which) {
  const std::string* text = attributeText(tag, attribute, which);
  double value;
  if (text && parseDouble(*text, value)) return value;
  return defaultValue;
}

bool ofxXmlSettings::parseInt(const std::string& text, int& out) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !isDigit(text[i])) return false;
  // Accumulated as a negative number, whose range is the larger one.
  long long value = 0;
  bool overflow = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (!overflow) {
      value = value * 10 - (text[i] - '0');
      if (value < static_cast<long long>(INT_MIN)) overflow = true;
    }
  }
  if (overflow) {
    out = negative ? INT_MIN : INT_MAX;
  } else if (negative) {
    out = static_cast<int>(value);
  } else {
    out = value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
  }
  return true;
}

bool ofxXmlSettings::parseDouble(const std::string& text, double& out) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digitsStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  bool intDigits = i > digitsStart;
  bool fracDigits = false;
  if (i < text.size() && text[i] == '.') {
    size_t f = i + 1;
    while (f < text.size() && isDigit(text[f])) ++f;
    fracDigits = f > i + 1;
    if (intDigits || fracDigits) i = f;
  }
  if (!intDigits && !fracDigits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    size_t expDigits = e;
    while (e < text.size() && isDigit(text[e])) ++e;
    if (e > expDigits) i = e;
  }
  // Only the decimal prefix goes to strtod, so hex and "nan"/"inf" spellings never reach it.
  std::string number = text.substr(start, i - start);
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  if (value > DBL_MAX) value = DBL_MAX;
  if (value < -DBL_MAX) value = -DBL_MAX;
  out = value;
  return true;
}
