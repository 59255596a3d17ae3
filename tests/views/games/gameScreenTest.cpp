// The game screen in the running application (headless) with Boston's 2004 season from the real data API:
// the cards, the timeline, the standings list and the bubbles driven by real touches through the window,
// their frames read back as pixels; going back, opening a game, a failed load and RETRY.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "bubbleChart.h"
#include "loadingScreen.h"
#include "ofxKolmoScrollFlow.h"
#include "selectAGame.h"
#include "gameInfo.h"
#include "gameOverview.h"
#include "selectAGameData.h"
#include "selectAGameViewBubbles.h"
#include "selectAGameViewCards.h"
#include "selectAGameViewList.h"
#include "testApp.h"
#include "almanacServer.h"
#include "ofUtils.h"
#include "zephlinController.h"

// The program keeps its views and singletons for the whole run: a sanitizer build looks for memory errors only.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
Rgba hexRgba(int hex) { return Rgba{(hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255}; }
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

struct GameScreen : ::testing::Test {
  static AppHarness* h;
  static almanacServer* api;
  zephlinController* controller = nullptr;
  selectAGame* screen = nullptr;
  selectAGameData* data = nullptr;

  static void SetUpTestSuite() {
    if (h) return;
    h = &AppHarness::start();
    h->frames(2);
    api = new almanacServer();
  }
  static void TearDownTestSuite() { api->stop(); }

  void SetUp() override {
    ASSERT_TRUE(api->start()) << "no data API: " << api->error();
    api->pointLoaders();
    controller = zephlinController::getInstance();
    screen = static_cast<selectAGame*>(static_cast<testApp*>(h->app())->getViews()[2]);
    data = selectAGameData::getInstance();
    open("BOS", 2004);
  }

  void open(const std::string& team, int year) {
    controller->setViewGames(team, year);
    // One pass first: the screen still counts as loaded from the case before until its activate has run.
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && screen->getCardsView()->isInitialised(); }, 1200))
        << "the season did not load";
    settle();
  }

  void pause() { h->skipTime(700); }
  void settle(int n = 40) { h->frames(n); }
  void tap(int x, int y) { h->tapAlone(x, y); }
  void showSubView(int id) {
    ASSERT_TRUE(h->showSubView(screen->getViewMenu(), id, 40)) << "sub-view " << id << " did not show";
  }
  // Where a tap selects game i of the timeline: the middle of its slice of the bar area.
  int timelineX(int i) {
    const selectAGameTimeline& t = screen->getTimeline();
    return static_cast<int>(t.x + (i + 0.5f) * t.width / data->getNumGames());
  }
  void selectOnTimeline(int i) {
    tap(timelineX(i), 550);
    h->frames(2);
    ASSERT_EQ(data->getCurGame(), i);
  }
  int colour() { return data->team.primaryColor; }
  // The pixel column of game i's bar, in its top half where only a win reaches.
  Rgba barColour(int i) {
    const selectAGameTimeline& t = screen->getTimeline();
    return h->frame().mean(static_cast<int>(t.barCentre(i, data->getNumGames())), 556, 1, 10);
  }
};
AppHarness* GameScreen::h = nullptr;
almanacServer* GameScreen::api = nullptr;
}  // namespace

TEST_F(GameScreen, OpensOnTheCardsWithTheMiddleGameSelectedOnTheTimeline) {
  const int n = data->getNumGames();
  ASSERT_EQ(data->regularSeasonGames, 162);
  ASSERT_EQ(n, 162 + 14) << "three post-season series: 3 + 7 + 4 games";
  EXPECT_EQ(controller->getSubView(), 0);
  EXPECT_EQ(data->getCurGame(), n / 2);
  EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), n / 2);
  h->saveFrame("games-cards");
  const Pixels& f = h->frame();
  // The centred card in the team colour, left of its away score.
  EXPECT_TRUE(f.mean(340, 230, 16, 16).near(hexRgba(colour()), 30)) << f.mean(340, 230, 16, 16).str();
  // The selected bar, twice as wide, in the team colour; the badge; "VIEW GAME" and "BACK" in black.
  const selectAGameTimeline& t = screen->getTimeline();
  const int bx = static_cast<int>(t.barCentre(n / 2, n));
  EXPECT_TRUE(f.mean(bx - 1, 560, 2, 8).near(hexRgba(colour()), 40)) << f.mean(bx - 1, 560, 2, 8).str();
  EXPECT_TRUE(f.mean(46, 80, 8, 20).near(hexRgba(colour()), 40)) << "the badge";
  for (selectButton* b : {&screen->getViewGameButton(), &screen->getBackButton()})
    EXPECT_GT(f.share(b->getX(), b->getY(), b->getWidth(), b->getHeight(), kBlack, 60), 0.03) << b->getLabel();
  // The date line under the bars.
  EXPECT_GT(f.share(300, 600, 424, 24, kBlack, 60), 0.02);
}

