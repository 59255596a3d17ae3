/*
 * Holds the season screen's arithmetic as stateless functions. winningFraction feeds both
 * percentageText and bar. seasonX places bars and ticks alike. labelsShown, seasonAt and fitScale
 * work on coordinates and widths that their callers measure.
 */
#include "seasonLayout.h"

#include <cmath>

#include "ofMath.h"
#include "ofUtils.h"

bool seasonLayout::winningFraction(float wins, float losses, float& fraction) {
  fraction = 0;
  // The negated comparisons also turn NaN figures away.
  if (!(wins >= 0) || !(losses >= 0) || wins + losses <= 0) return false;
  fraction = wins / (wins + losses);
  return true;
}

std::string seasonLayout::percentageText(float wins, float losses) {
  float f = 0;
  if (!winningFraction(wins, losses, f)) return "-";
  // Three decimals: 97 wins and 65 losses give "0.599".
  return ofToString(f, 3);
}

std::string seasonLayout::countText(float value) {
  if (!(value >= 0)) return "-";
  return ofToString(value, 0);
}

float seasonLayout::seasonX(int i, int n, float x, float width) {
  if (n <= 1) return x + width / 2;
  // Seasons are spread evenly, the first at x and the last at x + width. For example, 35 seasons
  // on 875 pixels sit about 25.7 apart.
  return x + i * (width / (n - 1));
}

bool seasonLayout::bar(float wins, float losses, int i, int n, float x, float y, float width, float height,
                       float barWidth, rect& out) {
  float f = 0;
  if (!winningFraction(wins, losses, f)) return false;
  // .599 maps to (0.599 - 0.25) / 0.5 ≈ 0.70, a bar 49 high on a band 70 high. The mapping is
  // unclamped, so below .250 v is negative.
  const float v = ofMap(f, 0.25f, 0.75f, 0, 1, false);
  out.x = seasonX(i, n, x, width) - barWidth / 2;
  out.y = y + height - v * height;
  out.w = barWidth;
  out.h = v * height;
  return true;
}

std::vector<seasonLayout::tick> seasonLayout::ticks(const std::vector<int>& years, float x, float width) {
  std::vector<tick> out;
  const int n = static_cast<int>(years.size());
  for (int i = 0; i < n; ++i) {
    const int y = years[i];
    const bool decade = y % 10 == 0;
    // The y >= 0 check keeps negative years, whose remainder C++ gives as negative, from passing
    // the <= 5 test.
    const bool first = i == 0 && y >= 0 && y % 10 <= 5;
    if (decade || first || i == n - 1) out.push_back(tick{i, seasonX(i, n, x, width)});
  }
  return out;
}

std::vector<bool> seasonLayout::labelsShown(const std::vector<float>& centres, const std::vector<int>& widths,
                                            int gap) {
  const int n = static_cast<int>(centres.size());
  std::vector<bool> shown(n, false);
  float nextLeft = 0;
  // Walking leftwards from the last label keeps that one, then judges each earlier label against
  // the nearest shown label to its right. Example: labels 40 wide centred at 930 and 955. The
  // first ends at 950, and 950 + 4 > 935, so it is dropped.
  for (int i = n - 1; i >= 0; --i) {
    const float left = centres[i] - widths[i] / 2.0f, right = centres[i] + widths[i] / 2.0f;
    if (i == n - 1 || right + gap <= nextLeft) {
      shown[i] = true;
      nextLeft = left;
    }
  }
  return shown;
}

int seasonLayout::seasonAt(float tx, float x, float width, int n) {
  if (n <= 0 || width <= 0) return -1;
  // Truncation picks the slice. At x 80, width 875 and 35 seasons, tx 500 gives 0.48 × 35 = 16.8,
  // which is season 16.
  int i = static_cast<int>(ofMap((tx - x) / width, 0, 1, 0, static_cast<float>(n), false));
  // Rounding at the right edge must not reach past the last season.
  if (i >= n) i = n - 1;
  // A touch left of x maps below zero and is held at the first season.
  if (i < 0) i = 0;
  return i;
}

float seasonLayout::fitScale(int textWidth, int limit) {
  // A width or limit of zero or less leaves the text unscaled. A text 410 wide with a limit of 360
  // gets about 0.878.
  if (textWidth <= limit || textWidth <= 0 || limit <= 0) return 1.0f;
  return static_cast<float>(limit) / static_cast<float>(textWidth);
}
