// Tap to drawn data on every level: the real program at its real frame pace, from the release of a tap to the
// swap of the first frame drawn with the new data, beside a bare curl fetch of the same document in the same run.
// The main menu's jumps back from the single game reload nothing and are timed alone.
// tapBench [runs] [--club ID] [--year YEAR]; starts a data API of its own on a port the system picks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "almanacServer.h"
#include "imageManager.h"
#include "mainMenu.h"
#include "mainMenuButton.h"
#include "ofxKolmoScrollFlow.h"
#include "selectAGame.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "singleGame.h"
#include "benchFetch.h"
#include "tapSupport.h"
#include "testApp.h"
#include "zephlinController.h"

namespace {
using benchTiming::clock_type;
using benchTiming::millis;
using benchTiming::percentile;

almanacServer api;
AppHarness* h = nullptr;
zephlinController* controller = nullptr;

double curlMillis(const std::string& name) { return benchFetch::curlMillis(api.baseURL() + name, "/tmp/tapBench.xml"); }

baseView* view(int id) { return static_cast<testApp*>(h->app())->getViews()[id]; }
selectATeam* teams() { return tapSupport::teamScreen(*h); }
selectASeason* seasons() { return static_cast<selectASeason*>(view(1)); }
selectAGame* games() { return static_cast<selectAGame*>(view(2)); }
singleGame* game() { return static_cast<singleGame*>(view(3)); }

bool screenLoaded(int id) {
  switch (id) {
    case 0: return tapSupport::teamListShown(*h);
    case 1: return seasons()->getLoaded();
    case 2: return games()->getLoaded();
    default: return game()->getLoaded();
  }
}

struct level {
  std::vector<double> tap, fetch, arrival, loaded;
};
std::map<std::string, level> levels;
const char* const kOrder[] = {"VIEW TEAM",       "VIEW SEASON",       "VIEW GAME",
                              "menu VIEW GAMES", "menu VIEW SEASONS", "menu VIEW TEAMS"};

// A tap as a finger makes it, held long enough to be no double tap, then the frames until the screen `target`
// is current with its data; the time runs from the release to the swap of the frame that draws it.
bool tapAndWait(int x, int y, int target, const char* what, double& ms, double& arrivalMs, double& loadedMs) {
  h->press(x, y);
  h->frames(2);
  h->release(x, y);
  const auto t0 = clock_type::now();
  arrivalMs = -1;
  // A screen keeps its loaded flag from the last visit until its activation clears it: wait for the switch too.
  const bool ok = h->framesUntil(
      [&] {
        const bool arrived = controller->getCurView() == target && !controller->getViewChanged(false) &&
                             !controller->isShowingMainMenu();
        if (arrived && arrivalMs < 0) arrivalMs = millis(t0, clock_type::now());
        return arrived && screenLoaded(target);
      },
      3000);
  if (!ok) {
    std::fprintf(stderr, "tapBench: %s did not bring its screen with data within 3000 frames\n", what);
    return false;
  }
  loadedMs = millis(t0, clock_type::now());
  h->frames(1);
  ms = millis(t0, h->lastSwap());
  return true;
}

// The document's name is read once the tap has made its request; an empty name means nothing is fetched.
template <class Button>
bool tapButton(const Button& b, int target, const char* what, const std::function<std::string()>& document) {
  double ms = 0, arrival = 0, loaded = 0;
  if (!tapAndWait(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2, target, what, ms, arrival, loaded))
    return false;
  levels[what].tap.push_back(ms);
  levels[what].arrival.push_back(arrival);
  levels[what].loaded.push_back(loaded);
  const std::string name = document ? document() : std::string();
  if (!name.empty()) {
    const double fetch = curlMillis(name);
    if (fetch < 0) {
      std::fprintf(stderr, "tapBench: curl of %s failed\n", name.c_str());
      return false;
    }
    levels[what].fetch.push_back(fetch);
  }
  h->frames(30);
  return true;
}

// The main menu from its logo button, then one of its jumps.
bool menuJump(int button, int target, const char* what) {
  const ofxKolmoImageTexture& logo = imageManager::getInstance()->images[imageManager::ZEPHLIN_LOGO_LARGE];
  h->tap(45 + logo.width / 4, 700 + logo.height / 4);
  h->frames(3);
  if (!controller->isShowingMainMenu()) {
    std::fprintf(stderr, "tapBench: the logo button did not open the main menu\n");
    return false;
  }
  static mainMenu* layout = [] {
    mainMenu* m = new mainMenu();
    m->setup();
    return m;
  }();
  return tapButton(*layout->getPageButtons()[button], target, what, nullptr);
}

std::string seasonDocument() { return controller->getTeamID() + ".xml"; }
std::string gamesDocument() { return controller->getTeamID() + std::to_string(controller->getYear()) + ".xml"; }
std::string gameDocument() { return controller->getGameID() + ".xml"; }

bool viewSeason(int year) {
  selectASeasonData* data = selectASeasonData::getInstance();
  for (int i = 0; i < data->getNumSeasons(); ++i)
    if (data->seasons[i].year == year) data->setCurSeason(i);
  h->frames(30);
  return tapButton(seasons()->getViewButton(), 2, "VIEW SEASON", gamesDocument);
}

bool viewGame() { return tapButton(games()->getViewGameButton(), 3, "VIEW GAME", gameDocument); }

// One round: down the three levels, then each of the menu's jumps from the single game, going down again after
// each (which times the season and game levels once more).
bool round(int clubIndex, int year) {
  if (controller->getCurView() != 0) {
    controller->goBackToView(0);
    h->frames(30);
  }
  teams()->getCardsView()->getCarousel()->setCurObject(clubIndex, false);
  h->frames(30);
  if (!tapButton(teams()->getCardsView()->getViewButton(), 1, "VIEW TEAM", seasonDocument)) return false;
  if (!viewSeason(year) || !viewGame()) return false;
  if (!menuJump(2, 2, "menu VIEW GAMES") || !viewGame()) return false;
  if (!menuJump(1, 1, "menu VIEW SEASONS") || !viewSeason(year) || !viewGame()) return false;
  return menuJump(0, 0, "menu VIEW TEAMS");
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 10, year = 2004;
  std::string club = "BOS";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--club") && i + 1 < argc)
      club = argv[++i];
    else if (!std::strcmp(argv[i], "--year") && i + 1 < argc)
      year = std::atoi(argv[++i]);
    else
      runs = std::atoi(argv[i]);
  }
  std::fprintf(stderr, "tapBench: starting the data API...\n");
  if (!api.start()) {
    std::fprintf(stderr, "tapBench: %s\n", api.error().c_str());
    return 1;
  }
  api.pointLoaders();
  h = &AppHarness::start(nullptr, true);
  h->setCapture(false);
  controller = zephlinController::getInstance();
  std::fprintf(stderr, "tapBench: starting the program...\n");
  if (!tapSupport::waitForTeamList(*h)) {
    std::fprintf(stderr, "tapBench: the team list did not load\n");
    return 1;
  }
  const int index = tapSupport::clubIndex(club);
  if (index < 0) {
    std::fprintf(stderr, "tapBench: no club %s in the team list\n", club.c_str());
    return 2;
  }
  // The server builds a document on its first request and keeps it: the program and curl both meet it warm.
  std::fprintf(stderr, "tapBench: warm-up round\n");
  if (!round(index, year)) return 1;
  levels.clear();
  for (int r = 0; r < runs; ++r) {
    std::fprintf(stderr, "tapBench: round %d of %d\n", r + 1, runs);
    if (!round(index, year)) return 1;
  }

