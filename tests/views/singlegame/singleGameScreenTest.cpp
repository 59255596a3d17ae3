// The single-game screen in the running application (headless) against the real data API: the circle in its
// four modes, the players view, the replay with a clock of the test's own, loading, the error page and RETRY,
// and a game without play-by-play; frames read back as pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "almanacServer.h"
#include "documentFetch.h"
#include "fontManager.h"
#include "gameCircleVis.h"
#include "loadingScreen.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "resultClass.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "singleGameViewPlayers.h"
#include "singleGameViewReplay.h"
#include "testApp.h"
#include "zephlinController.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
Rgba hexRgba(int hex) { return Rgba{(hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255}; }

// The last game of the 2004 World Series, seen by a Red Sox fan.
const char* const kTeam = "BOS";
const int kYear = 2004;
const char* const kGame = "SLN200410270";

struct SingleGameScreen : ::testing::Test {
  static AppHarness* h;
  static std::string apiError;
  zephlinController* controller = zephlinController::getInstance();
  singleGameData* data = singleGameData::getInstance();
  gameCircleVis* circle = gameCircleVis::getInstance();
  singleGame* screen = nullptr;
  float fakeMillis = 0;

  static void SetUpTestSuite() {
    if (h) return;
    static almanacServer api;
    if (!api.start()) {
      apiError = api.error();
      return;
    }
    api.pointLoaders();
    h = &AppHarness::start();
    h->frames(2);
  }

  void SetUp() override {
    ASSERT_NE(h, nullptr) << "no data API: " << apiError;
    screen = static_cast<singleGame*>(static_cast<testApp*>(h->app())->getViews()[3]);
  }

  void TearDown() override {
    if (screen) screen->getReplayView()->setClockForTesting(nullptr);
  }

  // Arrives at a game as the game screen would send the user, and waits until its first sub-view is settled.
  void open(const std::string& team, int year, const std::string& game) {
    controller->setViewSingleGame(team, year, game);
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && !controller->getSubViewChanged(false); }, 1200))
        << "the game " << game << " did not load";
    settle();
  }
  void settle(int n = 30) { h->frames(n); }
  void pause() { h->skipTime(700); }
  void tap(int x, int y) { h->tapAlone(x, y); }
  void showSubView(int id) {
    ASSERT_TRUE(h->showSubView(screen->getViewMenu(), id, 30)) << "sub-view " << id << " did not show";
  }
  int events() { return data->getTotalReplayEvents(); }
  // A point on the ray through the middle of bar i in modes 0 to 2, r pixels from the centre at scale 1.
  void barPoint(int i, float r, int& px, int& py) {
    const float a = gameCircleVis::normalBarAngle(i, events()) * static_cast<float>(M_PI) / 180;
    const float s = circle->scale;
    px = static_cast<int>(std::lround(circle->x + s * (4 * std::cos(a) + r * std::sin(a))));
    py = static_cast<int>(std::lround(circle->y + s * (4 * std::sin(a) - r * std::cos(a))));
  }
  // A point in the middle of the touch sector of event i.
  void sectorPoint(int i, float r, int& px, int& py) {
    const float a = (5 + (i + 0.5f) * 350.0f / events()) * static_cast<float>(M_PI) / 180;
    px = static_cast<int>(std::lround(circle->x + r * circle->scale * std::sin(a)));
    py = static_cast<int>(std::lround(circle->y - r * circle->scale * std::cos(a)));
  }
  singleGameViewReplay* replay() { return screen->getReplayView(); }
  void useFakeClock() {
    fakeMillis = 1000;
    replay()->setClockForTesting([this] { return fakeMillis; });
  }
};
AppHarness* SingleGameScreen::h = nullptr;
std::string SingleGameScreen::apiError;
}  // namespace

TEST_F(SingleGameScreen, ArrivalShowsTheWholeGameAsACircleWithTheFinalScore) {
  open(kTeam, kYear, kGame);
  h->saveFrame("single-normal");
  ASSERT_EQ(controller->getSubView(), 0);
  ASSERT_GT(events(), 60);
  EXPECT_FLOAT_EQ(circle->x, 512);
  EXPECT_FLOAT_EQ(circle->y, 359);
  EXPECT_EQ(circle->getMode(), gameCircleVis::modeAll);
  ASSERT_EQ(static_cast<int>(circle->getBarHeights().size()), events());
  for (int i = 0; i < events(); ++i) EXPECT_FLOAT_EQ(circle->getBarHeights()[i], circle->getBarHeight(i)) << i;
  EXPECT_EQ(data->awayRuns, 3);
  EXPECT_EQ(data->homeRuns, 0);
}

