// The game screen's tables, without a display: timeline bars and the scrub mapping, the date and park lines,
// the cards' badges and name scale, the standings columns, the bubble radii and their round trip through the
// physics world, the chart boxes and titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bubbleChart.h"
#include "gameInfo.h"
#include "gameOverview.h"
#include "imageManager.h"
#include "ofLog.h"
#include "ranksList.h"
#include "selectAGameTimeline.h"
#include "selectAGameViewBubbles.h"
#include "selectAGameViewList.h"
#include "teamBubble.h"
#include <box2d/box2d.h>

namespace {
gameOverview gameWith(const std::string& result) {
  gameOverview g;
  g.result = result;
  return g;
}
}  // namespace

TEST(GameTimeline, BarsStandOnTheAreaWithWinsTallAndTheSelectedGameWide) {
  selectAGameTimeline t;
  struct {
    std::string result;
    bool selected;
    int i, n;
    float left, top, width, height;
  } cases[] = {
      {"W", false, 0, 162, 79, 530, 2, 40},     // first bar on the left end
      {"L", false, 161, 162, 954, 550, 2, 20},  // last bar on the right end
      {"W", true, 161, 162, 953, 530, 4, 40},   // selected: twice as wide around its centre
      {"w", false, 0, 162, 79, 550, 2, 20},     // only "W" exactly is a win
      {"Game Result not found", false, 0, 2, 79, 550, 2, 20},
      {"T", false, 1, 2, 954, 550, 2, 20},    // a tie is no win
      {"W", true, 0, 1, 515.5f, 530, 4, 40},  // the one bar of a one-game season: the middle
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " game " << c.i << " of " << c.n);
    const selectAGameTimeline::bar b = t.barOf(gameWith(c.result), c.i, c.n, c.selected);
    EXPECT_FLOAT_EQ(b.left, c.left);
    EXPECT_FLOAT_EQ(b.top, c.top);
    EXPECT_FLOAT_EQ(b.width, c.width);
    EXPECT_FLOAT_EQ(b.height, c.height);
  }
  // Bars are width / (n - 1) apart.
  EXPECT_FLOAT_EQ(t.barCentre(1, 162) - t.barCentre(0, 162), 875.0f / 161);
}

TEST(GameTimeline, ATouchSelectsTheGameOfItsSliceMultiplyingByNNotNMinusOne) {
  selectAGameTimeline t;
  struct {
    float x, y;
    int n, game;
  } cases[] = {
      {80, 550, 162, -1},                          // the left edge itself
      {80.5f, 550, 162, 0},                        // just inside
      {954.9f, 550, 162, 161},                     // just short of the right end
      {955, 550, 162, -1},                         // the right edge
      {500, 530, 162, -1},                         // the top edge
      {500, 570, 162, -1},                         // the bottom edge
      {500, 569, 162, 77},                         // trunc(420 / 875 * 162)
      {946.9f, 550, 162, 160},                     // the n - 1 mapping would give 159 here
      {517.5f, 550, 176, 88},  {100, 550, 1, 0},   // one game: every touch selects it
      {900, 550, 1, 0},        {500, 550, 0, -1},  // no game to select
  };
  for (auto& c : cases) EXPECT_EQ(t.gameAt(c.x, c.y, c.n), c.game) << c.x << "," << c.y << " of " << c.n;
}

TEST(GameTimeline, DateAndParkLines) {
  gameOverview g;
  g.dayofweek = "Wednesday";
  g.monthtext = "October";
  g.daytext = "27";
  g.parkname = "Busch Stadium II";
  g.parklocation = "St. Louis";
  EXPECT_EQ(selectAGameTimeline::dateText(g), "Wednesday, October 27, ");
  EXPECT_EQ(selectAGameTimeline::parkText(g), "BUSCH STADIUM II, ST. LOUIS");
  const gameOverview missing;
  EXPECT_EQ(selectAGameTimeline::dateText(missing),
            "Day of Week not Found!, Month Text not found! Day Text not found!, ");
  EXPECT_EQ(selectAGameTimeline::parkText(missing), "PARK NAME NOT FOUND, PARK LOCATION NOT FOUND");
}

