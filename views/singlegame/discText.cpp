/*
 * Word-wraps a text into centred lines that fit inside a disc. chord gives the free width at each
 * line's height, and wrap fills each line greedily with whole words, cutting a word only when it
 * alone is too wide.
 */
#include "discText.h"

#include <algorithm>
#include <cmath>

#include "ofxFreeType2.h"

float discText::chord(float y, float lineHeight, float radius, float margin) {
  const float r = radius - margin;
  // The edge of the line farther from the centre is the narrower one.
  const float far = std::max(std::fabs(y), std::fabs(y + lineHeight));
  // Example: radius 100, margin 4, y −20 and line height 16 give r 96 and far 20, so the width is
  // 2·√(9216 − 400) − 8 ≈ 179.8.
  if (far >= r) return 0;
  return 2 * std::sqrt(r * r - far * far) - 2 * margin;
}

bool discText::wrap(ofxFreeType2& font, const std::string& text, float top, float radius, float margin,
                    std::vector<std::string>& lines) {
  lines.clear();
  const float lh = static_cast<float>(font.getLineHeight());
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  size_t w = 0;
  float y = top;
  while (w < words.size()) {
    const float width = chord(y, lh, radius, margin);
    // Reaching the rim with words still left means the text does not fit, so the lines are cleared
    // and the caller gets none.
    if (width <= 0) {
      lines.clear();
      return false;
    }
    std::string line = words[w];
    const size_t fit = font.getFittingLength(line, width);
    if (fit < line.size()) {
      // A word wider than the line is cut where it reaches the edge.
      if (fit == 0) {
        lines.clear();
        return false;
      }
      words[w] = line.substr(fit);
      line.resize(fit);
    } else {
      ++w;
      while (w < words.size() && font.getStringWidth(line + " " + words[w]) <= width) line += " " + words[w++];
    }
    lines.push_back(line);
    y += lh;
  }
  return true;
}
