// The team screen in the running application (headless) with the shipped team list, fonts and images:
// the carousel, the grid and the map driven by real touches through the window, their frames read back as
// pixels, the map's state table driven through its handlers, and the cards' four ways of drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxKolmoScrollFlow.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "selectATeamViewGrid.h"
#include "selectATeamViewMap.h"
#include "teamCards.h"
#include "teamLayout.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views, menus and singletons for the whole run and never frees them: in a sanitizer
// build this test looks for memory errors, not for what is still held at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
bool haveData(const std::string& relative) {
  struct stat st;
  return stat((projectRoot() + "/bin/data/" + relative).c_str(), &st) == 0;
}

// The kit's clock, running, plus whatever the tests add: lets two taps be far apart in time (no double tap)
// without waiting.
ofTouchEventArgs touchAt(float x, float y) {
  ofTouchEventArgs t;
  t.x = x;
  t.y = y;
  return t;
}

Rgba hexRgba(int hex) { return Rgba{(hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255}; }

// White at alpha 50 over a colour, as the highlight pass blends it.
Rgba highlighted(const Rgba& c) {
  auto mix = [](int v) { return static_cast<int>(std::lround(v * (1 - 50 / 255.0) + 255 * (50 / 255.0))); };
  return Rgba{mix(c.r), mix(c.g), mix(c.b), 255};
}

struct TeamScreen : ::testing::Test {
  static AppHarness* h;
  zephlinController* controller = nullptr;
  selectATeam* screen = nullptr;
  selectATeamData* list = nullptr;
  std::vector<teamCard>* cards = nullptr;

  static void SetUpTestSuite() {
    if (h) return;
    h = &AppHarness::start();
    h->frames(2);
  }

  void SetUp() override {
    if (!haveData("images/selectATeam/cardBGVertical.png") || !haveData("images/selectATeam/map.png") ||
        !haveData("xml/teams.xml"))
      GTEST_SKIP() << "the shipped images or team list are not in bin/data";
    controller = zephlinController::getInstance();
    screen = static_cast<selectATeam*>(static_cast<testApp*>(h->app())->getViews()[0]);
    list = selectATeamData::getInstance();
    cards = &teamCards::getInstance()->cards;
    // Every test starts on the teams, as a user stepping back to them would find them.
    if (controller->getCurView() != 0) {
      controller->goBackToView(0);
      h->frames(1);
    }
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && screen->getCardsView()->isInitialised(); }, 600))
        << "the team list did not load";
    ASSERT_GT(list->teams.size(), 20u) << "the shipped list holds the franchises";
    pause();
  }

  // Lets the next touch up be far from the last one in time.
  void pause() { h->skipTime(700); }

  void settle(int n = 40) { h->frames(n); }

  void tap(int x, int y) { h->tapAlone(x, y); }

  // Chooses a sub-view by tapping its icon in the view menu.
  void showSubView(int id) {
    ASSERT_TRUE(h->showSubView(screen->getViewMenu(), id, 40)) << "sub-view " << id << " did not show";
  }

  // Expects the program to have asked for the season screen of the given team, then steps back.
  void expectOpened(const std::string& teamID) {
    EXPECT_EQ(controller->getCurView(), 1) << "no team was opened";
    EXPECT_EQ(controller->getTeamID(), teamID);
    controller->goBackToView(0);
    h->frames(2);
  }

  void expectStillOnTeams() {
    h->frames(1);
    EXPECT_EQ(controller->getCurView(), 0) << "a team was opened: " << controller->getTeamID();
  }

  ofxKolmoScrollFlow& carousel() { return *screen->getCardsView()->getCarousel(); }
  int centred() { return carousel().getCurObject(); }
};
AppHarness* TeamScreen::h = nullptr;
}  // namespace

