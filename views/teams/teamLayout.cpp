/*
 * Holds the team screen's geometry as pure functions, with no drawing or state, so the views only
 * feed in positions and sizes. The grid half computes cell centres and the box a lying card
 * covers. The map half covers the hit test per mode, zoom and centring offsets, and the clamped
 * end point of a fling. nameScale gives the shrink factor that the card drawing applies to long
 * names.
 */
#include "teamLayout.h"

#include <cmath>

#include "ofMath.h"

int teamLayout::gridPerRow(int count) {
  if (count <= 0) return 0;
  // Example: 28 cards over six rows give ceil(4.67) = 5 per row.
  return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(kGridRows)));
}

std::vector<teamLayout::point> teamLayout::gridCells(int count, float cardW, float cardH) {
  std::vector<point> cells;
  const int perRow = gridPerRow(count);
  if (perRow == 0) return cells;
  cells.reserve(count);
  // The half card height is scaled twice on the left: that is where the grid has always started.
  const int x0 = static_cast<int>(kGridLeft + (cardH * kGridScale * 0.5) * kGridScale);
  const int y0 = static_cast<int>(kGridTop + cardW * kGridScale * 0.5);
  // Columns advance by the scaled height and rows by the scaled width: the cards lie on their side.
  const double columnStep = cardH * kGridScale, rowStep = cardW * kGridScale;
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < perRow; ++c) {
      // Rows fill left to right, top to bottom, so the last row may be short: 28 cards at 5 per
      // row leave 3 in the last row.
      if (r * perRow + c >= count) return cells;
      point p;
      p.x = static_cast<float>(static_cast<int>(x0 + c * columnStep + c * kGridGap));
      p.y = static_cast<float>(static_cast<int>(y0 + r * rowStep + r * kGridGap));
      cells.push_back(p);
    }
  }
  return cells;
}

teamLayout::box teamLayout::lyingFootprint(float x, float y, float scale, float cardW, float cardH) {
  box b;
  // Lying on its side, the card's screen width comes from its height and its screen height from
  // its width.
  b.w = static_cast<int>(scale * cardH);
  b.left = static_cast<int>(x - b.w / 2);
  b.h = static_cast<int>(scale * cardW);
  b.top = static_cast<int>(y - b.h / 2);
  return b;
}

bool teamLayout::onLyingCard(float tx, float ty, float x, float y, float scale, float cardW, float cardH) {
  // The halves are whole pixels, rounded down after the scaling.
  const int halfW = static_cast<int>(scale * cardH) / 2;
  const int halfH = static_cast<int>(scale * cardW) / 2;
  return std::fabs(tx - x) <= halfW && std::fabs(ty - y) <= halfH;
}

float teamLayout::nameScale(int nameWidth, int limit) {
  // A zero or negative width returns 1, which avoids dividing by zero.
  if (nameWidth <= limit || nameWidth <= 0) return 1.0f;
  return static_cast<float>(limit) / static_cast<float>(nameWidth);
}

int teamLayout::mapHit(int mode, float dx, float dy, const std::vector<point>& cards, int selectedCard, int r, int R) {
  const int n = static_cast<int>(cards.size());
  if (mode == overview || mode == zoomed) {
    // Overview circles are drawn at 0.52 of their map position.
    const float layer = mode == overview ? kOverviewScale : 1.0f;
    for (int i = 0; i < n; ++i)
      if (ofDist(dx, dy, layer * cards[i].x, layer * cards[i].y) <= r) return i;
    return -1;
  }
  // With a team selected, only that team's enlarged circle can be hit.
  if (mode == selected && selectedCard >= 0 && selectedCard < n &&
      ofDist(dx, dy, cards[selectedCard].x, cards[selectedCard].y) <= R)
    return selectedCard;
  return -1;
}

float teamLayout::zoomInOffset(int touch, int screen, int mapSize) {
  // A zero screen size returns 0, which avoids dividing by zero.
  if (screen <= 0) return 0;
  return static_cast<float>(screen / 2) -
         static_cast<float>(mapSize) * (static_cast<float>(touch) / static_cast<float>(screen));
}

float teamLayout::centringOffset(int screen, float mapPosition) { return static_cast<float>(screen / 2) - mapPosition; }

float teamLayout::flingMin(int screen, int mapSize) {
  // Example: a 1024 screen over a 3000 map gives 1024 − 3750 = −2726, and the maximum is 750.
  return static_cast<float>(static_cast<int>(screen - 1.25 * mapSize));
}
float teamLayout::flingMax(int mapSize) { return static_cast<float>(static_cast<int>(0.25 * mapSize)); }

float teamLayout::flingTarget(float offset, float lastStep, int screen, int mapSize) {
  // The fling carries on for four times the last step and is then clamped to the range.
  return ofClamp(offset + 4 * lastStep, flingMin(screen, mapSize), flingMax(mapSize));
}