TEST_F(SingleGameScreen, TouchingABarShowsThatEventsScoreAndPlayText) {
  open(kTeam, kYear, kGame);
  const Pixels before = h->frame();
  const int n = events();
  // The last event that put a run on the board, so that its score differs from the first events'.
  int chosen = -1;
  for (int i = 1; i < n; ++i)
    if (data->events[i].awayscore != data->events[i - 1].awayscore) chosen = i;
  ASSERT_GT(chosen, 0);
  int px, py;
  sectorPoint(chosen, 200, px, py);
  pause();
  h->press(px, py);
  h->frames(2);
  EXPECT_TRUE(circle->isTouching());
  EXPECT_EQ(circle->getSelectedEvent(), chosen);
  h->saveFrame("single-touched");
  const Pixels& f = h->frame();
  // The play text below the centre, in black, where the overview leaves the disc white.
  EXPECT_LT(before.share(452, 399, 120, 40, Rgba{0, 0, 0, 255}, 80), 0.005);
  EXPECT_GT(f.share(432, 369, 160, 50, Rgba{0, 0, 0, 255}, 120), 0.02);
  // Only the chosen bar keeps its team colour; the one beside it turns grey.
  int bx, by;
  barPoint(chosen + 1, 137, bx, by);
  EXPECT_TRUE(f.at(bx, by).near(Rgba{150, 150, 150, 255}, 12)) << f.at(bx, by).str();
  barPoint(chosen, 137, bx, by);
  EXPECT_TRUE(f.at(bx, by).near(hexRgba(data->awayDisplayColor), 30)) << f.at(bx, by).str();
  pause();
  h->release(px, py);
  h->frames(2);
  EXPECT_FALSE(circle->isTouching());
}

TEST_F(SingleGameScreen, PlayersViewListsBothTeamsAndHoldingANameGreysTheOthers) {
  open(kTeam, kYear, kGame);
  showSubView(1);
  EXPECT_FLOAT_EQ(circle->x, 256);
  EXPECT_FLOAT_EQ(circle->y, 384);
  EXPECT_FLOAT_EQ(circle->scale, 0.85f);
  const std::vector<playerButton>& buttons = screen->getPlayersView()->getButtons();
  const size_t expected = data->getPlayers(1, 0).size() + data->getPlayers(1, 1).size() +
                          data->getPlayers(0, 0).size() + data->getPlayers(0, 1).size();
  ASSERT_EQ(buttons.size(), expected);
  h->saveFrame("single-players");
  // The first away batter, held: only his plate appearances keep their colour.
  const playerButton* batter = nullptr;
  for (const playerButton& b : buttons)
    if (b.x == 750 && !batter) batter = &b;
  ASSERT_NE(batter, nullptr);
  const std::string id = batter->player.id;
  pause();
  h->press(batter->x + batter->width / 2, batter->y + 7);
  h->frames(2);
  EXPECT_EQ(circle->getMode(), gameCircleVis::modeBatter);
  EXPECT_EQ(circle->getPlayerId(), id);
  h->saveFrame("single-players-held");
  const Pixels& f = h->frame();
  int his = 0, others = 0;
  for (int i = 0; i < events(); ++i) {
    int bx, by;
    barPoint(i, 137, bx, by);
    const bool grey = f.at(bx, by).near(Rgba{150, 150, 150, 255}, 12);
    if (data->events[i].playerid == id) {
      EXPECT_FALSE(grey) << "his plate appearance " << i;
      ++his;
    } else if (grey) {
      ++others;
    }
  }
  EXPECT_GE(his, 3);
  EXPECT_GT(others, events() - his - 4);
  // Sliding onto the next name switches the player without lifting.
  const playerButton& next = *(batter + 1);
  h->move(next.x + 3, next.y + 7);
  h->frames(2);
  EXPECT_EQ(circle->getPlayerId(), next.player.id);
  int selected = 0;
  for (const playerButton& b : buttons) selected += b.selected;
  EXPECT_EQ(selected, 1);
  h->release(next.x + 3, next.y + 7);
  h->frames(2);
  EXPECT_EQ(circle->getMode(), gameCircleVis::modeAll);
}

