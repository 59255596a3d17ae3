// Tap to drawn data: the real program at its real frame pace, from the release of a tap on "VIEW TEAM" to the
// first frame drawn with the club's seasons, beside a bare curl fetch of the same document in the same run.
// seasonTapBench [runs] [--club ID]; starts a data API of its own on a port the system picks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AppHarness.h"
#include "almanacServer.h"
#include "imageManager.h"
#include "ofxKolmoScrollFlow.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "benchFetch.h"
#include "tapSupport.h"
#include "testApp.h"
#include "zephlinController.h"

namespace {
using benchTiming::clock_type;
using benchTiming::millisSince;
using benchTiming::percentile;

double curlMillis(const std::string& url) { return benchFetch::curlMillis(url, "/tmp/seasonTapBench.xml"); }

void report(const char* what, const std::vector<double>& v) {
  std::printf("%-28s %5zu %9.1f %9.1f %9.1f %9.1f\n", what, v.size(), percentile(v, 0.5), percentile(v, 0.95),
              *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string club = "NYA";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--club") && i + 1 < argc)
      club = argv[++i];
    else
      runs = std::atoi(argv[i]);
  }
  std::fprintf(stderr, "seasonTapBench: starting the data API...\n");
  static almanacServer api;
  if (!api.start()) {
    std::fprintf(stderr, "seasonTapBench: %s\n", api.error().c_str());
    return 1;
  }
  api.pointLoaders();
  AppHarness& h = AppHarness::start(nullptr, true);
  h.setCapture(false);
  std::fprintf(stderr, "seasonTapBench: starting the program...\n");
  if (!tapSupport::waitForTeamList(h)) {
    std::fprintf(stderr, "seasonTapBench: the team list did not load\n");
    return 1;
  }
  testApp* app = static_cast<testApp*>(h.app());
  selectATeam* teams = tapSupport::teamScreen(h);
  selectASeason* seasons = static_cast<selectASeason*>(app->getViews()[1]);
  zephlinController* controller = zephlinController::getInstance();
  const int index = tapSupport::clubIndex(club);
  if (index < 0) {
    std::fprintf(stderr, "seasonTapBench: no club %s in the team list\n", club.c_str());
    return 2;
  }
  const std::string url = api.baseURL() + club + ".xml";
  if (curlMillis(url) < 0) {
    std::fprintf(stderr, "seasonTapBench: %s does not answer (see %s)\n", url.c_str(), api.logFile().c_str());
    return 1;
  }

  std::vector<double> tapToDrawn, fetch, pass, images, toArrival, toLoaded;
  for (int r = 0; r < runs; ++r) {
    std::fprintf(stderr, "seasonTapBench: run %d of %d\n", r + 1, runs);
    if (controller->getCurView() != 0) {
      controller->goBackToView(0);
      h.frames(30);
    }
    teams->getCardsView()->getCarousel()->setCurObject(index, false);
    h.frames(30);
    selectButton& b = teams->getCardsView()->getViewButton();
    const int bx = b.getX() + b.getWidth() / 2, by = b.getY() + b.getHeight() / 2;
    h.press(bx, by);
    h.frames(1);
    h.frames(30);  // far from the press: no double tap
    h.release(bx, by);
    const auto t0 = clock_type::now();
    // The season screen keeps its loaded flag from the last visit until its activation clears it.
    if (!h.framesUntil([&] { return controller->getCurView() == 1 && !controller->getViewChanged(false); }, 600)) {
      std::fprintf(stderr, "seasonTapBench: VIEW TEAM did not open the season screen\n");
      return 1;
    }
    toArrival.push_back(millisSince(t0));
    // The pass whose update sees the data loaded ends with it; the next pass draws the seasons.
    if (!h.framesUntil([&] { return seasons->getLoaded(); }, 3000)) {
      std::fprintf(stderr, "seasonTapBench: the seasons of %s did not load\n", club.c_str());
      return 1;
    }
    toLoaded.push_back(millisSince(t0));
    h.frames(1);
    tapToDrawn.push_back(millisSince(t0));
    fetch.push_back(curlMillis(url));
    // The parts on their own: the season images the screen loads on arrival, and the loader's pass (fetch,
    // parse, records) on its thread.
    const auto i0 = clock_type::now();
    imageManager::getInstance()->loadSeasonViewImages();
    images.push_back(millisSince(i0));
    selectASeasonData* loader = selectASeasonData::getInstance();
    const auto p0 = clock_type::now();
    loader->loadData();
    while (!loader->getDataLoaded() && !loader->getLoadError())
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    pass.push_back(millisSince(p0));
  }
  std::printf("%-28s %5s %9s %9s %9s %9s\n", "measured (ms)", "runs", "median", "p95", "min", "max");
  report(("tap to drawn " + club).c_str(), tapToDrawn);
  report(("curl fetch " + club).c_str(), fetch);
  report("  tap to arrival", toArrival);
  report("  tap to loaded", toLoaded);
  report("  season images loaded", images);
  report("  loader pass alone", pass);
  std::printf("ratio of medians: %.2f\n", percentile(tapToDrawn, 0.5) / percentile(fetch, 0.5));
  std::fflush(stdout);
  std::_Exit(0);
}