TEST_F(TeamScreen, FirstScreenIsTheCarouselWithTheMiddleTeamCentred) {
  showSubView(0);
  const int n = static_cast<int>(list->teams.size());
  ASSERT_EQ(static_cast<int>(cards->size()), n);
  ASSERT_EQ(carousel().count, n);
  // Slots 150 apart around x 512, each one 0.085 smaller than its inner neighbour, seven on either side.
  const int c = centred();
  struct {
    int step;
    float x, scale;
  } slots[] = {{0, 512, 1}, {1, 662, 0.915f}, {-1, 362, 0.915f}, {7, 1562, 0.405f}, {-7, -538, 0.405f}};
  for (auto& s : slots) {
    const teamCard& card = (*cards)[(c + s.step + n) % n];
    EXPECT_FLOAT_EQ(card.x, s.x) << "slot " << s.step;
    EXPECT_FLOAT_EQ(card.y, 325) << "slot " << s.step;
    EXPECT_NEAR(card.scale, s.scale, 1e-4) << "slot " << s.step;
    EXPECT_EQ(card.getcurView(), teamCard::verticalCard);
    EXPECT_FLOAT_EQ(card.rotation, 0);
  }
  const std::vector<int> order = carousel().getObjectDrawPositions();
  ASSERT_EQ(order.size(), 15u);
  EXPECT_EQ(order.back(), c) << "the centred card is drawn last, on top";

  const Pixels& f = h->frame();
  h->saveFrame("teams-carousel");
  // The centred card's team colour fills its colour layer, left of the letter.
  const Rgba colour = hexRgba(list->teams[c].primaryColor);
  EXPECT_TRUE(f.mean(400, 170, 20, 40).near(colour, 30)) << f.mean(400, 170, 20, 40).str() << " vs " << colour.str();
  // Its white letter is drawn over the colour in the middle of the card.
  EXPECT_GT(f.share(430, 250, 160, 110, Rgba{255, 255, 255, 255}, 40), 0.05);
  // "VIEW TEAM" in black below the card.
  selectButton& b = screen->getCardsView()->getViewButton();
  EXPECT_GT(f.share(b.getX(), b.getY(), b.getWidth(), b.getHeight(), Rgba{0, 0, 0, 255}, 60), 0.03);
}

TEST_F(TeamScreen, DraggingLeftBringsLaterTeamsToTheCentreWithoutOpeningOne) {
  showSubView(0);
  const int n = carousel().count;
  const int before = centred();
  pause();
  h->drag(800, 325, 560, 325, 12);  // 240 px left, in 20 px steps: a step every 60 px
  settle();
  const int steps = (centred() - before + n) % n;
  EXPECT_GE(steps, 2);
  EXPECT_LE(steps, 4);
  expectStillOnTeams();
  EXPECT_FALSE(screen->getCardsView()->isPressed()) << "the drag cancelled the press";
  const teamCard& now = (*cards)[centred()];
  EXPECT_FLOAT_EQ(now.x, 512);
  EXPECT_FLOAT_EQ(now.scale, 1);

  pause();
  h->drag(300, 325, 540, 325, 12);  // and back the other way
  settle();
  EXPECT_EQ(centred(), before);
}

TEST_F(TeamScreen, TappingASideCardCentresItAndTappingTheCentredCardOpensIt) {
  showSubView(0);
  const int n = carousel().count;
  const int right = (centred() + 1) % n;
  tap(740, 325);  // on the right neighbour only (548..776)
  settle();
  EXPECT_EQ(centred(), right);
  expectStillOnTeams();
  EXPECT_FLOAT_EQ((*cards)[right].x, 512);

  // Where the centred card and its neighbour overlap, the centred one (on top) takes the tap.
  tap(600, 325);
  expectOpened(list->teams[right].teamID);
}

TEST_F(TeamScreen, ViewTeamOpensTheCentredTeam) {
  showSubView(0);
  selectButton& b = screen->getCardsView()->getViewButton();
  EXPECT_EQ(b.getLabel(), "VIEW TEAM");
  tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
  h->frames(1);
  expectOpened(list->teams[centred()].teamID);
}