  std::printf("tap to drawn frame, %s %d, %d rounds (ms)\n", club.c_str(), year, runs);
  std::printf("%-20s %5s %8s %8s %10s %8s %7s %9s %9s\n", "level", "runs", "median", "p95", "curl med", "curl p95",
              "ratio", "arrived", "loaded");
  for (const char* name : kOrder) {
    const level& l = levels[name];
    const double med = percentile(l.tap, 0.5), p95 = percentile(l.tap, 0.95);
    // Where the time goes: the switch to the screen, then its data seen by an update (medians).
    const double arrived = percentile(l.arrival, 0.5), loaded = percentile(l.loaded, 0.5);
    if (l.fetch.empty()) {
      std::printf("%-20s %5zu %8.1f %8.1f %10s %8s %7s %9.1f %9.1f\n", name, l.tap.size(), med, p95, "-", "-", "-",
                  arrived, loaded);
    } else {
      const double fmed = percentile(l.fetch, 0.5);
      std::printf("%-20s %5zu %8.1f %8.1f %10.1f %8.1f %7.2f %9.1f %9.1f\n", name, l.tap.size(), med, p95, fmed,
                  percentile(l.fetch, 0.95), med / fmed, arrived, loaded);
    }
  }
  std::fflush(stdout);
  api.stop();
  std::_Exit(0);
}