TEST_F(GameScreen, TheTimelineSelectsTheLastRegularSeasonGameAndTheLastGameOfTheWorldSeries) {
  const int n = data->getNumGames();
  const int lastRegular = data->regularSeasonGames - 1;
  selectOnTimeline(lastRegular);
  settle(2);
  EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), lastRegular) << "the cards follow at once";
  EXPECT_EQ(data->games[lastRegular].date, 20041003);
  EXPECT_EQ(selectAGameTimeline::dateText(data->games[lastRegular]), "Sunday, October 3, ");
  EXPECT_EQ(selectAGameTimeline::parkText(data->games[lastRegular]), "ORIOLE PARK AT CAMDEN YARDS, BALTIMORE");
  EXPECT_TRUE(barColour(lastRegular).near(hexRgba(colour()), 40)) << barColour(lastRegular).str();
  h->saveFrame("games-last-regular");

  selectOnTimeline(n - 1);
  settle(2);
  EXPECT_EQ(data->games[n - 1].playoffSeriesWin, "WS");
  EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), n - 1);
  EXPECT_TRUE(barColour(n - 1).near(hexRgba(colour()), 40));
  // The World Series badge on the centred card, between its two teams at the bottom.
  h->saveFrame("games-world-series");
  // The playoff bars beside the selected one are grey, the regular season's black.
  EXPECT_TRUE(barColour(n - 2).near(Rgba{150, 150, 150, 255}, 30) || barColour(n - 2).near(kWhite, 80))
      << barColour(n - 2).str();
  const Rgba wonBar = barColour(lastRegular - 0);
  EXPECT_TRUE(wonBar.near(kBlack, 40)) << "the last regular-season game was a win: " << wonBar.str();

  // Edges: the bar area's own edge selects nothing; just inside it selects the first or last game.
  const selectAGameTimeline& t = screen->getTimeline();
  tap(static_cast<int>(t.x), 550);
  EXPECT_EQ(data->getCurGame(), n - 1);
  tap(static_cast<int>(t.x) + 1, 550);
  EXPECT_EQ(data->getCurGame(), 0);
  tap(static_cast<int>(t.x + t.width) - 1, 550);
  EXPECT_EQ(data->getCurGame(), n - 1);
}

TEST_F(GameScreen, DraggingAlongTheTimelineSelectsGameAfterGame) {
  const int n = data->getNumGames();
  pause();
  h->press(timelineX(10), 550);
  h->frames(1);
  int last = data->getCurGame();
  EXPECT_EQ(last, 10);
  for (int i = 11; i < 40; i += 3) {
    h->move(timelineX(i), 550);
    h->frames(2);
    EXPECT_EQ(data->getCurGame(), i);
  }
  h->release(timelineX(40), 550);
  settle(2);
  EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), data->getCurGame());
  EXPECT_LT(data->getCurGame(), n);
}

