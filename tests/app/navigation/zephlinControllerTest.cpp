/*
 * Checks the navigation controller singleton through its public requests and flags. settled()
 * drains every pending flag and hides the menu, so each case starts clean even though the instance
 * outlives every test. The table test puts the controller at a known view, drains the flags that
 * arranging raised, runs one request, then compares view, sub-view, flags and the held team, year
 * and game. The remaining tests check that a false argument only peeks at the change flags, that
 * the backwards flag reads once, and that a request hides the main menu.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zephlinController.h"

namespace {
// The controller is a process-wide singleton: each case consumes whatever an earlier case left pending.
zephlinController* settled() {
  zephlinController* c = zephlinController::getInstance();
  // Passing true consumes the flag, and false only peeks (shown by FlagsAreConsumedOnlyWhenCleared
  // below).
  c->getViewChanged(true);
  c->getSubViewChanged(true);
  // Called for its side effect: reading the backwards flag clears it, so the return value is
  // dropped.
  c->isGoingBackwards();
  // A menu left open by an earlier case would otherwise carry into this one.
  c->hideMainMenu();
  return c;
}

// A year of -999 means the year is not compared, and an empty game means the game is not compared.
// The team is always compared.
struct Expect {
  int view;
  int subView;
  bool viewChanged;
  bool subViewChanged;
  bool backwards;
  std::string team;
  int year;
  std::string game;
};

struct Case {
  const char* name;
  std::function<void(zephlinController*)> arrange;  // puts the controller at a known view
  std::function<void(zephlinController*)> act;
  Expect expect;
};
}  // namespace

// Runs before any request of this process: the creation state.
TEST(zephlinController, BeforeAnyViewNothingMovesBackOrReloads) {
  zephlinController* c = zephlinController::getInstance();
  // -1 is the id before any request. previousView and reloadView must leave it there and raise no
  // change.
  EXPECT_EQ(c->getCurView(), -1);
  c->previousView();
  c->reloadView();
  EXPECT_FALSE(c->getViewChanged(false));
  EXPECT_EQ(c->getCurView(), -1);
  EXPECT_FALSE(c->isShowingMainMenu());
}

TEST(zephlinController, RequestsTable) {
  // The three arrangements put the controller at view 3 (single game), view 1 (seasons) and view 0
  // (teams), as the expected ids in the cases show.
  auto atSingleGame = [](zephlinController* c) { c->setViewSingleGame("BOS", 2004, "SLN200410270"); };
  auto atSeasons = [](zephlinController* c) { c->setViewSeasons("NYA"); };
  auto atTeams = [](zephlinController* c) { c->setViewTeams(); };
  const std::vector<Case> cases = {
      {"previousView at view 0 changes nothing",
       atTeams,
       [](zephlinController* c) { c->previousView(); },
       {0, 0, false, false, false, "", 0, ""}},
      {"goBackToView(2) from view 3 keeps team and year",
       atSingleGame,
       [](zephlinController* c) { c->goBackToView(2); },
       {2, 0, true, true, true, "BOS", 2004, "SLN200410270"}},
      {"previousView from view 3 goes to 2 backwards",
       atSingleGame,
       [](zephlinController* c) { c->previousView(); },
       {2, 0, true, true, true, "BOS", 2004, "SLN200410270"}},
      {"previousView from view 1 goes to 0",
       atSeasons,
       [](zephlinController* c) { c->previousView(); },
       {0, 0, true, true, true, "NYA", -999, ""}},
      {"reloadView at view 1 requests it again, not backwards",
       atSeasons,
       [](zephlinController* c) { c->reloadView(); },
       {1, 0, true, true, false, "NYA", -999, ""}},
      {"reloadView at view 3 keeps team, year and game",
       atSingleGame,
       [](zephlinController* c) { c->reloadView(); },
       {3, 0, true, true, false, "BOS", 2004, "SLN200410270"}},
      {"setSubView to the current id still raises the flag",
       atSeasons,
       [](zephlinController* c) { c->setSubView(0); },
       {1, 0, false, true, false, "NYA", -999, ""}},
      {"setSubView takes any id",
       atSeasons,
       [](zephlinController* c) { c->setSubView(2); },
       {1, 2, false, true, false, "NYA", -999, ""}},
      {"goBackToView with another value does nothing but the flag",
       atSeasons,
       [](zephlinController* c) { c->goBackToView(3); },
       {1, 0, false, false, true, "NYA", -999, ""}},
      {"a request resets the sub-view",
       [](zephlinController* c) {
         // Arranges sub-view 2 so that the following setViewGames can be seen resetting it to 0
         // and raising both flags.
         c->setViewSeasons("NYA");
         c->setSubView(2);
       },
       [](zephlinController* c) { c->setViewGames("NYA", 1927); },
       {2, 0, true, true, false, "NYA", 1927, ""}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    zephlinController* c = settled();
    tc.arrange(c);
    // Drains again after arranging, because the arranging request itself raises the view and
    // sub-view flags, and those would mask what act did.
    c->getViewChanged(true);
    c->getSubViewChanged(true);
    c->isGoingBackwards();
    tc.act(c);
    EXPECT_EQ(c->getCurView(), tc.expect.view);
    EXPECT_EQ(c->getSubView(), tc.expect.subView);
    // Peeks with false so the later checks of the same call pattern are unaffected.
    // isGoingBackwards is read last because reading it clears it.
    EXPECT_EQ(c->getViewChanged(false), tc.expect.viewChanged);
    EXPECT_EQ(c->getSubViewChanged(false), tc.expect.subViewChanged);
    EXPECT_EQ(c->isGoingBackwards(), tc.expect.backwards);
    EXPECT_EQ(c->getTeamID(), tc.expect.team);
    // Skipped for cases that only reached the seasons view, where no year was requested; e.g.
    // "previousView from view 1 goes to 0" checks only that team NYA is kept.
    if (tc.expect.year != -999) {
      EXPECT_EQ(c->getYear(), tc.expect.year);
    }
    if (!tc.expect.game.empty()) {
      EXPECT_EQ(c->getGameID(), tc.expect.game);
    }
  }
}

TEST(zephlinController, FlagsAreConsumedOnlyWhenCleared) {
  zephlinController* c = settled();
  c->setViewSeasons("BOS");
  // Two peeks in a row both see the flag, the consuming read still sees it, and only the read
  // after that is false.
  EXPECT_TRUE(c->getViewChanged(false));
  EXPECT_TRUE(c->getViewChanged(false));
  EXPECT_TRUE(c->getViewChanged(true));
  EXPECT_FALSE(c->getViewChanged(true));
  // The sub-view flag was raised by the same request, since a request resets the sub-view.
  EXPECT_TRUE(c->getSubViewChanged(true));
  EXPECT_FALSE(c->getSubViewChanged(false));
}

TEST(zephlinController, GoingBackwardsIsReadOnce) {
  zephlinController* c = settled();
  c->setViewGames("BOS", 2004);
  // From view 2 back to view 1, which raises the backwards flag for exactly one read.
  c->goBackToView(1);
  EXPECT_TRUE(c->isGoingBackwards());
  EXPECT_FALSE(c->isGoingBackwards());
}

TEST(zephlinController, RequestWhileMenuShowsHidesIt) {
  zephlinController* c = settled();
  c->setViewSeasons("BOS");
  c->showMainMenu();
  ASSERT_TRUE(c->isShowingMainMenu());
  // Any request while the menu shows hides it. Here going back to view 0 keeps team BOS.
  c->goBackToView(0);
  EXPECT_FALSE(c->isShowingMainMenu());
  EXPECT_EQ(c->getCurView(), 0);
  EXPECT_EQ(c->getTeamID(), "BOS");
}