TEST_F(SingleGameScreen, ReplayStepsEveryTwoSecondsPausesStopsAtTheEndAndRestarts) {
  open(kTeam, kYear, kGame);
  useFakeClock();
  showSubView(2);
  EXPECT_FLOAT_EQ(circle->x, 75);
  EXPECT_EQ(circle->getMode(), gameCircleVis::modeReplay);
  EXPECT_EQ(data->getCurReplayEvent(), 0) << "every arrival starts at the first event";
  playPause& button = replay()->getPlayButton();
  EXPECT_FALSE(button.isPlaying());
  h->saveFrame("single-replay");
  tap(75, 359);
  ASSERT_TRUE(button.isPlaying());
  struct {
    float at;
    int cursor;
  } steps[] = {{2999, 0}, {3000, 0}, {3001, 1}, {5001, 1}, {5002, 2}, {9000, 3}};
  for (auto& s : steps) {
    fakeMillis = s.at;
    h->frames(1);
    EXPECT_EQ(data->getCurReplayEvent(), s.cursor) << "at " << s.at << " ms";
  }
  h->frames(20);
  h->saveFrame("single-replay-playing");
  // The wheel has turned the cursor to 3 o'clock and drawn it long.
  EXPECT_NEAR(circle->rotation, gameCircleVis::replayRotation(3, events()), 0.01);
  tap(75, 359);
  EXPECT_FALSE(button.isPlaying());
  fakeMillis += 10000;
  h->frames(2);
  EXPECT_EQ(data->getCurReplayEvent(), 3) << "paused";

  // One step before the end: the next advance reaches the last event and stops there.
  data->setCurReplayEvent(events() - 2);
  h->frames(1);
  tap(75, 359);
  fakeMillis += 2001;
  h->frames(2);
  EXPECT_EQ(data->getCurReplayEvent(), events() - 1);
  EXPECT_FALSE(button.isPlaying());
  // Play again: from the last event to the first at once, since the stop left the last tick behind.
  tap(75, 359);
  h->frames(1);
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  EXPECT_TRUE(button.isPlaying());
}

TEST_F(SingleGameScreen, TouchingTheTimelineJumpsToThatEventAndPauses) {
  open(kTeam, kYear, kGame);
  useFakeClock();
  showSubView(2);
  eventTimeline& t = replay()->getTimeline();
  tap(75, 359);
  ASSERT_TRUE(replay()->getPlayButton().isPlaying());
  const int target = events() / 2;
  tap(t.barX(target) + 1, t.y + 40);
  EXPECT_EQ(data->getCurReplayEvent(), target);
  EXPECT_FALSE(replay()->getPlayButton().isPlaying());
  // Sliding past the right end stops at the last event; a touch right of the timeline starts nothing.
  pause();
  h->press(t.barX(target) + 1, t.y + 40);
  h->frames(1);
  h->move(t.x + t.width - 1, t.y + 40);
  h->frames(1);
  h->move(t.x + t.width + 60, t.y + 40);
  h->frames(1);
  EXPECT_EQ(data->getCurReplayEvent(), events() - 1);
  h->move(t.x - 2, t.y + 40);
  h->frames(1);
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  h->release(t.x - 2, t.y + 40);
  h->frames(1);
  tap(t.x + t.width + 5, t.y + 40);
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  settle(20);
  h->saveFrame("single-replay-scrubbed");
  const Pixels& f = h->frame();
  // The first event's bar in its team's colour, all later ones short black stubs.
  const Rgba first = hexRgba(data->events[0].half ? data->homeDisplayColor : data->awayDisplayColor);
  EXPECT_TRUE(f.mean(t.barX(0), t.y + t.height - 8, 4, 6).near(first, 40)) << f.mean(t.barX(0), 497, 4, 6).str();
  EXPECT_TRUE(f.at(t.barX(10) + 2, t.y + t.height - 5).near(Rgba{0, 0, 0, 255}, 40));
  EXPECT_FALSE(f.at(t.barX(10) + 2, t.y + t.height - 15).near(Rgba{0, 0, 0, 255}, 60));
}