TEST_F(GameScreen, TheStandingsListShowsTheAmericanLeagueEastOfTheSelectedDay) {
  showSubView(2);
  selectOnTimeline(data->regularSeasonGames - 1);
  settle(2);
  selectAGameViewList* list = screen->getListView();
  ASSERT_TRUE(data->divisionsAvailable);
  EXPECT_EQ(list->getLeagueList().title, "AMERICAN LEAGUE ");
  EXPECT_EQ(list->getDivisionList().title, "EASTERN DIVISION");
  // The final table of 2004.
  const std::vector<std::pair<int, std::string>> east = {
      {1, "Yankees"}, {2, "Red Sox"}, {3, "Orioles"}, {4, "Devil Rays"}, {5, "Blue Jays"}};
  const std::vector<rank>& shown = list->getDivisionList().ranks;
  ASSERT_EQ(shown.size(), east.size());
  for (size_t i = 0; i < east.size(); ++i) {
    EXPECT_EQ(shown[i].rank, east[i].first);
    EXPECT_EQ(shown[i].name, east[i].second);
  }
  EXPECT_EQ(list->getLeagueList().ranks.size(), 14u);
  h->saveFrame("games-list");
  const Pixels& f = h->frame();
  // "STANDINGS" and the lines in white on the team colour; five lines in the division column.
  EXPECT_GT(f.share(165, 200, 200, 36, kWhite, 40), 0.1);
  EXPECT_TRUE(f.mean(600, 470, 20, 20).near(hexRgba(colour()), 30)) << f.mean(600, 470, 20, 20).str();
  EXPECT_GT(f.share(690, 290, 160, 120, kWhite, 60), 0.04);
  EXPECT_LT(f.share(690, 420, 160, 40, kWhite, 60), 0.01) << "no sixth line";

  // The first game of the post-season shows the same day's table; opening day another one.
  selectOnTimeline(data->regularSeasonGames);
  settle(2);
  EXPECT_EQ(list->getDivisionList().ranks[0].name, "Yankees");
  selectOnTimeline(0);
  settle(2);
  EXPECT_EQ(list->getDivisionList().ranks.size(), 5u);
  EXPECT_EQ(data->games[0].date, 20040404);
}

TEST_F(GameScreen, TheBubblesSettleAndOneCanBePickedUpAndDragged) {
  selectOnTimeline(data->regularSeasonGames - 1);
  showSubView(1);
  selectAGameViewBubbles* bubbles = screen->getBubblesView();
  bubbleChart& division = bubbles->getDivisionChart();
  bubbleChart& league = bubbles->getLeagueChart();
  ASSERT_EQ(division.getBubbles().size(), 5u);
  ASSERT_EQ(league.getBubbles().size(), 14u);
  settle(300);
  h->saveFrame("games-bubbles");
  for (bubbleChart* c : {&league, &division}) {
    for (const teamBubble& b : c->getBubbles()) {
      EXPECT_GE(b.x, c->x) << b.name;
      EXPECT_LE(b.x, c->x + c->w) << b.name;
      EXPECT_LE(b.y, c->y + c->h) << b.name;
      EXPECT_GT(b.y, c->y) << b.name << " is in the box";
    }
  }
  // The leader is largest, the last smallest; the user's team has its ring.
  const teamBubble* sox = nullptr;
  for (const teamBubble& b : division.getBubbles())
    if (b.teamID == "BOS") sox = &b;
  ASSERT_NE(sox, nullptr);
  EXPECT_EQ(sox->radius, 41);  // rank 2 of 5: 41.25
  const Pixels& f = h->frame();
  EXPECT_TRUE(f.mean(static_cast<int>(sox->x) - 3, static_cast<int>(sox->y) + 12, 6, 6).near(hexRgba(colour()), 40))
      << f.mean(static_cast<int>(sox->x) - 3, static_cast<int>(sox->y) + 12, 6, 6).str();

  // Hold it and carry it to the top left of the division box, then past the box's right edge.
  pause();
  const int sx = static_cast<int>(sox->x), sy = static_cast<int>(sox->y);
  h->press(sx, sy);
  h->frames(2);
  EXPECT_TRUE(sox->selected);
  const int tx = 600, ty = 200;
  for (int i = 1; i <= 10; ++i) {
    h->move(sx + (tx - sx) * i / 10, sy + (ty - sy) * i / 10);
    h->frames(1);
  }
  h->frames(3);
  EXPECT_NEAR(sox->x, tx, 3);
  EXPECT_NEAR(sox->y, ty, 3);
  EXPECT_EQ(sox->radius, 70);
  h->saveFrame("games-bubble-held");
  // Held: a white disc 140 px wide with the name in the team colour.
  EXPECT_GT(h->frame().share(tx - 50, ty - 50, 100, 100, kWhite, 30), 0.5);
  // Past the box's right edge it is pinned on that edge; the step pushes it back in from the wall, so it is drawn
  // inside the box, within its radius of the edge.
  h->move(1010, 300);
  h->frames(3);
  EXPECT_LE(sox->x, division.x + division.w);
  EXPECT_GE(sox->x, division.x + division.w - division.selectedRadius - 1);
  EXPECT_NEAR(sox->y, 300, 10);
  h->release(1000, 100);
  settle(200);
  EXPECT_FALSE(sox->selected);
  EXPECT_EQ(sox->radius, 41);
  EXPECT_GT(sox->y, division.y + 40) << "let go, it fell back into the box";
}

