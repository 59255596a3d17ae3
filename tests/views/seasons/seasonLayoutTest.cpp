// The season screen's arithmetic without a display: timeline bars, ticks and scrubbing, the percentage
// texts, the list chart's rows and the radar's sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tweenzor.h"
#include "listChart.h"
#include "radarChart.h"
#include "seasonLayout.h"

namespace {
// The timeline band these tests share runs from x 80 to 955 and from y 530 to 600, with bars 7 px
// wide.
const float X = 80, Y = 530, W = 875, H = 70, BAR = 7;
}

TEST(SeasonTimeline, BarsFollowTheWinningPercentageUnclamped) {
  struct {
    float wins, losses;
    bool drawn;
    float top, height;
  } cases[] = {
      {81, 81, true, 565, 35},   // .500: up to the middle guide
      {40, 120, true, 600, 0},   // .250: no height
      {120, 40, true, 530, 70},  // .750: the whole band
      {128, 32, true, 523, 77},  // .800: above the band
      {32, 128, true, 607, -7},  // .200: a negative height below the baseline
      {0, 0, false, 0, 0},       // no decided games: no bar, no NaN
      {-1, -1, false, 0, 0},     // absent record
      {50, 0, true, 495, 105},   // 1.000
  };
  for (auto& c : cases) {
    // Each failure is reported with its wins-losses record, so a case can be told apart from the
    // others.
    SCOPED_TRACE(testing::Message() << c.wins << "-" << c.losses);
    seasonLayout::rect r;
    // Season 3 of 11 sits 3 × 875 / 10 = 262.5 px into the band, and the bar is centred there by
    // subtracting half of BAR. A false return means no rectangle should be drawn, and the fields
    // of r are then not checked.
    ASSERT_EQ(seasonLayout::bar(c.wins, c.losses, 3, 11, X, Y, W, H, BAR, r), c.drawn);
    if (!c.drawn) continue;
    EXPECT_NEAR(r.y, c.top, 1e-3);
    EXPECT_NEAR(r.h, c.height, 1e-3);
    EXPECT_NEAR(r.x, X + 3 * 87.5f - 3.5f, 1e-3);
    EXPECT_FLOAT_EQ(r.w, 7);
    EXPECT_FALSE(std::isnan(r.y) || std::isnan(r.h));
  }
}