TEST_F(SingleGameScreen, TurningTheWheelStepsThroughTheEventsWithoutPausing) {
  open(kTeam, kYear, kGame);
  useFakeClock();
  showSubView(2);
  tap(75, 359);
  ASSERT_TRUE(replay()->getPlayButton().isPlaying());
  // Counter-clockwise around the wheel's centre, 15 degrees a move: one event forward each.
  pause();
  auto at = [](float deg, int& px, int& py) {
    const float a = deg * static_cast<float>(M_PI) / 180;
    px = static_cast<int>(std::lround(75 + 200 * std::sin(a)));
    py = static_cast<int>(std::lround(359 - 200 * std::cos(a)));
  };
  int px, py;
  at(135, px, py);
  h->press(px, py);
  h->frames(1);
  for (int k = 1; k <= 3; ++k) {
    at(135 - 15.0f * k, px, py);
    h->move(px, py);
    h->frames(1);
  }
  h->release(px, py);
  h->frames(1);
  EXPECT_EQ(data->getCurReplayEvent(), 3);
  EXPECT_TRUE(replay()->getPlayButton().isPlaying());
}

TEST_F(SingleGameScreen, GameWithoutPlayByPlayShowsItsScoreLineUpsAndAnEmptyReplay) {
  open("BOS", 1975, "BOS197504080");
  ASSERT_EQ(events(), 0);
  h->saveFrame("single-nopbp");
  pause();
  h->press(512 + 150, 359);
  h->frames(2);
  EXPECT_TRUE(circle->isTouching());
  h->release(512 + 150, 359);
  h->frames(1);
  showSubView(1);
  EXPECT_GE(screen->getPlayersView()->getButtons().size(), 18u) << "the starting line-ups and pitchers";
  useFakeClock();
  showSubView(2);
  tap(75, 359);
  fakeMillis += 5000;
  h->frames(3);
  EXPECT_FALSE(replay()->getPlayButton().isPlaying()) << "nothing to play";
  tap(500, 465);
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  h->saveFrame("single-nopbp-replay");
  showSubView(0);
}

TEST_F(SingleGameScreen, AFailedDownloadShowsTheErrorPageAndRetryLoadsTheGame) {
  documentFetch::options good = documentFetch::getOptions();
  documentFetch::options refused = good;
  refused.baseURL = "http://127.0.0.1:9/";
  documentFetch::setOptions(refused);
  controller->setViewSingleGame(kTeam, kYear, kGame);
  ASSERT_TRUE(h->framesUntil([&] { return loadingScreen::getInstance()->isShowingError(); }, 1200));
  EXPECT_FALSE(screen->getLoaded());
  h->frames(2);
  h->saveFrame("single-error");
  documentFetch::setOptions(good);
  selectButton& retry = loadingScreen::getInstance()->getRetryButton();
  tap(retry.getX() + retry.getWidth() / 2, retry.getY() + retry.getHeight() / 2);
  ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded(); }, 1200));
  settle();
  EXPECT_EQ(events(), static_cast<int>(circle->getBarHeights().size()));
  EXPECT_EQ(controller->getGameID(), kGame);
}

TEST_F(SingleGameScreen, BackReturnsToTheGamesOfTheSameSeason) {
  open(kTeam, kYear, kGame);
  selectButton& back = screen->getBackButton();
  tap(back.getX() + back.getWidth() / 2, back.getY() + back.getHeight() / 2);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 2);
  EXPECT_EQ(controller->getTeamID(), kTeam);
  EXPECT_EQ(controller->getYear(), kYear);
  h->frames(2);
  EXPECT_TRUE(circle->getBarHeights().empty()) << "leaving drops the bars";
}