TEST_F(GameScreen, ViewGameOpensTheSelectedGameFromEverySubViewAndComingBackKeepsIt) {
  const int n = data->getNumGames();
  for (int sub : {2, 1, 0}) {
    showSubView(sub);
    const int i = (sub * 37 + 5) % n;
    selectOnTimeline(i);
    selectButton& b = screen->getViewGameButton();
    tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
    EXPECT_EQ(controller->getCurView(), 3);
    EXPECT_EQ(controller->getGameID(), data->games[i].id);
    controller->goBackToView(2);
    h->frames(1);
    EXPECT_TRUE(screen->getLoaded()) << "no reload on the way back";
    settle(3);
    EXPECT_EQ(controller->getSubView(), 0);
    EXPECT_EQ(data->getCurGame(), i);
    EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), i);
  }
}

TEST_F(GameScreen, TappingTheCentredCardOpensItAndASideCardScrollsToIt) {
  const int c = data->getCurGame();
  tap(770, 350);  // the right neighbour, beyond the centred card
  settle();
  EXPECT_EQ(controller->getCurView(), 2);
  EXPECT_EQ(data->getCurGame(), c + 1);
  tap(512, 350);
  EXPECT_EQ(controller->getCurView(), 3);
  EXPECT_EQ(controller->getGameID(), data->games[c + 1].id);
}

TEST_F(GameScreen, BackReturnsToTheSeasons) {
  selectButton& b = screen->getBackButton();
  tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 1);
}

TEST_F(GameScreen, EmptyAndOneGameSeasonsShowTheirBarsAndOpenNothingThatDoesNotExist) {
  // The loader's schedule cut down in place, as a season of that length would leave it.
  std::vector<gameOverview> all = data->games;
  for (int n : {1, 0}) {
    SCOPED_TRACE(testing::Message() << n << " games");
    data->games.resize(n);
    data->regularSeasonGames = n;
    data->setCurGame(0);
    screen->getCardsView()->unInit();
    controller->setSubView(0);
    settle(3);
    for (int sub : {0, 1, 2}) {
      showSubView(sub);
      settle(5);
      tap(timelineX(0), 550);
      selectButton& b = screen->getViewGameButton();
      tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
      if (n == 1) {
        ASSERT_EQ(controller->getCurView(), 3) << "the one game opens";
        controller->goBackToView(2);
        settle(3);
      } else {
        EXPECT_EQ(controller->getCurView(), 2) << "nothing to open";
      }
    }
    h->saveFrame(n ? "games-one" : "games-none");
    const Pixels& f = h->frame();
    const selectAGameTimeline& t = screen->getTimeline();
    if (n == 1) {
      EXPECT_TRUE(f.mean(static_cast<int>(t.x + t.width / 2) - 1, 560, 2, 8).near(hexRgba(colour()), 40))
          << "the one bar in the middle";
    } else {
      EXPECT_LT(f.share(300, 600, 424, 24, kBlack, 60), 0.001) << "no date line";
      EXPECT_LT(f.share(855, 85, 140, 40, kBlack, 60), 0.001) << "no \"VIEW GAME\"";
    }
  }
  data->games = all;
  data->regularSeasonGames = 162;
}