// With n seasons the step is W / (n − 1), so the first season lands on X and the last on X + W. A
// single season would divide by zero, so it is expected at the band's centre, X + W / 2 = 517.5.
TEST(SeasonTimeline, SeasonsSpreadOverTheBandAndALoneSeasonStandsInItsMiddle) {
  struct {
    int i, n;
    float x;
  } cases[] = {{0, 2, 80}, {1, 2, 955}, {0, 1, 517.5f}, {0, 11, 80}, {10, 11, 955}, {5, 11, 517.5f}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(seasonLayout::seasonX(c.i, c.n, X, W), c.x) << c.i << " of " << c.n;
}

// The cases expect a tick on every year ending in 0 and always on the last season. The first
// season gets one only when its year ends in 1 to 5: 1907 gets none, but 1905 does.
TEST(SeasonTimeline, TicksMarkDecadesTheFirstSeasonUpToItsFifthYearAndTheLast) {
  auto years = [](int from, int to) {
    std::vector<int> y;
    for (int v = from; v <= to; ++v) y.push_back(v);
    return y;
  };
  struct {
    std::vector<int> years;
    std::vector<int> ticked;
  } cases[] = {
      {years(1901, 1910), {0, 9}},          // 1901 (ends in 1) and 1910 (decade and last)
      {years(1907, 1912), {3, 5}},          // 1907 has none; 1910; 1912 last
      {years(1905, 1921), {0, 5, 15, 16}},  // 1905 is still early enough
      {{1969}, {0}},                        // a lone season: first and last
      {{1998, 1999}, {1}},                  // 1998 ends in 8; 1999 is last
      {{}, {}},
  };
  for (auto& c : cases) {
    std::vector<int> got;
    // Only the indices of the returned ticks are compared here. Their x positions are checked
    // once, for the lone season, below.
    for (const seasonLayout::tick& t : seasonLayout::ticks(c.years, X, W)) got.push_back(t.index);
    EXPECT_EQ(got, c.ticked) << (c.years.empty() ? 0 : c.years[0]);
  }
  const std::vector<seasonLayout::tick> lone = seasonLayout::ticks({1969}, X, W);
  ASSERT_EQ(lone.size(), 1u);
  EXPECT_FLOAT_EQ(lone[0].x, 517.5f) << "under its bar";
}

// Every label is 38 px wide with a 4 px gap, so centres closer than 42 px collide. When they do,
// the earlier label is dropped: 932 against 955 (23 px) loses, and so does 80 against 110 (30 px).
TEST(SeasonTimeline, AYearLabelThatWouldRunIntoTheNextIsLeftOut) {
  struct {
    std::vector<float> centres;
    std::vector<bool> shown;
  } cases[] = {
      {{80, 350, 850, 955}, {true, true, true, true}},   // 105 px apart: room enough
      {{80, 350, 932, 955}, {true, true, false, true}},  // 2020 four seasons before 2024 on a long history
      {{80, 110, 955}, {false, true, true}},             // the first one too close to the next decade
      {{517.5f}, {true}},
      {{}, {}},
  };
  for (auto& c : cases) {
    const std::vector<int> widths(c.centres.size(), 38);
    EXPECT_EQ(seasonLayout::labelsShown(c.centres, widths, 4), c.shown) << c.centres.size() << " labels";
  }
}

// Each season owns W / n of the band. With 154 seasons that is about 5.68 px, so x 85.8 is (85.8 −
// 80) / 5.68 ≈ 1.02, which is season 1. x 955 is clamped to the last season. No seasons returns
// −1.
TEST(SeasonTimeline, ScrubbingSplitsTheBandEvenlyOverTheSeasons) {
  struct {
    float tx;
    int n, season;
  } cases[] = {
      {80.01f, 154, 0}, {954.99f, 154, 153}, {955, 154, 153}, {517.5f, 154, 77}, {85.8f, 154, 1},
      {80.01f, 1, 0},   {954.99f, 1, 0},     {517.5f, 2, 1},  {517.4f, 2, 0},    {300, 0, -1},
  };
  for (auto& c : cases)
    EXPECT_EQ(seasonLayout::seasonAt(c.tx, X, W, c.n), c.season) << "x " << c.tx << " over " << c.n << " seasons";
}

TEST(SeasonTexts, PercentageHasThreeDecimalsOrADashWithoutDecidedGames) {
  struct {
    float wins, losses;
    const char* text;
  } cases[] = {{81, 81, "0.500"}, {110, 44, "0.714"}, {0, 10, "0.000"}, {10, 0, "1.000"}, {0, 0, "-"}, {-1, 50, "-"}};
  // A dash appears when the record has no decided games, and also when wins are negative.
  for (auto& c : cases) EXPECT_EQ(seasonLayout::percentageText(c.wins, c.losses), c.text);
  EXPECT_EQ(seasonLayout::countText(110), "110");
  EXPECT_EQ(seasonLayout::countText(-1), "-");
  // The cases match min(1, limit / width): a width of 250 against a limit of 200 gives 0.8.
  EXPECT_FLOAT_EQ(seasonLayout::fitScale(100, 200), 1);
  EXPECT_FLOAT_EQ(seasonLayout::fitScale(250, 200), 0.8f);
}

namespace {
// Builds a chart at (x, y) whose first `split` rows fill the left column, then adds its labels.
listChart chartAt(int x, int y, int split, const std::vector<std::string>& labels) {
  listChart c;
  c.x = x;
  c.y = y;
  c.split = static_cast<unsigned>(split);
  for (const std::string& l : labels) c.addStat(l);
  return c;
}
}  // namespace

TEST(ListChart, RowsComeInByteOrderInOneOrTwoColumns) {
  // Added in table order; shown in byte order of the labels.
  listChart hitting = chartAt(
      290, 210, 4, {"WALKS", "RUNS", "BATTING AVERAGE", "STOLEN BASES", "HITS", "ON BASE PERCENTAGE", "HOMERUNS"});
  const std::vector<std::string> order = {"BATTING AVERAGE", "HITS", "HOMERUNS", "ON BASE PERCENTAGE", "RUNS",
                                          "STOLEN BASES",    "WALKS"};
  std::vector<std::string> got;
  for (auto& r : hitting.stats) got.push_back(r.first);
  EXPECT_EQ(got, order);
  struct {
    int row, x, y;
  } rows[] = {{0, 290, 250}, {3, 290, 400}, {4, 490, 250}, {6, 490, 350}};
  for (auto& r : rows) {
    EXPECT_EQ(hitting.rowAt(r.row).x, r.x) << order[r.row];
    EXPECT_EQ(hitting.rowAt(r.row).y, r.y) << order[r.row];
  }
  EXPECT_EQ(hitting.ruleWidth(), 400);

  listChart pitching = chartAt(725, 210, 4, {"SHUTOUTS", "EARNED RUNS", "SAVES", "EARNED RUN AVERAGE"});
  EXPECT_EQ(pitching.stats.begin()->first, "EARNED RUN AVERAGE") << "a blank sorts before S";
  EXPECT_EQ(pitching.ruleWidth(), 200) << "as many rows as the split: one column";
  EXPECT_EQ(pitching.rowAt(3).x, 725);
  EXPECT_EQ(pitching.rowAt(3).y, 400);

  // A split of 0 sends even row 0 to the second column, so its rule spans both columns.
  listChart allSecond = chartAt(100, 100, 0, {"A"});
  EXPECT_EQ(allSecond.rowAt(0).x, 300);
  EXPECT_EQ(allSecond.rowAt(0).y, 140);
  EXPECT_EQ(allSecond.ruleWidth(), 400);

  allSecond.addStat("A");
  EXPECT_EQ(allSecond.stats.size(), 1u) << "adding a label again adds no row";
  hitting.clear();
  pitching.clear();
}

TEST(ListChart, FiguresBarsAndAbsentStatistics) {
  EXPECT_EQ(listChart::figureText(0.2666f, 3), "0.267");
  EXPECT_EQ(listChart::figureText(1499.6f, 0), "1500");
  EXPECT_EQ(listChart::figureText(-1, 3), "-");
  for (const char* rate : {"BATTING AVERAGE", "ON BASE PERCENTAGE", "EARNED RUN AVERAGE"})
    EXPECT_EQ(listChart::decimalsFor(rate), 3) << rate;
  for (const char* count : {"HITS", "EARNED RUNS", "SAVES", "WALKS"}) EXPECT_EQ(listChart::decimalsFor(count), 0);

  listChart c = chartAt(0, 0, 4, {"HITS", "STOLEN BASES"});
  c.setPct("HITS", 0.8f);
  c.setPct("STOLEN BASES", -1);
  EXPECT_TRUE(c.isAbsent("STOLEN BASES"));
  EXPECT_FALSE(c.isAbsent("HITS"));
  EXPECT_FLOAT_EQ(c.pcts["STOLEN BASES"], 0) << "no bar pointing left";
  // Each update advances the bar tweens by one frame, and ten of them finish a bar.
  for (int f = 0; f < 10; ++f) Tweenzor::update();
  EXPECT_FLOAT_EQ(c.pcts["HITS"], 0.8f) << "the bar reaches its length in 10 frames";
  c.setPct("STOLEN BASES", 0.5f);
  EXPECT_FALSE(c.isAbsent("STOLEN BASES")) << "a later season that has it shows it again";
  c.clear();
  // The tween count is read after the chart is cleared, so the chart must not leave any running
  // tween behind.
  EXPECT_EQ(Tweenzor::getNumTweens(), 0) << "clearing removes the tweens on the bars";
}

// The expected angles match a start of 180 + k × 360 / n and sectors 360 / n wide, with each label
// ray at the sector's midpoint. Angles past 360 are kept as they are, not wrapped.
TEST(RadarChart, SectorsRunCounterClockwiseFromNineOClockWithTheirLabelsInTheMiddle) {
  struct {
    int k;
    float start, end, ray;
  } six[] = {{0, 180, 240, 210}, {1, 240, 300, 270}, {2, 300, 360, 330},
             {3, 360, 420, 390}, {4, 420, 480, 450}, {5, 480, 540, 510}};
  for (auto& s : six) {
    EXPECT_FLOAT_EQ(radarChart::sectorStart(s.k, 6), s.start);
    EXPECT_FLOAT_EQ(radarChart::sectorEnd(s.k, 6), s.end);
    EXPECT_FLOAT_EQ(radarChart::labelRay(s.k, 6), s.ray);
  }
  radarChart c;
  c.innerRadius = 30;
  c.radius = 100;
  struct {
    float value, r;
  } radii[] = {{0, 30}, {1, 97}, {0.5f, 63.5f}, {1.2f, 110.4f}};
  for (auto& r : radii) EXPECT_FLOAT_EQ(c.radiusFor(r.value), r.r) << r.value;

  for (const char* l : {"SB", "AVG", "R", "BB", "OBP", "H"}) c.addStat(l);
  std::string order;
  for (auto& v : c.values) order += v.first + " ";
  // The values come back in byte order of the labels, whatever order they were added in.
  EXPECT_EQ(order, "AVG BB H OBP R SB ");
  c.setStat("SB", -1);
  EXPECT_TRUE(c.isAbsent("SB")) << "an absent statistic draws no sector on the wrong side";
  // An absent statistic is recorded as 0 rather than −1, so its fill stays at the inner radius.
  EXPECT_FLOAT_EQ(c.values["SB"], 0);
  c.clear();
}