TEST_F(SingleGameScreen, LeavingWhileTheBarsGrowRemovesTheirTweens) {
  controller->setViewSingleGame(kTeam, kYear, kGame);
  ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && !controller->getSubViewChanged(false); }, 1200));
  h->frames(2);
  ASSERT_TRUE(Tweenzor::hasTween(&circle->getBarHeights().front()));
  const int before = Tweenzor::getNumTweens();
  controller->goBackToView(2);
  h->frames(2);
  EXPECT_LE(Tweenzor::getNumTweens(), before - events());
  // Another game at once: its bars are built afresh from zero.
  open("BOS", 1975, "BOS197504080");
  open(kTeam, kYear, kGame);
  EXPECT_EQ(static_cast<int>(circle->getBarHeights().size()), events());
}

TEST_F(SingleGameScreen, DrawingLeavesTheMatrixStackAsItWasInEveryMode) {
  open(kTeam, kYear, kGame);
  struct {
    int mode;
    const char* id;
  } modes[] = {{0, ""}, {1, "damoj001"}, {2, "lowed001"}, {3, ""}};
  for (auto& m : modes) {
    circle->setcurView(m.mode, m.id, "Somebody");
    for (bool touching : {false, true}) {
      ofTouchEventArgs t;
      t.x = circle->x + 200;
      t.y = circle->y;
      if (touching) circle->touchDown(t);
      GLint before = 0, after = 0;
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before);
      circle->draw();
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
      EXPECT_EQ(after, before) << "mode " << m.mode << (touching ? " touching" : "");
      circle->touchUp(t);
    }
  }
  circle->setcurView(0, "", "");
}

TEST_F(SingleGameScreen, WhereTheHomeTeamBattedFirstTheEventsComeInTheOrderPlayed) {
  // The Marlins at home in Milwaukee after a hurricane, batting first.
  open("FLO", 2017, "MIL201709150");
  ASSERT_GT(events(), 50);
  EXPECT_EQ(data->events.front().half, 1) << "the home team batted first";
  int previousInning = 1;
  for (int i = 1; i < events(); ++i) {
    const event& a = data->events[i - 1];
    const event& b = data->events[i];
    SCOPED_TRACE(i);
    EXPECT_GE(b.awayscore, a.awayscore);
    EXPECT_GE(b.homescore, a.homescore);
    EXPECT_GE(b.inning, previousInning);
    // Within an inning the home half comes first: once the away team bats, the inning's home half is over.
    if (b.inning == a.inning) {
      EXPECT_FALSE(a.half == 0 && b.half == 1);
    }
    previousInning = b.inning;
  }
  EXPECT_EQ(data->events.back().awayscore, data->awayRuns);
  EXPECT_EQ(data->events.back().homescore, data->homeRuns);
}

TEST_F(SingleGameScreen, TouchesCountWithinTheRingAtEachScale) {
  open(kTeam, kYear, kGame);
  struct {
    int subView;
    int distance;
    bool touches;
  } rows[] = {{0, 249, true}, {0, 251, false}, {1, 212, true}, {1, 213, false}};
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "sub-view " << r.subView << ", " << r.distance << " px out");
    if (controller->getSubView() != r.subView) showSubView(r.subView);
    const int cx = static_cast<int>(circle->x), cy = static_cast<int>(circle->y);
    pause();
    h->press(cx, cy + r.distance);
    h->frames(1);
    EXPECT_EQ(circle->isTouching(), r.touches);
    h->release(cx, cy + r.distance);
    h->frames(1);
  }
}

TEST_F(SingleGameScreen, PlayTextsOfFiveLinesAreFullSizeAndOfSixAtThreeQuarters) {
  ofxFreeType2& font = fontManager::getInstance()->futuraBold42;
  auto withLines = [&](size_t n) {
    std::string text = "Ramirez";
    while (font.getTextAreaLines(text + " doubled", 650).size() <= n) {
      if (font.getTextAreaLines(text, 650).size() == n) break;
      text += " doubled";
    }
    EXPECT_EQ(font.getTextAreaLines(text, 650).size(), n);
    return text;
  };
  const int lh = font.getLineHeight();
  struct {
    size_t lines;
    float scale;
  } rows[] = {{1, 1}, {4, 1}, {5, 1}, {6, 0.75f}};
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.lines << " lines");
    const auto l = singleGameViewReplay::layoutPlayText(font, withLines(r.lines), 650, 335);
    EXPECT_EQ(l.height, static_cast<int>(r.lines) * lh);
    EXPECT_FLOAT_EQ(l.scale, r.scale);
    EXPECT_GE(335 - l.scale * l.height, singleGameViewReplay::textTopLimit) << "below the header";
  }
  // Many more lines than any play has: smaller still, never over the header.
  const auto huge = singleGameViewReplay::layoutPlayText(font, withLines(9), 650, 335);
  EXPECT_LT(huge.scale, 0.75f);
  EXPECT_NEAR(335 - huge.scale * huge.height, singleGameViewReplay::textTopLimit, 0.5);
}

