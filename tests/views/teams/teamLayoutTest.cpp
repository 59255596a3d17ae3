// The team screen's arithmetic: grid cells for the team counts that matter, card footprints and their edges,
// the map's hit test in each mode, zoom, centring, the fling clamp and the name-shrinking rule.
#include <gtest/gtest.h>

#include <vector>

#include "teamLayout.h"

using P = teamLayout::point;

namespace {
struct GridCase {
  int count;
  int perRow;
  // Index of a card to look at and where it must land.
  int probe;
  int x, y;
};

// The shipped upright card is 250 x 350: columns 108 apart from x 98, rows 80 apart from y 85.
const GridCase kGrid[] = {
    {1, 1, 0, 98, 85},     {7, 2, 6, 98, 325},     // four rows, the last holding one card
    {7, 2, 5, 206, 245},   {30, 5, 29, 530, 485},  // five columns, six full rows
    {31, 6, 29, 638, 405},                         // six columns: five full rows ...
    {31, 6, 30, 98, 485},                          // ... and one card in the sixth
    {44, 8, 43, 422, 485},                         // eight columns, the sixth row holds four
    {44, 8, 7, 854, 85},
};
}  // namespace

TEST(TeamGrid, CellsForEachTeamCount) {
  for (const GridCase& c : kGrid) {
    SCOPED_TRACE(testing::Message() << c.count << " teams, card " << c.probe);
    EXPECT_EQ(teamLayout::gridPerRow(c.count), c.perRow);
    const std::vector<P> cells = teamLayout::gridCells(c.count, 250, 350);
    ASSERT_EQ(static_cast<int>(cells.size()), c.count);
    EXPECT_EQ(cells[c.probe].x, c.x);
    EXPECT_EQ(cells[c.probe].y, c.y);
  }
}

TEST(TeamGrid, NoTeamsLayNothingOut) {
  EXPECT_EQ(teamLayout::gridPerRow(0), 0);
  EXPECT_TRUE(teamLayout::gridCells(0, 250, 350).empty());
}

TEST(TeamGrid, RowsAndColumnsStepByTheLyingCardPlusTheGap) {
  // Another card size shows which side goes where, and that the left start scales the half height twice.
  const std::vector<P> cells = teamLayout::gridCells(12, 200, 300);  // two per row
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[0].x, 96);               // trunc(85 + 42 * 0.28)
  EXPECT_EQ(cells[0].y, 78);               // trunc(50 + 28)
  EXPECT_EQ(cells[1].x - cells[0].x, 94);  // 300 * 0.28 + 10
  EXPECT_EQ(cells[2].y - cells[0].y, 66);  // 200 * 0.28 + 10
  EXPECT_EQ(cells[2].x, cells[0].x);
}

TEST(TeamCardFootprint, StrictEdgesAndTheGapBetweenGridCards) {
  // A grid card at (98, 85) covers x 49..147 and y 50..120 on screen.
  const teamLayout::box lying = teamLayout::lyingFootprint(98, 85, teamLayout::kGridScale, 250, 350);
  EXPECT_EQ(lying.left, 49);
  EXPECT_EQ(lying.top, 50);
  EXPECT_EQ(lying.w, 98);
  EXPECT_EQ(lying.h, 70);
  struct {
    float x, y;
    bool in;
  } touches[] = {
      {98, 85, true},  {49.5f, 51, true}, {49, 85, false},  {147, 85, false},
      {98, 50, false}, {98, 120, false},  {152, 85, false},  // the gap before the next column, which starts at 157
  };
  for (auto& t : touches) EXPECT_EQ(lying.contains(t.x, t.y), t.in) << t.x << "," << t.y;

  // A finger that moves keeps the press up to the edges themselves.
  EXPECT_TRUE(teamLayout::onLyingCard(147, 120, 98, 85, teamLayout::kGridScale, 250, 350));
  EXPECT_FALSE(teamLayout::onLyingCard(147.5f, 85, 98, 85, teamLayout::kGridScale, 250, 350));
  EXPECT_FALSE(teamLayout::onLyingCard(98, 49, 98, 85, teamLayout::kGridScale, 250, 350));
}

TEST(TeamCardNames, EachViewShrinksAWideNameToExactlyItsLimit) {
  struct {
    const char* view;
    int limit;
  } views[] = {
      {"upright card, 250 wide", teamLayout::verticalNameLimit(250)},
      {"lying card, 350 high", teamLayout::horizontalNameLimit(350)},
      {"selected circle, radius 150", teamLayout::selectedNameLimit(150)},
  };
  EXPECT_EQ(views[0].limit, 190);
  EXPECT_EQ(views[1].limit, 290);
  EXPECT_EQ(views[2].limit, 170);
  for (auto& v : views) {
    SCOPED_TRACE(v.view);
    EXPECT_FLOAT_EQ(teamLayout::nameScale(v.limit, v.limit), 1.0f) << "a name of exactly the limit stays";
    EXPECT_FLOAT_EQ(teamLayout::nameScale(v.limit - 40, v.limit), 1.0f);
    for (int wide : {v.limit + 1, v.limit * 2, 1000}) {
      const float k = teamLayout::nameScale(wide, v.limit);
      EXPECT_LT(k, 1.0f);
      EXPECT_NEAR(k * wide, v.limit, 1e-3) << wide;
    }
  }
  EXPECT_FLOAT_EQ(teamLayout::nameScale(0, 190), 1.0f) << "an empty name";
}

