// Times the image manager's start-up and each view's set switch over the shipped pictures, in a headless
// GL window, with and without power-of-two padding:   imagesBench [rounds]
#include <SDL/SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "imageManager.h"
#include "ofUtils.h"
#include "benchTiming.h"

using benchTiming::clock_type;
using benchTiming::millisSince;

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  // With overwrite set to 0, a driver already named in the environment is kept, so the offscreen
  // driver is only the default.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(1024, 768, 0, SDL_OPENGL)) {
    std::fprintf(stderr, "imagesBench: no GL window (%s); set SDL_VIDEODRIVER to a driver that works here\n",
                 SDL_GetError());
    return 1;
  }
  // The data root is set before the first getInstance call, because that first call does the
  // start-up work timed on the next lines.
  ofSetDataPathRoot(std::string(ZEPHLIN_SOURCE_DIR) + "/bin/data/");
  auto start = clock_type::now();
  imageManager* m = imageManager::getInstance();
  std::printf("start-up (13 permanent pictures): %.1f ms\n", millisSince(start));

  struct Set {
    const char* name;
    // Each set holds a pointer to a member loader, so one loop can time all three sets through
    // (m->*s.load)().
    void (imageManager::*load)();
  } sets[] = {{"team set (map included)", &imageManager::loadTeamViewImages},
              {"season set", &imageManager::loadSeasonViewImages},
              {"single-game set", &imageManager::loadSingleGameViewImages}};
  for (bool pad : {false, true}) {
    // The padding mode is switched before each pass, so the same three sets are timed once with
    // each setting.
    ofTexture::forcePowerOfTwo(pad);
    std::printf("%s:\n", pad ? "padded to powers of two" : "as the driver allows");
    for (const Set& s : sets) {
      // The minimum over the rounds is kept. Starting at 1e9 means the first round always replaces
      // it.
      double best = 1e9;
      for (int r = 0; r < rounds; ++r) {
        auto t = clock_type::now();
        (m->*s.load)();
        best = std::min(best, millisSince(t));
      }
      std::printf("  %-26s best of %d: %7.1f ms\n", s.name, rounds, best);
    }
  }
  return 0;
}