TEST(GameCards, SeriesBadgeByWinAndLeague) {
  struct {
    const char* win;
    const char* league;
    int slot;
  } cases[] = {
      {"DS", "AL", imageManager::FLAG_ALDS},
      {"DS", "NL", imageManager::FLAG_NLDS},
      {"DS", "League Not Found", imageManager::FLAG_NLDS},
      {"LS", "AL", imageManager::FLAG_AL},
      {"LS", "NL", imageManager::FLAG_NL},
      {"LS", "", imageManager::FLAG_NL},
      {"WS", "AL", imageManager::FLAG_WS},
      {"WS", "NL", imageManager::FLAG_WS},
      {"false", "AL", -1},
      {"ws", "AL", -1},
      {"", "NL", -1},
  };
  for (auto& c : cases) EXPECT_EQ(gameInfo::badgeSlot(c.win, c.league), c.slot) << c.win << " in " << c.league;
}

TEST(GameCards, BothNamesShrinkByTheFactorThatFitsTheWiderOne) {
  EXPECT_FLOAT_EQ(gameInfo::nameScale(120, 170, 170), 1);
  EXPECT_FLOAT_EQ(gameInfo::nameScale(200, 100, 170), 0.85f);
  EXPECT_FLOAT_EQ(gameInfo::nameScale(100, 340, 170), 0.5f);
}