TEST_F(GameScreen, AFailedLoadShowsTheErrorPageAndRetryLoadsTheSeason) {
  api->stop();
  controller->setViewGames("BOS", 1999);
  ASSERT_TRUE(h->framesUntil([&] { return loadingScreen::getInstance()->isShowingError(); }, 1200));
  settle(5);
  h->saveFrame("games-error");
  ASSERT_TRUE(api->start()) << api->error();
  selectButton& r = loadingScreen::getInstance()->getRetryButton();
  tap(r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2);
  ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded(); }, 1200));
  EXPECT_EQ(data->year, 1999);
  EXPECT_EQ(data->team.teamID, "BOS");
}

TEST_F(GameScreen, ADragAlongTheBarsScrubsTheTimelineAloneAtEveryHeightOfTheBand) {
  // The cards' touch area reaches down over the upper part of the bars: there it used to step the carousel
  // backwards against the finger.
  const selectAGameTimeline& t = screen->getTimeline();
  const int n = data->getNumGames();
  for (int y : {533, 540, 550, 560, 567}) {
    pause();
    const int x0 = timelineX(44);
    h->press(x0, y);
    h->frames(1);
    ASSERT_EQ(data->getCurGame(), 44) << "y " << y;
    int x = x0;
    for (int step = 1; step <= 3; ++step) {
      x += 60;
      h->move(x, y);
      h->frames(2);
      EXPECT_EQ(data->getCurGame(), t.gameAt(static_cast<float>(x), static_cast<float>(y), n)) << "y " << y;
    }
    ASSERT_GE(t.gameAt(static_cast<float>(x), static_cast<float>(y), n), 79) << "game 80's x";
    h->release(x, y);
    settle(30);
    const int last = t.gameAt(static_cast<float>(x), static_cast<float>(y), n);
    EXPECT_EQ(data->getCurGame(), last) << "y " << y;
    EXPECT_EQ(screen->getCardsView()->getCarousel()->getCurObject(), last) << "the cards follow, y " << y;
  }
}

