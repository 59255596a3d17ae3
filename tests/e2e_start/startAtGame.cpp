// The program as bin/zephlin runs it, except that once started it opens the game that ZEPHLIN_E2E_GAME names
// as "TEAM YEAR GAMEID" (for example "BOS 2004 SLN200410270"). Test builds only.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ofAppRunner.h"
#include "ofxWebOSAppWindow.h"
#include "testApp.h"
#include "zephlinController.h"

namespace {
class startAtGameApp : public testApp {
 public:
  startAtGameApp(std::string t, int y, std::string g) : team(std::move(t)), year(y), game(std::move(g)) {}
  void update() override {
    testApp::update();
    if (!opened && isInitialized()) {
      zephlinController::getInstance()->setViewSingleGame(team, year, game);
      opened = true;
    }
  }

 private:
  std::string team;
  int year;
  std::string game;
  bool opened = false;
};
}  // namespace

int main() {
  const char* wanted = std::getenv("ZEPHLIN_E2E_GAME");
  char team[16] = {0}, game[32] = {0};
  int year = 0;
  if (!wanted || std::sscanf(wanted, "%15s %d %31s", team, &year, game) != 3) {
    std::fprintf(stderr,
                 "zephlin-e2e-start: set ZEPHLIN_E2E_GAME to \"TEAM YEAR GAMEID\", e.g. \"BOS 2004 SLN200410270\"\n");
    return 2;
  }
  ofxWebOSAppWindow window;
  ofSetupOpenGL(&window, 1024, 768, OF_WINDOW);
  ofRunApp(new startAtGameApp(team, year, game));
  return 0;
}