TEST_F(SingleGameScreen, TheLongestRealTextsFitTheirBoxes) {
  // The game with the longest play text of the event files (a 164-letter fielder's choice), and every play of
  // it: in the centre disc, and above the replay's timeline below the header.
  open("NYA", 2002, "NYA200209130");
  ofxFreeType2& small = fontManager::getInstance()->futuraMedium12;
  ofxFreeType2& big = fontManager::getInstance()->futuraBold42;
  size_t longest = 0;
  for (const event& e : data->events) {
    SCOPED_TRACE(e.pbp);
    longest = std::max(longest, e.pbp.size());
    std::vector<std::string> lines;
    EXPECT_GE(gameCircleVis::narrativeLayout(small, e.pbp, 10, lines), 0.7f);
    const auto l = singleGameViewReplay::layoutPlayText(big, e.pbp, 650, 335);
    EXPECT_GE(335 - l.scale * l.height, singleGameViewReplay::textTopLimit);
  }
  EXPECT_GE(longest, 160u);
  // Touch the longest and look: the text stays on the white disc.
  int chosen = 0;
  for (int i = 0; i < events(); ++i)
    if (data->events[i].pbp.size() == longest) chosen = i;
  int px, py;
  sectorPoint(chosen, 200, px, py);
  pause();
  h->press(px, py);
  h->frames(2);
  h->saveFrame("single-longest-play");
  h->release(px, py);
  h->frames(1);
  showSubView(2);
  data->setCurReplayEvent(chosen);
  settle(5);
  h->saveFrame("single-longest-play-replay");
  EXPECT_TRUE(h->frame().uniform(340, 100, 380, 30, 40)) << "the play text stays below the header";

  // The nicknames of the clubs under the score, the longest real name in the centre and as a label.
  gameCircleVis* c = circle;
  for (const char* name : {"HIGHLANDERS", "BRIDEGROOMS", "ALLEGHENYS", "BEANEATERS", "DEVIL RAYS", "BLUE JAYS",
                           "NATIONALS", "D'BACKS", "COLT .45S", "WHITE SOX", "CARDINALS"})
    EXPECT_LE(c->teamNameFont(name).getStringWidth(name) * c->teamNameScale(name),
              gameCircleVis::scoreColumnWidth + 0.01)
        << name;
  const std::string longName = "CHRISTIAN ENCARNACION-STRAND";
  ofxFreeType2& nameFont = c->playerNameFont(longName);
  for (const std::string& line : nameFont.getTextAreaLines(longName, 170))
    EXPECT_LE(nameFont.getStringWidth(line), 170);
  EXPECT_EQ(nameFont.getTextAreaLines(longName, 170).size(), 2u) << "broken between the names, not inside one";
  playerData p;
  p.firstname = "Christian";
  p.lastname = "Encarnacion-Strand";
  const std::string label = playerButton::makeLabel(p, playerButton::maxLabelWidth);
  EXPECT_LE(small.getStringWidth(label), playerButton::maxLabelWidth) << label;
  EXPECT_EQ(label.rfind("Encarnacion", 0), 0u) << label;
}

TEST_F(SingleGameScreen, ThirtyBattersStillEndAboveTheViewMenu) {
  // A September game of 2015 with thirty batters on one side.
  open("LAN", 2015, "LAN201509150");
  showSubView(1);
  const auto& buttons = screen->getPlayersView()->getButtons();
  int lowest = 0;
  for (const playerButton& b : buttons) {
    lowest = std::max(lowest, b.y + b.height);
    EXPECT_LE(b.width, playerButton::maxLabelWidth) << b.label;
  }
  EXPECT_LE(lowest, singleGameViewPlayers::lastRowBottom);
  EXPECT_GE(buttons.size(), 40u);
  h->saveFrame("single-players-thirty");
}

