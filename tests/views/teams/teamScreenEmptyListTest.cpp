// The team screen over team lists that are not the shipped one: no teams at all (an empty screen on which
// nothing opens, whatever is touched), and lists reloaded with fewer or more teams than the cards were built
// for. The program runs from a scratch data folder that borrows the shipped fonts and images.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AppHarness.h"
#include "ofUtils.h"
#include "ofxKolmoScrollFlow.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "selectATeamViewGrid.h"
#include "selectATeamViewMap.h"
#include "teamCards.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views, menus and singletons for the whole run and never frees them: in a sanitizer
// build this test looks for memory errors, not for what is still held at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string gRoot;

void writeTeams(const std::string& body) {
  std::ofstream out(gRoot + "/xml/teams.xml");
  out << "<?xml version=\"1.0\"?>\n<TEAMS>\n" << body << "</TEAMS>\n";
}

struct OtherTeamLists : ::testing::Test {
  static AppHarness* h;
  zephlinController* controller = zephlinController::getInstance();
  selectATeam* screen = nullptr;

  static void SetUpTestSuite() {
    const std::string shipped = projectRoot() + "/bin/data";
    if (h || !exists(shipped + "/images/selectATeam/map.png")) return;
    char dir[] = "/tmp/zephlinEmptyTeamsXXXXXX";
    gRoot = mkdtemp(dir);
    mkdir((gRoot + "/xml").c_str(), 0755);
    symlink((shipped + "/fonts").c_str(), (gRoot + "/fonts").c_str());
    symlink((shipped + "/images").c_str(), (gRoot + "/images").c_str());
    writeTeams("");
    h = &AppHarness::start();
    // The start-up proper (fonts, images, views, the first load) runs in the next update, from here.
    ofSetDataPathRoot(gRoot + "/");
    h->frames(2);
  }

  void SetUp() override {
    if (!h) GTEST_SKIP() << "the shipped images are not in bin/data";
    screen = static_cast<selectATeam*>(static_cast<testApp*>(h->app())->getViews()[0]);
  }

  // Loads the list again, as RETRY does, and waits for the screen to show it.
  void reload() {
    controller->reloadView();
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded(); }, 600));
    h->frames(30);
  }

  void tap(int x, int y) { h->tapAlone(x, y); }
  void doubleTap(int x, int y) { h->doubleTap(x, y); }

  void showSubView(int id) {
    ASSERT_TRUE(h->showSubView(screen->getViewMenu(), id, 30)) << "sub-view " << id << " did not show";
  }

  void expectNothingOpened() {
    h->frames(1);
    EXPECT_EQ(controller->getCurView(), 0) << "opened " << controller->getTeamID();
  }
};
AppHarness* OtherTeamLists::h = nullptr;
}  // namespace

// One test, since the steps build on each other within the one running program.
TEST_F(OtherTeamLists, NoTeamsThenFewerAndMoreThanTheCardsWereBuiltFor) {
  ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded(); }, 600));
  h->frames(5);
  EXPECT_TRUE(selectATeamData::getInstance()->teams.empty());
  EXPECT_TRUE(teamCards::getInstance()->cards.empty());
  ASSERT_TRUE(screen->getCardsView()->isInitialised());
  EXPECT_EQ(screen->getCardsView()->getCarousel()->count, 0);

  // The carousel's place shows the background only: no card, no "VIEW TEAM".
  h->frames(1);
  h->saveFrame("teams-empty-list");
  const Pixels& f = h->frame();
  selectButton& b = screen->getCardsView()->getViewButton();
  EXPECT_LT(f.share(b.getX(), b.getY(), b.getWidth(), b.getHeight(), Rgba{0, 0, 0, 255}, 80), 0.005);
  EXPECT_LT(f.share(387, 150, 250, 350, Rgba{255, 255, 255, 255}, 10), 0.01);

  // Wherever a card, the button, a grid cell or a circle would be: nothing opens.
  for (int x : {512, 700, 300})
    for (int y : {325, 570}) tap(x, y);
  h->drag(800, 325, 300, 325);
  expectNothingOpened();

  showSubView(1);
  EXPECT_EQ(screen->getGridView()->getCount(), 0);
  tap(98, 85);
  tap(520, 300);
  expectNothingOpened();

  showSubView(2);
  selectATeamViewMap& map = *screen->getMapView();
  tap(500, 300);
  EXPECT_EQ(map.getMode(), selectATeamViewMap::overview);
  EXPECT_EQ(map.getSelectedCard(), -1);
  doubleTap(500, 300);
  EXPECT_EQ(map.getMode(), selectATeamViewMap::zoomed);
  h->drag(500, 300, 200, 100);
  tap(512, 384);
  doubleTap(512, 384);
  EXPECT_EQ(map.getMode(), selectATeamViewMap::overview);
  tap(512, 384);  // ends the double tap, as the finger's next touch always does
  expectNothingOpened();

  // Three teams: the cards are built anew and the carousel, already built for none, is built again for them.
  writeTeams(
      "<team teamID=\"BOS\" location=\"Boston\" name=\"Red Sox\" primaryColorHex=\"0xBD3039\"/>\n"
      "<team teamID=\"NYA\" location=\"New York\" name=\"Yankees\" primaryColorHex=\"0x0C2340\"/>\n"
      "<team teamID=\"TOR\" location=\"Toronto\" name=\"Blue Jays\" primaryColorHex=\"0x134A8E\"/>\n");
  reload();
  ASSERT_EQ(teamCards::getInstance()->cards.size(), 3u);
  ofxKolmoScrollFlow& carousel = *screen->getCardsView()->getCarousel();
  ASSERT_EQ(carousel.count, 3);
  EXPECT_EQ(carousel.objects[0], &teamCards::getInstance()->cards[0]);
  EXPECT_EQ(carousel.getCurObject(), 1);
  tap(512, 325);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 1);
  EXPECT_EQ(controller->getTeamID(), "NYA");
  controller->goBackToView(0);
  h->frames(3);

  // One team, fewer than the cards the carousel points at: it is rebuilt, and every sub-view still works.
  writeTeams("<team teamID=\"SEA\" location=\"Seattle\" name=\"Mariners\" primaryColorHex=\"0x0C2C56\"/>\n");
  reload();
  ASSERT_EQ(carousel.count, 1);
  EXPECT_EQ(carousel.getObjectDrawPositions().size(), 1u);
  h->drag(800, 325, 300, 325);
  showSubView(1);
  EXPECT_EQ(screen->getGridView()->getCount(), 1);
  showSubView(2);
  tap(static_cast<int>(0.52 * 280), static_cast<int>(0.52 * 140));  // Seattle's circle
  EXPECT_EQ(map.getMode(), selectATeamViewMap::selected);
  h->frames(25);
  tap(512, 384);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 1);
  EXPECT_EQ(controller->getTeamID(), "SEA");
}
