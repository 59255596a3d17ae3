// The arithmetic of the team screen kept apart from drawing: grid cells, card footprints, the map's hit
// test, zoom, centring and fling targets, and the rule that shrinks a team name to fit its card.
#pragma once
#include <vector>

class teamLayout {
 public:
  struct point {
    float x = 0, y = 0;
  };
  // A screen rectangle; contains() is strict on every edge, as the cards' hit tests are.
  struct box {
    int left = 0, top = 0, w = 0, h = 0;
    bool contains(float x, float y) const { return left < x && x < left + w && top < y && y < top + h; }
  };

  // Grid: six rows of cards lying on their side at 0.28 of their size, 10 px apart.
  static constexpr int kGridRows = 6;
  static constexpr float kGridScale = 0.28f;
  static constexpr float kGridRotation = -90;
  static constexpr int kGridGap = 10;
  static constexpr int kGridLeft = 85;
  static constexpr int kGridTop = 50;

  // Columns per row: the count spread over six rows, rounded up (0 for no cards).
  static int gridPerRow(int count);
  // Target centre of each of count cards, in card order; cardW x cardH is a card's upright size.
  static std::vector<point> gridCells(int count, float cardW, float cardH);
  // Where a card lies on its side on screen (grid), centred on (x, y).
  static box lyingFootprint(float x, float y, float scale, float cardW, float cardH);
  // Whether a finger still lies on a lying card: within its integer half-sizes, edges included.
  static bool onLyingCard(float tx, float ty, float x, float y, float scale, float cardW, float cardH);

  // Scale that brings a name of nameWidth pixels down to limit; 1 when it already fits.
  static float nameScale(int nameWidth, int limit);
  // The width each card view allows a name before shrinking it.
  static int verticalNameLimit(float cardW) { return static_cast<int>(cardW) - 60; }
  static int horizontalNameLimit(float cardH) { return static_cast<int>(cardH) - 60; }
  static int selectedNameLimit(int selectedRadius) { return selectedRadius + 20; }

  // Map: the layer of circles is drawn at this scale in the overview.
  static constexpr float kOverviewScale = 0.52f;
  enum mapMode { overview = 0, zoomed = 1, selected = 2 };
  // The card that a touch at (dx, dy) (already less the map offset) selects in the given mode: in the overview
  // and the zoomed map the first circle within r of the touch, where the overview's circles sit at 0.52 of
  // their map position; with a team selected, that team while the touch is within R of it. -1 for none.
  static int mapHit(int mode, float dx, float dy, const std::vector<point>& cards, int selectedCard, int r, int R);
  // Offset that brings the map point at the same fraction of the map as the touch is of the screen to the
  // screen's centre.
  static float zoomInOffset(int touch, int screen, int mapSize);
  // Offset that centres a map position on the screen.
  static float centringOffset(int screen, float mapPosition);
  // Where a fling of the given last step ends: at most a quarter of the map beyond either screen edge.
  static float flingTarget(float offset, float lastStep, int screen, int mapSize);
  static float flingMin(int screen, int mapSize);
  static float flingMax(int mapSize);
};
