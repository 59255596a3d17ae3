// Turns one read play into the short sentence a fan reads in the replay: "Jeter singled to left. Matsui scored."
#pragma once

#include "RetroPlay.h"

#include <string>

class PlayNarrator {
 public:
  // Who was where when the play began, by the names a fan knows (last names).
  struct Scene {
    std::string batter;
    std::string runners[4];    // [1..3]: the runner on that base, empty when vacant
    std::string fielders[10];  // [1..9]: the defence by position, empty when unknown
    std::string pitches;       // the pitch sequence of the plate appearance
  };

  static std::string describe(const RetroPlay& play, const Scene& scene);
};