TEST_F(TeamScreen, OnlySidewaysTravelCancelsACardPress) {
  showSubView(0);
  const std::string id = list->teams[centred()].teamID;
  struct {
    int dx, dy;
    bool opens;
  } moves[] = {{0, 160, true}, {25, 0, true}, {26, 0, false}, {-26, 100, false}};
  for (auto& m : moves) {
    SCOPED_TRACE(testing::Message() << "moved by " << m.dx << "," << m.dy);
    pause();
    h->press(512, 300);
    h->frames(1);
    h->move(512 + m.dx, 300 + m.dy);
    h->frames(1);
    h->release(512 + m.dx, 300 + m.dy);
    h->frames(2);
    if (m.opens) {
      expectOpened(id);
    } else {
      expectStillOnTeams();
    }
    ASSERT_EQ(list->teams[centred()].teamID, id) << "a short move does not scroll";
  }
}

TEST_F(TeamScreen, SteppingBackKeepsTheListTheCardsAndTheCentredTeam) {
  showSubView(0);
  tap(740, 325);
  settle();
  const int kept = centred();
  const teamCard* storage = cards->data();
  tap(512, 325);
  EXPECT_EQ(controller->getCurView(), 1);
  controller->goBackToView(0);
  h->frames(1);  // the switch: no reload, so the screen is drawn at once
  EXPECT_TRUE(screen->getLoaded());
  EXPECT_TRUE(screen->getCardsCreated());
  EXPECT_EQ(cards->data(), storage);
  EXPECT_EQ(centred(), kept);
  EXPECT_EQ(controller->getSubView(), 0);
}

TEST_F(TeamScreen, GridLaysEveryCardOnItsSideInSixRowsAndOpensATappedOne) {
  showSubView(1);
  const int n = static_cast<int>(cards->size());
  EXPECT_EQ(screen->getGridView()->getCount(), n);
  const std::vector<teamLayout::point> cells = teamLayout::gridCells(n, (*cards)[0].width, (*cards)[0].height);
  for (int k = 0; k < n; ++k) {
    const teamCard& c = (*cards)[k];
    ASSERT_FLOAT_EQ(c.x, cells[k].x) << k;
    ASSERT_FLOAT_EQ(c.y, cells[k].y) << k;
    ASSERT_FLOAT_EQ(c.scale, 0.28f) << k;
    ASSERT_FLOAT_EQ(c.rotation, -90) << k;
    ASSERT_EQ(c.getcurView(), teamCard::horizontalCard) << k;
  }
  h->frames(1);
  h->saveFrame("teams-grid");
  const Pixels& f = h->frame();
  // Each lying card shows its team colour left and right of its centred text.
  for (int k : {0, n / 2, n - 1}) {
    const Rgba colour = hexRgba(list->teams[k].primaryColor);
    const int x = static_cast<int>(cells[k].x), y = static_cast<int>(cells[k].y);
    EXPECT_TRUE(f.mean(x - 40, y - 5, 4, 10).near(colour, 40)) << k << ": " << f.mean(x - 40, y - 5, 4, 10).str();
  }

  // Between two columns nothing is pressed and nothing opens.
  const int gapX = static_cast<int>((cells[0].x + cells[1].x) / 2);
  tap(gapX, static_cast<int>(cells[0].y));
  EXPECT_FALSE(screen->getGridView()->isPressed());
  expectStillOnTeams();

  const int k = n / 2 + 1;
  tap(static_cast<int>(cells[k].x) + 20, static_cast<int>(cells[k].y) - 10);
  expectOpened(list->teams[k].teamID);
}

TEST_F(TeamScreen, GridPressFollowsTheFingerOffAndBackOntoItsCard) {
  showSubView(1);
  const teamCard& c = (*cards)[3];
  const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
  pause();
  h->press(x, y);
  h->frames(1);
  EXPECT_TRUE(screen->getGridView()->isPressed());
  h->move(x, y + 40);  // off the card (35 px half height)
  h->frames(1);
  EXPECT_FALSE(screen->getGridView()->isPressed());
  h->release(x, y + 40);
  h->frames(2);
  expectStillOnTeams();

  pause();
  h->press(x, y);
  h->frames(1);
  h->move(x + 60, y);  // off
  h->frames(1);
  h->move(x + 10, y);  // back on: armed again
  h->frames(1);
  EXPECT_TRUE(screen->getGridView()->isPressed());
  h->release(x + 10, y);
  h->frames(1);
  expectOpened(list->teams[3].teamID);
}