TEST_F(SingleGameScreen, SelectionAndCursorFromALongerGameDoNotCarryOver) {
  // Nineteen innings, the last event touched and replayed; then a game of half as many events.
  open("BOS", 1992, "CLE199204110");
  const int longer = events();
  int px, py;
  sectorPoint(longer - 1, 200, px, py);
  pause();
  h->press(px, py);
  h->frames(2);
  ASSERT_EQ(circle->getSelectedEvent(), longer - 1);
  h->release(px, py);
  h->frames(1);
  showSubView(2);
  data->setCurReplayEvent(longer - 1);
  h->frames(2);
  open(kTeam, kYear, kGame);
  ASSERT_LT(events(), longer / 2 + 10);
  EXPECT_EQ(circle->getSelectedEvent(), 0);
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  // A touch in the legend's gap selects nothing new and shows the first event, inside the game.
  pause();
  h->press(512, 359 - 200);
  h->frames(2);
  EXPECT_TRUE(circle->isTouching());
  EXPECT_EQ(circle->getSelectedEvent(), 0);
  h->release(512, 359 - 200);
  h->frames(1);
  showSubView(2);
  EXPECT_FLOAT_EQ(replay()->getTimeline().spacing, 625.0f / events());
}

TEST_F(SingleGameScreen, PlayAndPauseWithASlidingFingerNeverTurnTheWheel) {
  // The 19-inning game, paused at event 50. On the wheel's centre a slide of three pixels swings the angle
  // round by about 90 degrees: a press that starts on the button or the centre disc must not step the replay.
  open("BOS", 1992, "CLE199204110");
  useFakeClock();
  showSubView(2);
  const float cx = circle->x, cy = circle->y;
  const int button = replay()->getPlayButton().getRadius();
  ASSERT_GT(button, 20);
  ASSERT_LT(button, gameCircleVis::centerRadius);
  struct pressCase {
    float dx, dy;  // from the centre
    int slideX, slideY;
    bool toggles;
  } cases[] = {{0, 0, 0, 0, true},
               {0, 0, 3, 0, true},
               {0, 0, 0, 3, true},
               {2, 1, -3, 2, true},
               {-4, 3, 3, -3, true},
               {button - 3.0f, 0, 3, 2, true},
               {0, button + 10.0f, 4, -3, false},
               {-80, -30, -3, 3, false}};
  playPause& play = replay()->getPlayButton();
  for (const pressCase& c : cases) {
    data->setCurReplayEvent(50);
    h->frames(1);
    ASSERT_FALSE(play.isPlaying());
    const int x0 = static_cast<int>(std::lround(cx + c.dx)), y0 = static_cast<int>(std::lround(cy + c.dy));
    const std::string where = std::to_string(c.dx) + "," + std::to_string(c.dy) + " slide " + std::to_string(c.slideX) +
                              "," + std::to_string(c.slideY);
    for (int round = 0; round < 2; ++round) {
      pause();
      h->press(x0, y0);
      h->frames(1);
      h->move(x0 + c.slideX / 2, y0 + c.slideY / 2);
      h->frames(1);
      h->move(x0 + c.slideX, y0 + c.slideY);
      h->frames(1);
      h->release(x0 + c.slideX, y0 + c.slideY);
      h->frames(1);
      EXPECT_EQ(play.isPlaying(), c.toggles && round == 0) << where << " round " << round;
      EXPECT_EQ(data->getCurReplayEvent(), 50) << where << " round " << round;
    }
    if (play.isPlaying()) play.pause();
  }
  // A press on the ring itself still turns the wheel.
  pause();
  h->press(static_cast<int>(cx), static_cast<int>(cy - 200));
  h->frames(1);
  h->move(static_cast<int>(cx - 52), static_cast<int>(cy - 193));
  h->frames(1);
  h->release(static_cast<int>(cx - 52), static_cast<int>(cy - 193));
  h->frames(1);
  EXPECT_NE(data->getCurReplayEvent(), 50);
}