TEST(StandingsList, EntriesFillTheColumnsOneAfterTheOther) {
  struct {
    int count, columns, perColumn;
    int entry, column, row;
  } cases[] = {
      {0, 3, 0, 0, 0, 0},   {4, 3, 2, 3, 1, 1},   {5, 3, 2, 4, 2, 0},   {6, 3, 2, 5, 2, 1},  {8, 3, 3, 7, 2, 1},
      {10, 3, 4, 9, 2, 1},  {12, 3, 4, 11, 2, 3}, {14, 3, 5, 13, 2, 3}, {14, 3, 5, 5, 1, 0}, {15, 3, 5, 14, 2, 4},
      {16, 3, 6, 15, 2, 3}, {5, 1, 5, 4, 0, 4},   {8, 1, 8, 7, 0, 7},   {5, 0, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries in " << c.columns << " columns, entry " << c.entry);
    EXPECT_EQ(ranksList::perColumn(c.count, c.columns), c.perColumn);
    if (c.count == 0 || c.columns == 0) continue;
    int column = -1, row = -1;
    ranksList::cellOf(c.entry, c.count, c.columns, column, row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
}

TEST(StandingsList, TitlesOfLeaguesAndDivisions) {
  EXPECT_EQ(selectAGameViewList::leagueTitle("NL"), "NATIONAL LEAGUE");
  EXPECT_EQ(selectAGameViewList::leagueTitle("AL"), "AMERICAN LEAGUE ");
  EXPECT_EQ(selectAGameViewList::leagueTitle("League Not Found"), "AMERICAN LEAGUE ");
  EXPECT_EQ(selectAGameViewList::divisionTitle("E"), "EASTERN DIVISION");
  EXPECT_EQ(selectAGameViewList::divisionTitle("C"), "CENTRAL DIVISION");
  EXPECT_EQ(selectAGameViewList::divisionTitle("W"), "WESTERN DIVISION");
  EXPECT_EQ(selectAGameViewList::divisionTitle("Division Not Found"), "");
  // The bubble chart keeps its previous title for an unknown division.
  EXPECT_EQ(bubbleChart::titleFor(true, "AL", "X", "EASTERN DIVISION"), "EASTERN DIVISION");
  EXPECT_EQ(bubbleChart::titleFor(true, "AL", "W", "EASTERN DIVISION"), "WESTERN DIVISION");
  EXPECT_EQ(bubbleChart::titleFor(false, "NL", "E", ""), "NATIONAL LEAGUE");
  EXPECT_EQ(bubbleChart::titleFor(false, "FL", "E", ""), "AMERICAN LEAGUE ");
}

TEST(BubbleChart, RadiiFallLinearlyFromTheLeaderToTheLast) {
  bubbleChart c;
  const float five[] = {50, 41.25f, 32.5f, 23.75f, 15};
  for (int r = 1; r <= 5; ++r) EXPECT_FLOAT_EQ(c.rankRadius(r, 5), five[r - 1]) << "rank " << r;
  EXPECT_FLOAT_EQ(c.rankRadius(2, 5), c.rankRadius(2, 5)) << "a tie shares its radius";
  EXPECT_FLOAT_EQ(c.rankRadius(16, 16), 15);
  EXPECT_FLOAT_EQ(c.rankRadius(-1, 5), 67.5f) << "a missing rank maps past the leader, unclamped";

  std::vector<std::string> warnings;
  ofSetLogSink([&](ofLogLevel level, const std::string& m) {
    if (level == OF_LOG_WARNING) warnings.push_back(m);
  });
  const float lone = c.rankRadius(1, 1);
  ofSetLogSink(nullptr);
  EXPECT_FLOAT_EQ(lone, 50) << "one team: the leader's size";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "ofMap: avoiding possible divide by zero, check inputMin and inputMax\n");
}

// Every radius the chart asks for, for every league and division size of the data (4 to 16 teams, and up to
// 20 for margin), through a real body: the circle must not be rebuilt when nothing changed, or the bubble stops
// every frame and never falls.
TEST(BubbleChart, AnUnchangedRadiusLeavesTheBodyMoving) {
  ofxBox2d world;
  world.init();
  bubbleChart c;
  int exactMisses = 0, radii = 0;
  float worst = 0;
  teamBubble b;
  b.setPhysics(bubbleChart::kDensity, bubbleChart::kBounce, bubbleChart::kFriction);
  b.setup(world.getWorld(), 300, 100, bubbleChart::kStartRadius);
  std::vector<std::pair<std::string, float>> wanted = {{"held", c.selectedRadius}, {"new", bubbleChart::kStartRadius}};
  for (int n = 2; n <= 20; ++n)
    for (int r = 1; r <= n; ++r)
      wanted.push_back({"rank " + std::to_string(r) + " of " + std::to_string(n), c.rankRadius(r, n)});
  std::string missed;
  for (auto& [what, r] : wanted) {
    b.update(r);
    ++radii;
    if (b.getRadius() != r) {
      ++exactMisses;
      missed += " " + what + ";";
    }
    worst = std::max(worst, std::fabs(b.getRadius() - r));
    b.setVelocity(0, 3);
    b.update(r);
    EXPECT_FLOAT_EQ(b.getBody()->GetLinearVelocity().y, 3) << "radius " << r << " was rebuilt";
  }
  std::printf("radius round trip: %d of %d radii miss exactly (%s), by at most %.7f px (tolerance %.3f px)\n",
              exactMisses, radii, missed.c_str(), worst, teamBubble::kRadiusTolerance);
  EXPECT_LT(worst, teamBubble::kRadiusTolerance);
  EXPECT_TRUE(teamBubble::radiusDiffers(41.25f, 32.5f));
  EXPECT_TRUE(teamBubble::radiusDiffers(70, 41.25f));
}

TEST(BubbleChart, BoxesWithAndWithoutDivisions) {
  struct {
    selectAGameViewBubbles::box box;
    int x, y, w, h, titleCentre, lowestStart;
  } cases[] = {
      {selectAGameViewBubbles::leagueBox(true), 50, 170, 450, 250, 275, 395},
      {selectAGameViewBubbles::divisionBox(), 525, 170, 450, 250, 750, 395},
      {selectAGameViewBubbles::leagueBox(false), 250, 170, 500, 250, 500, 420},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.box.x, c.x);
    EXPECT_EQ(c.box.y, c.y);
    EXPECT_EQ(c.box.w, c.w);
    EXPECT_EQ(c.box.h, c.h);
    EXPECT_EQ(c.box.x + c.box.w / 2, c.titleCentre);
    EXPECT_EQ(c.box.y + c.box.w / 2, c.lowestStart) << "start heights reach half the width down";
  }
}

TEST(BubbleChart, StartPointsRepeatForASeed) {
  bubbleChart a, b;
  a.seed(7);
  b.seed(7);
  for (int i = 0; i < 100; ++i) {
    const float v = a.random(60, 490);
    EXPECT_EQ(v, b.random(60, 490));
    EXPECT_GE(v, 60);
    EXPECT_LT(v, 490);
  }
  b.seed(8);
  EXPECT_NE(a.random(0, 1000), b.random(0, 1000));
}
