// The tween engine (placeholder: no tweens yet).
#pragma once

class Tweenzor {
 public:
  static void init() {}
  static void update() {}
};