namespace {
// Cards at their map positions: two close together, one far away.
const std::vector<P> kMapCards = {{100, 100}, {130, 100}, {1000, 500}};

struct HitCase {
  const char* what;
  int mode;
  float dx, dy;
  int selectedBefore;
  int expected;
};

const HitCase kHits[] = {
    // Overview: circles drawn at 0.52 of their place, hit radius still 40 screen pixels.
    {"overview, 30 px from the drawn centre", teamLayout::overview, 52 + 30, 52, -1, 0},
    {"overview, both within reach: the earlier wins", teamLayout::overview, 60, 52, -1, 0},
    {"overview, out of the first, into the second", teamLayout::overview, 93, 52, -1, 1},
    {"overview, the unscaled place is not a hit", teamLayout::overview, 1000, 500, -1, -1},
    {"overview, exactly 40 px", teamLayout::overview, 520, 260 + 40, -1, 2},
    {"zoomed, exactly 40 px", teamLayout::zoomed, 140, 100, -1, 0},
    {"zoomed, 41 px from the first", teamLayout::zoomed, 59, 100, -1, -1},
    {"zoomed, past the first onto the second", teamLayout::zoomed, 141, 100, -1, 1},
    {"zoomed, empty water", teamLayout::zoomed, 600, 300, 2, -1},
    {"selected, within 150 px", teamLayout::selected, 1000 + 150, 500, 2, 2},
    {"selected, 151 px", teamLayout::selected, 1000, 500 - 151, 2, -1},
    {"selected, another circle is not selectable", teamLayout::selected, 100, 100, 2, -1},
    {"selected, nothing selected", teamLayout::selected, 1000, 500, -1, -1},
    {"selected, a selection past the list", teamLayout::selected, 1000, 500, 3, -1},
};
}  // namespace

TEST(TeamMapHit, EachModeFindsItsCircle) {
  for (const HitCase& c : kHits) {
    EXPECT_EQ(teamLayout::mapHit(c.mode, c.dx, c.dy, kMapCards, c.selectedBefore, 40, 150), c.expected) << c.what;
  }
  EXPECT_EQ(teamLayout::mapHit(teamLayout::zoomed, 100, 100, {}, -1, 40, 150), -1) << "no cards";
}

TEST(TeamMapZoom, TheTappedFractionOfTheScreenComesToTheCentre) {
  // A 1969 x 1180 map on the 1024 x 768 screen.
  struct {
    int touch, screen, map;
    float offset;
  } cases[] = {
      {512, 1024, 1969, 512 - 984.5f}, {0, 1024, 1969, 512}, {1024, 1024, 1969, 512 - 1969},
      {384, 768, 1180, 384 - 590},     {0, 768, 0, 384},
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(teamLayout::zoomInOffset(c.touch, c.screen, c.map), c.offset) << c.touch;
  // The map point under the finger lands on the screen's centre.
  const float off = teamLayout::zoomInOffset(256, 1024, 1969);
  EXPECT_FLOAT_EQ(off + 1969 * (256.0f / 1024), 512);

  EXPECT_FLOAT_EQ(teamLayout::centringOffset(1024, 1785), 512 - 1785);
  EXPECT_FLOAT_EQ(teamLayout::centringOffset(768, 385), 384 - 385);
}

TEST(TeamMapFling, StaysWithinAQuarterOfTheMapBeyondEitherEdge) {
  EXPECT_FLOAT_EQ(teamLayout::flingMin(1024, 1969), -1437);  // trunc(1024 - 2461.25)
  EXPECT_FLOAT_EQ(teamLayout::flingMax(1969), 492);          // trunc(492.25)
  struct {
    float offset, step, target;
  } cases[] = {
      {100, 5, 120},        // four times the last step
      {0, 200, 492},        // clamped at the left
      {-1400, -50, -1437},  // clamped at the right
      {-300, 0, -300},      // a release where the last move ended
      {800, 0, 492},        // dragged too far: springs back
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(teamLayout::flingTarget(c.offset, c.step, 1024, 1969), c.target) << c.offset;
  // Vertically with a 1180 high map on 768: from trunc(768 - 1475) to trunc(295).
  EXPECT_FLOAT_EQ(teamLayout::flingTarget(-5000, 0, 768, 1180), -707);
  EXPECT_FLOAT_EQ(teamLayout::flingTarget(5000, 0, 768, 1180), 295);
}
