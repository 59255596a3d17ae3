// Lays a text out in centred lines inside a disc: each line as wide as the disc's chord at its lower edge
// allows, so that no line runs over the rim.
#pragma once
#include <string>
#include <vector>

class ofxFreeType2;

class discText {
 public:
  // Lines from top (y of the first line's top, relative to the centre) within radius less margin on every side.
  // Empty when the text does not fit above the rim; a text that is empty gives no lines and fits.
  static bool wrap(ofxFreeType2& font, const std::string& text, float top, float radius, float margin,
                   std::vector<std::string>& lines);
  // Width the disc leaves for a line whose top is at y, lineHeight high.
  static float chord(float y, float lineHeight, float radius, float margin);
};