TEST_F(SingleGameScreen, TheHeaderGivesTheMonthBeforeTheDay) {
  struct gameCase {
    const char *team, *game;
    int year;
    const char *month, *day;
  } cases[] = {{kTeam, kGame, kYear, "OCTOBER", "27"}, {"BOS", "CLE199204110", 1992, "APRIL", "11"}};
  fontManager* fonts = fontManager::getInstance();
  for (const gameCase& c : cases) {
    open(c.team, c.year, c.game);
    ASSERT_EQ(data->date.monthtext, c.month);
    ASSERT_EQ(data->date.daytext, c.day);
    // The line ends left of the year, right-aligned: month, a space, day. Where the space falls there is no ink,
    // and the ink of the month's letters lies left of it.
    ofxFreeType2& medium = fonts->futuraMedium21;
    const int yearWidth = fonts->futuraBold21.getStringWidth(data->date.year);
    const std::string month = c.month, line = month + " " + c.day;
    const int right = 970 - yearWidth;
    const int left = right - medium.getStringWidth(line);
    const int gapFrom = left + medium.getStringWidth(month) + 1;
    const int gapTo = left + medium.getStringWidth(month + " ") - 1;
    ASSERT_GT(gapTo, gapFrom) << c.game;
    const Pixels& f = h->frame();
    const Rgba black{0, 0, 0, 255};
    EXPECT_LT(f.share(gapFrom, 72, gapTo - gapFrom, 26, black, 100), 0.02) << c.game << ": ink where the space is";
    EXPECT_GT(f.share(left, 72, gapFrom - left - 1, 26, black, 100), 0.05) << c.game;
    EXPECT_GT(f.share(gapTo + 1, 72, right - gapTo - 1, 26, black, 100), 0.05) << c.game;
  }
}

TEST_F(SingleGameScreen, EachBarEndsAtTheRingOfItsResult) {
  // The rings are 18 px apart from radius 140: an out ends there, a home run at 230.
  open(kTeam, kYear, kGame);
  const int n = events();
  const Pixels& f = h->frame();
  int checked = 0;
  for (int level = 0; level < resultClass::levelCount; ++level) {
    int i = 0;
    while (i < n && resultClass::circleLevel(data->events[i].result) != level) ++i;
    if (i == n) continue;
    ++checked;
    const Rgba team = hexRgba(data->events[i].half == 1 ? data->homeDisplayColor : data->awayDisplayColor);
    const int end = 140 + 18 * level;
    int px, py;
    barPoint(i, static_cast<float>(end - 5), px, py);
    EXPECT_TRUE(f.at(px, py).near(team, 40))
        << data->events[i].result << " at " << end - 5 << ": " << f.at(px, py).str();
    barPoint(i, static_cast<float>(end + 6), px, py);
    EXPECT_FALSE(f.at(px, py).near(team, 40)) << data->events[i].result << " reaches past " << end;
  }
  EXPECT_GE(checked, 4) << "outs, on-base plays, singles and a home run at least";
}

TEST_F(SingleGameScreen, TheReplayKeepsItsPacePastTwoToTheThirtyOneMilliseconds) {
  // Driven by the kit's clock, set past 2^31 ms (24.9 days of uptime): an int of milliseconds overflows there.
  open(kTeam, kYear, kGame);
  replay()->setClockForTesting([] { return static_cast<int64_t>(ofGetElapsedTimeMillis()); });
  h->skipTime(1 << 30);
  h->skipTime(1 << 30);
  h->skipTime(5000);
  ASSERT_GT(ofGetElapsedTimeMillis(), uint64_t{1} << 31);
  showSubView(2);
  ASSERT_GT(replay()->getLastTick(), int64_t{1} << 31);
  playPause& play = replay()->getPlayButton();
  tap(75, 359);
  ASSERT_TRUE(play.isPlaying());
  const int start = data->getCurReplayEvent();
  h->frames(5);
  EXPECT_LE(data->getCurReplayEvent(), start + 1) << "one event every two seconds, not one every frame";
  for (int k = 1; k <= 3; ++k) {
    const int before = data->getCurReplayEvent();
    h->skipTime(2100);
    h->frames(2);
    EXPECT_EQ(data->getCurReplayEvent(), before + 1) << "step " << k;
  }
  tap(75, 359);
  EXPECT_FALSE(play.isPlaying());
}