TEST_F(GameScreen, APressAtACardsEdgeGoesToTheCardOnTopWhateverTheFingerSlides) {
  // The centred card (scale 1) spans x 317 to 707 and y 207 to 493 with its edges open; its right neighbour
  // spans x 484 to 840 from y 220, and lies under it where the two overlap. A press picks its card, a slide of a
  // few pixels over the edge keeps it.
  enum outcome { opensCentred, centresRight, centresLeft, nothing };
  struct pressCase {
    int x0, y0, x1, y1;
    outcome then;
  } cases[] = {{704, 350, 708, 351, opensCentred}, {708, 350, 704, 349, centresRight},
               {320, 350, 316, 350, opensCentred}, {315, 350, 319, 350, centresLeft},
               {600, 209, 600, 205, opensCentred}, {600, 205, 600, 210, nothing},
               {800, 222, 797, 218, centresRight}, {600, 491, 602, 496, opensCentred}};
  for (const pressCase& c : cases) {
    open("BOS", 2004);
    const int cur = data->getCurGame();
    pause();
    h->press(c.x0, c.y0);
    h->frames(1);
    h->move((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
    h->frames(1);
    h->move(c.x1, c.y1);
    h->frames(1);
    h->release(c.x1, c.y1);
    h->frames(1);
    const std::string where = std::to_string(c.x0) + "," + std::to_string(c.y0);
    if (c.then == opensCentred) {
      EXPECT_EQ(controller->getCurView(), 3) << where;
      EXPECT_EQ(controller->getGameID(), data->games[cur].id) << where;
      continue;
    }
    settle();
    EXPECT_EQ(controller->getCurView(), 2) << where;
    const int expected = c.then == centresRight ? cur + 1 : c.then == centresLeft ? cur - 1 : cur;
    EXPECT_EQ(data->getCurGame(), expected) << where;
  }
}

TEST_F(GameScreen, TheFirstFrameAfterASwitchToTheStandingsShowsNothingOfTheSeasonSeenBefore) {
  // The standings list last drawn 1876's National League; Boston 2004 then opens on its cards.
  open("CHN", 1876);
  showSubView(2);
  ASSERT_EQ(screen->getListView()->getLeagueList().title, "NATIONAL LEAGUE");
  showSubView(0);
  open("BOS", 2004);
  const Pixels cards = h->frame();
  const ofRectangle r = screen->getViewMenu().getButtons().at(2).getRect();
  pause();
  h->press(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  h->frames(1);
  h->release(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  h->frames(1);
  // The frame of the release still shows this season's cards; the list comes with the next update.
  const Pixels& first = h->frame();
  for (int y = 160; y < 520; y += 40)
    for (int x = 40; x < 1000; x += 80)
      EXPECT_TRUE(first.mean(x, y, 40, 40).near(cards.mean(x, y, 40, 40), 12))
          << x << "," << y << ": " << first.mean(x, y, 40, 40).str() << " was " << cards.mean(x, y, 40, 40).str();
  h->frames(1);
  EXPECT_EQ(screen->getListView()->getLeagueList().title, "AMERICAN LEAGUE ");
  EXPECT_GT(h->frame().share(690, 290, 160, 120, kWhite, 60), 0.04) << "the division column of 2004";
}

TEST_F(GameScreen, ACardShowsEachTeamWithItsOwnScore) {
  // The last game of 2004: Boston won 3-0 at St. Louis, so the away side (left) is Boston with 3.
  const int n = data->getNumGames();
  selectOnTimeline(n - 1);
  settle();
  const gameOverview& last = data->games[n - 1];
  ASSERT_EQ(last.homeaway, "away");
  ASSERT_EQ(last.awayscore, 3);
  ASSERT_EQ(last.homescore, 0);
  std::vector<selectAGameCard>& cards = screen->getCardsView()->getCards();
  const gameInfo& info = cards[n - 1].info;
  EXPECT_EQ(info.awayScore, "3");
  EXPECT_EQ(info.homeScore, "0");
  EXPECT_EQ(info.awayName, data->team.name);
  // Every game of the season, at home and away: each side's score is the score of the team named above it.
  gameInfo c;
  c.setup(0, 0, true);
  for (int i = 0; i < n; ++i) {
    const gameOverview& g = data->games[i];
    c.setParams(i);
    const bool home = g.homeaway == "home";
    EXPECT_EQ(c.homeName, home ? data->team.name : g.opponentname) << i;
    EXPECT_EQ(c.homeScore, std::to_string(g.homescore)) << i;
    EXPECT_EQ(c.awayScore, std::to_string(g.awayscore)) << i;
  }
}

TEST_F(GameScreen, ASideCardTappedIsOnlySelectedAndALaterPressOffTheCardsOpensNothing) {
  // Off the cards: above the centred card (its top edge at 207 is open) and its right neighbour (from 220),
  // below them above the timeline's band; taps that stay put, and slides of a few pixels, one from off the cards
  // onto one, near where the side card was tapped and far from it.
  struct offPress {
    int x0, y0, x1, y1;
  } presses[] = {{512, 190, 512, 190}, {600, 207, 600, 207}, {770, 212, 770, 212},
                 {770, 200, 773, 203}, {600, 205, 600, 212}, {800, 215, 801, 219},
                 {512, 500, 512, 497}, {512, 520, 514, 520}, {330, 200, 326, 203}};
  std::vector<selectAGameCard>& cards = screen->getCardsView()->getCards();
  for (const offPress& p : presses) {
    const std::string where =
        std::to_string(p.x0) + "," + std::to_string(p.y0) + " to " + std::to_string(p.x1) + "," + std::to_string(p.y1);
    SCOPED_TRACE(where);
    open("BOS", 2004);
    const int c = data->getCurGame();
    tap(770, 350);  // the right neighbour, beyond the centred card
    ASSERT_TRUE(
        h->framesUntil([&] { return data->getCurGame() == c + 1 && std::fabs(cards[c + 1].x - 512) < 0.5f; }, 200))
        << "the tapped side card did not come to the centre";
    ASSERT_EQ(controller->getCurView(), 2) << "a side card only selects";
    pause();
    h->press(p.x0, p.y0);
    h->frames(1);
    if (p.x1 != p.x0 || p.y1 != p.y0) {
      h->move(p.x1, p.y1);
      h->frames(1);
    }
    h->release(p.x1, p.y1);
    h->frames(1);
    EXPECT_EQ(controller->getCurView(), 2) << "a press off the cards opened game " << controller->getGameID();
    EXPECT_EQ(data->getCurGame(), c + 1);
    if (controller->getCurView() != 2) controller->goBackToView(2);
  }
}