TEST_F(TeamScreen, SwitchingSubViewsAnimatesEveryCardOverTenFrames) {
  showSubView(0);
  const int n = static_cast<int>(cards->size());
  const std::vector<teamLayout::point> cells = teamLayout::gridCells(n, (*cards)[0].width, (*cards)[0].height);
  const ofRectangle r = screen->getViewMenu().getButtons().at(1).getRect();
  tap(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  // The tap's release frame consumed the request; its tweens run one update per frame from then on.
  h->frames(4);
  const teamCard& c = (*cards)[n - 1];
  EXPECT_NE(c.x, cells[n - 1].x);
  EXPECT_GT(c.rotation, -90);
  EXPECT_LT(c.rotation, 0);
  h->frames(10);
  EXPECT_FLOAT_EQ(c.x, cells[n - 1].x);
  EXPECT_FLOAT_EQ(c.rotation, -90);

  // Back to the carousel: upright again after 10 frames, while the carousel still glides (25 frames).
  showSubView(0);
  for (const teamCard& card : *cards) {
    ASSERT_FLOAT_EQ(card.rotation, 0);
    ASSERT_EQ(card.getcurView(), teamCard::verticalCard);
  }
  EXPECT_FLOAT_EQ((*cards)[centred()].x, 512);
}

namespace {
// The first place in the overview at least 80 px from every circle (screen pixels), away from the menu.
bool emptySpot(const std::vector<team>& teams, int& sx, int& sy) {
  for (int y = 60; y < 600; y += 10)
    for (int x = 60; x < 960; x += 10) {
      bool clear = true;
      for (const team& t : teams)
        if (std::hypot(x - 0.52 * t.mapX, y - 0.52 * t.mapY) < 80) clear = false;
      if (clear) {
        sx = x;
        sy = y;
        return true;
      }
    }
  return false;
}
}  // namespace

TEST_F(TeamScreen, MapShowsEveryTeamAsACircleAtItsPlace) {
  showSubView(2);
  selectATeamViewMap& map = *screen->getMapView();
  EXPECT_EQ(map.getMode(), selectATeamViewMap::overview);
  EXPECT_FLOAT_EQ(map.getCardLayerScale(), 0.52f);
  EXPECT_EQ(map.getMap().width, 1969);
  for (size_t i = 0; i < cards->size(); ++i) {
    const teamCard& c = (*cards)[i];
    ASSERT_FLOAT_EQ(c.x, list->teams[i].mapX);
    ASSERT_FLOAT_EQ(c.y, list->teams[i].mapY);
    ASSERT_FLOAT_EQ(c.scale, 1);
    ASSERT_EQ(c.getcurView(), teamCard::circle);
  }
  h->frames(1);
  h->saveFrame("teams-map-overview");
  // A circle whose team stands alone shows its colour around its letter, at 0.52 of its map position.
  const team& t = list->teams[0];
  const int cx = static_cast<int>(0.52 * t.mapX), cy = static_cast<int>(0.52 * t.mapY);
  const Pixels& f = h->frame();
  EXPECT_TRUE(f.mean(cx - 16, cy - 2, 4, 4).near(hexRgba(t.primaryColor), 40))
      << t.teamID << " " << f.mean(cx - 16, cy - 2, 4, 4).str();
}

TEST_F(TeamScreen, MapTapEnlargesACircleWhichOpensItsTeam) {
  showSubView(2);
  selectATeamViewMap& map = *screen->getMapView();
  const int i = 0;
  const team& t = list->teams[i];
  // 30 px from the drawn centre still hits (hit radius 40, drawn radius about 21).
  tap(static_cast<int>(0.52 * t.mapX) + 30, static_cast<int>(0.52 * t.mapY));
  EXPECT_EQ(map.getMode(), selectATeamViewMap::selected);
  EXPECT_EQ(map.getSelectedCard(), i);
  EXPECT_EQ((*cards)[i].getcurView(), teamCard::circleSelected);
  settle(25);
  EXPECT_FLOAT_EQ(map.getOffsetX(), 512 - t.mapX);
  EXPECT_FLOAT_EQ(map.getOffsetY(), 384 - t.mapY);
  h->frames(1);
  h->saveFrame("teams-map-selected");
  const Pixels& f = h->frame();
  // The enlarged circle, 300 px across, is centred and team-coloured beside its letter.
  EXPECT_TRUE(f.mean(512 - 110, 384 - 60, 6, 6).near(hexRgba(t.primaryColor), 40)) << f.mean(402, 324, 6, 6).str();
  EXPECT_GT(f.share(512 - 60, 384 - 100, 120, 90, Rgba{255, 255, 255, 255}, 40), 0.1) << "its letter";

  tap(512 + 140, 384);  // within 150 px of its centre
  expectOpened(t.teamID);
}

TEST_F(TeamScreen, MapDoubleTapZoomsInAndTheFollowingTapSelectsNothing) {
  showSubView(2);
  selectATeamViewMap& map = *screen->getMapView();
  int x = 0, y = 0;
  ASSERT_TRUE(emptySpot(list->teams, x, y));
  h->doubleTap(x, y);
  EXPECT_EQ(map.getMode(), selectATeamViewMap::zoomed);
  EXPECT_FLOAT_EQ(map.getCardLayerScale(), 1);
  EXPECT_FLOAT_EQ(map.getOffsetX(), teamLayout::zoomInOffset(x, 1024, 1969));
  EXPECT_FLOAT_EQ(map.getOffsetY(), teamLayout::zoomInOffset(y, 768, map.getMap().height));
  h->frames(1);
  h->saveFrame("teams-map-zoomed");

  // The tap right after the double tap ends like a drag: on a circle, it still selects nothing.
  const teamCard& c = (*cards)[0];
  const int cx = static_cast<int>(c.x + map.getOffsetX()), cy = static_cast<int>(c.y + map.getOffsetY());
  if (cx > 40 && cx < 984 && cy > 40 && cy < 600) {
    h->tap(cx, cy);
    EXPECT_EQ(map.getMode(), selectATeamViewMap::zoomed);
  }
}

TEST_F(TeamScreen, ZoomedMapFollowsTheFingerAndFlingsWithinTheClamp) {
  showSubView(2);
  selectATeamViewMap& map = *screen->getMapView();
  map.zoomIn(512, 384);
  const float x0 = map.getOffsetX(), y0 = map.getOffsetY();
  pause();
  h->press(500, 300);
  h->frames(1);
  h->move(560, 330);
  h->frames(1);
  EXPECT_FLOAT_EQ(map.getOffsetX(), x0 + 60);
  EXPECT_FLOAT_EQ(map.getOffsetY(), y0 + 30);
  // The release goes on 10 px past the last move: the fling carries the map four times that further.
  h->release(570, 330);
  settle(30);
  EXPECT_FLOAT_EQ(map.getOffsetX(), x0 + 60 + 40);
  EXPECT_FLOAT_EQ(map.getOffsetY(), y0 + 30);

  // Dragged far past the map's top-left corner, it comes back to a quarter of the map beyond the edges ...
  const int mh = map.getMap().height;
  for (int i = 0; i < 2; ++i) {
    pause();
    h->drag(20, 20, 1000, 740, 10);
    settle(30);
  }
  EXPECT_FLOAT_EQ(map.getOffsetX(), teamLayout::flingMax(1969));
  EXPECT_FLOAT_EQ(map.getOffsetY(), teamLayout::flingMax(mh));
  h->frames(1);
  h->saveFrame("teams-map-flung");
  // ... and likewise past its bottom-right corner.
  for (int i = 0; i < 3; ++i) {
    pause();
    h->drag(1000, 740, 20, 20, 10);
    settle(30);
  }
  EXPECT_FLOAT_EQ(map.getOffsetX(), teamLayout::flingMin(1024, 1969));
  EXPECT_FLOAT_EQ(map.getOffsetY(), teamLayout::flingMin(768, mh));
  EXPECT_EQ(map.getMode(), selectATeamViewMap::zoomed);
}

namespace {
// One row of the map's state table, played through the map's own handlers.
struct MapFixture : TeamScreen {
  selectATeamViewMap* map = nullptr;
  void SetUp() override {
    TeamScreen::SetUp();
    if (IsSkipped()) return;
    showSubView(2);
    map = screen->getMapView();
  }
  void down(float x, float y) {
    ofTouchEventArgs t = touchAt(x, y);
    map->touchDown(t);
  }
  void moveTo(float x, float y) {
    ofTouchEventArgs t = touchAt(x, y);
    map->touchMoved(t);
  }
  void up(float x, float y) {
    ofTouchEventArgs t = touchAt(x, y);
    map->touchUp(t);
  }
  void doubleTap(float x, float y) {
    ofTouchEventArgs t = touchAt(x, y);
    map->touchDoubleTap(t);
  }
  void tapAt(float x, float y) {
    down(x, y);
    up(x, y);
  }
  // Screen position of card i in the current mode.
  float sx(int i) { return map->getOffsetX() + map->getCardLayerScale() * (*cards)[i].x; }
  float sy(int i) { return map->getOffsetY() + map->getCardLayerScale() * (*cards)[i].y; }
  void select(int i) {
    tapAt(sx(i), sy(i));
    ASSERT_EQ(map->getMode(), selectATeamViewMap::selected);
    settle(25);
  }
  bool allCircles() {
    for (const teamCard& c : *cards)
      if (c.getcurView() != teamCard::circle) return false;
    return true;
  }
};
}  // namespace

TEST_F(MapFixture, OverviewDoubleTapWithNothingSelectedZooms) {
  int x = 0, y = 0;
  ASSERT_TRUE(emptySpot(list->teams, x, y));
  tapAt(x, y);
  EXPECT_EQ(map->getSelectedCard(), -1);
  doubleTap(x, y);
  EXPECT_EQ(map->getMode(), selectATeamViewMap::zoomed);
  up(x, y);  // treated as the end of a drag
  EXPECT_EQ(map->getMode(), selectATeamViewMap::zoomed);
}

TEST_F(MapFixture, ZoomedTapOnACircleSelectsItAndADragDoesNot) {
  map->zoomIn(512, 384);
  const int i = 5;
  // A move of 11 px makes a drag: its release flings instead of selecting.
  down(sx(i), sy(i));
  moveTo(sx(i), sy(i) + 11);
  up(sx(i), sy(i));
  EXPECT_EQ(map->getMode(), selectATeamViewMap::zoomed);
  settle(30);
  // 10 px is still a tap.
  down(sx(i) - 5, sy(i));
  moveTo(sx(i) + 5, sy(i));
  up(sx(i) - 5, sy(i));
  EXPECT_EQ(map->getMode(), selectATeamViewMap::selected);
  EXPECT_EQ(map->getSelectedCard(), i);
}

TEST_F(MapFixture, ZoomedDoubleTapWithNothingSelectedZoomsOut) {
  map->zoomIn(100, 100);
  // The screen's corner now shows the space left of and above the map: no circle there.
  tapAt(3, 3);
  ASSERT_EQ(map->getSelectedCard(), -1);
  doubleTap(3, 3);
  EXPECT_EQ(map->getMode(), selectATeamViewMap::overview);
  EXPECT_FLOAT_EQ(map->getOffsetX(), 0);
  EXPECT_FLOAT_EQ(map->getCardLayerScale(), 0.52f);
}

TEST_F(MapFixture, SelectedTapElsewhereReturnsToTheZoomedMapWithAllCirclesSmall) {
  select(2);
  tapAt(512 + 151, 384);
  EXPECT_EQ(map->getMode(), selectATeamViewMap::zoomed);
  EXPECT_EQ(map->getSelectedCard(), -1);
  EXPECT_TRUE(allCircles());
  expectStillOnTeams();
}

TEST_F(MapFixture, SelectedFirstTouchUpAfterADoubleTapReturnsToTheZoomedMap) {
  select(2);
  doubleTap(512, 384);  // something is selected: no zoom, but the next release is a drag's
  EXPECT_EQ(map->getMode(), selectATeamViewMap::selected);
  tapAt(512, 384);  // inside the enlarged circle, yet it opens nothing
  EXPECT_EQ(map->getMode(), selectATeamViewMap::zoomed);
  EXPECT_TRUE(allCircles());
  expectStillOnTeams();
}

TEST_F(MapFixture, SelectedMovesDoNotPanAndActivationResetsToTheOverview) {
  select(4);
  const float x0 = map->getOffsetX();
  down(512, 384);
  moveTo(600, 384);
  EXPECT_FLOAT_EQ(map->getOffsetX(), x0);
  EXPECT_FALSE(map->isTap());
  up(600, 384);  // a drag ending inside the enlarged circle still opens it: only the position counts
  expectOpened(list->teams[4].teamID);
  showSubView(2);
  EXPECT_EQ(map->getMode(), selectATeamViewMap::overview);
  EXPECT_FLOAT_EQ(map->getOffsetX(), 0);
  EXPECT_TRUE(allCircles());
}

namespace {
// A card drawn by itself on a cleared frame, read back at once.
struct CardDrawing : TeamScreen {
  Pixels drawn(teamCard& card, bool highlight) {
    ofClear(0, 0, 0, 255);
    ofSetColor(255, 255, 255);
    card.draw(highlight);
    return h->grabNow();
  }
  teamCard cardFor(int i, int view, float scale = 1, float rotation = 0) {
    teamCard c;
    c.teamIndex = i;
    c.x = 512;
    c.y = 384;
    c.scale = scale;
    c.rotation = rotation;
    c.setcurView(view);
    return c;
  }
  // Horizontal extent of the white text pixels in a band of rows.
  static void whiteSpan(const Pixels& p, int x0, int x1, int y0, int y1, int& left, int& right) {
    left = p.width();
    right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (p.at(x, y).near(Rgba{255, 255, 255, 255}, 60)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
  }
};
}  // namespace

TEST_F(CardDrawing, EveryViewShowsTheHighlightAsAWhiteLayerAtAlpha50) {
  // A dark team, so that the white layer shows plainly.
  int i = 0;
  for (size_t k = 0; k < list->teams.size(); ++k)
    if (list->teams[k].primaryColor == 0x0C2340) i = static_cast<int>(k);
  const Rgba colour = hexRgba(list->teams[i].primaryColor);
  // A spot of each view inside its colour layer and clear of its text.
  struct {
    int view;
    float scale, rotation;
    int x, y;
  } views[] = {
      {teamCard::verticalCard, 1, 0, 512 - 100, 384 - 150},
      {teamCard::horizontalCard, 1, -90, 512 - 150, 384 - 100},
      {teamCard::circle, 1, 0, 512 - 30, 384 + 20},
      {teamCard::circleSelected, 1, 0, 512 - 110, 384 - 60},
  };
  for (auto& v : views) {
    SCOPED_TRACE(testing::Message() << "view " << v.view);
    teamCard card = cardFor(i, v.view, v.scale, v.rotation);
    const Rgba plain = drawn(card, false).mean(v.x, v.y, 4, 4);
    const Rgba lit = drawn(card, true).mean(v.x, v.y, 4, 4);
    EXPECT_TRUE(plain.near(colour, 12)) << plain.str();
    EXPECT_TRUE(lit.near(highlighted(colour), 12)) << lit.str() << " vs " << highlighted(colour).str();
  }
}

TEST_F(CardDrawing, AViewOutsideTheFourDrawsNothing) {
  teamCard card = cardFor(0, 7);
  const Pixels p = drawn(card, true);
  EXPECT_TRUE(p.uniform(0, 0, 1024, 768, 0));
  EXPECT_TRUE(p.at(512, 384).near(Rgba{0, 0, 0, 255}, 0));
}

TEST_F(CardDrawing, AWideNameShrinksToItsCardAndAShortOneKeepsItsSize) {
  // Card 0 with a name far too wide for any view, then with a short one.
  team& t = list->teams[0];
  const std::string name = t.name;
  // Bands of the name's line, inside the colour layer (the card's white frame lies outside them).
  struct {
    int view;
    float rotation;
    int bandLeft, bandRight, bandTop, bandBottom;
    int limit;
  } views[] = {
      // upright: the name's line at 275 below the card's top (384 - 175); the card spans 387..637
      {teamCard::verticalCard, 0, 406, 618, 384 - 175 + 270, 384 - 175 + 320, 190},
      // lying card turned upright: the name's line from 35 - 24 below the centre; the card spans 337..687
      {teamCard::horizontalCard, -90, 356, 666, 384 + 8, 384 + 50, 290},
      // selected circle: the name's line 48 below the centre
      {teamCard::circleSelected, 0, 400, 624, 384 + 44, 384 + 90, 170},
  };
  for (auto& v : views) {
    SCOPED_TRACE(testing::Message() << "view " << v.view);
    teamCard card = cardFor(0, v.view, 1, v.rotation);
    int left = 0, right = 0;
    // The records hold mixed case and the cards draw capitals: both shrink to the same width.
    for (const char* wideName : {"WWWWWWWWWWWWWWWWWWWW", "Wwwwwwwwwwwwwwwwwwww"}) {
      SCOPED_TRACE(wideName);
      t.name = wideName;
      const Pixels wide = drawn(card, false);
      wide.savePng(artifactsDir() + "/teams-card-wide-name-" + std::to_string(v.view) + ".png");
      whiteSpan(wide, v.bandLeft, v.bandRight, v.bandTop, v.bandBottom, left, right);
      EXPECT_NEAR(right - left + 1, v.limit, 6) << left << ".." << right;
      EXPECT_NEAR((left + right) / 2.0, 512, 4) << "centred";
    }
    t.name = "OX";
    whiteSpan(drawn(card, false), v.bandLeft, v.bandRight, v.bandTop, v.bandBottom, left, right);
    EXPECT_LT(right - left + 1, v.limit / 2) << "a short name keeps its size";
    EXPECT_GT(right - left + 1, 20);
  }
  t.name = name;
}

TEST_F(CardDrawing, EveryTeamsLetterStandsOnItsCardsCentreLineInEveryViewThatShowsIt) {
  // Bands of the letter's rows, inside the colour layer: the upright card's letter from 100 below its top
  // (384 - 175), the small circle's from 13 above the centre, the selected circle's from 100 above it.
  struct {
    int view;
    int bandLeft, bandRight, bandTop, bandBottom;
  } views[] = {
      {teamCard::verticalCard, 406, 618, 384 - 175 + 96, 384 - 175 + 235},
      {teamCard::circle, 476, 548, 384 - 16, 384 + 18},
      {teamCard::circleSelected, 390, 634, 384 - 104, 384 + 20},
  };
  // The letter is centred by its advance, its ink by its side bearings: the display face's "E" leans 2.5 px
  // left of the line.
  const double tolerance = 3;
  for (auto& v : views) {
    for (size_t i = 0; i < list->teams.size(); ++i) {
      const team& t = list->teams[i];
      SCOPED_TRACE(testing::Message() << "view " << v.view << ", " << t.teamID << " \"" << t.letter << "\"");
      teamCard card = cardFor(static_cast<int>(i), v.view);
      const Pixels p = drawn(card, false);
      int left = 0, right = 0;
      whiteSpan(p, v.bandLeft, v.bandRight, v.bandTop, v.bandBottom, left, right);
      ASSERT_GE(right, left) << "no letter drawn";
      if (std::fabs((left + right) / 2.0 - 512) > tolerance)
        p.savePng(artifactsDir() + "/teams-letter-" + std::to_string(v.view) + "-" + t.teamID + ".png");
      EXPECT_NEAR((left + right) / 2.0, 512, tolerance) << left << ".." << right;
    }
  }
}
