// Penner's easing equations, numbered as the tween engine's easing table (0 linear, then in / out / in-out
// per family). Each maps the fraction of a tween's duration to the fraction of its change.
#pragma once

enum TweenEasingType {
  EASE_LINEAR = 0,
  EASE_IN_QUAD,
  EASE_OUT_QUAD,
  EASE_IN_OUT_QUAD,  // 1 2 3
  EASE_IN_CUBIC,
  EASE_OUT_CUBIC,
  EASE_IN_OUT_CUBIC,  // 4 5 6
  EASE_IN_QUART,
  EASE_OUT_QUART,
  EASE_IN_OUT_QUART,  // 7 8 9
  EASE_IN_QUINT,
  EASE_OUT_QUINT,
  EASE_IN_OUT_QUINT,  // 10 11 12
  EASE_IN_SINE,
  EASE_OUT_SINE,
  EASE_IN_OUT_SINE,  // 13 14 15
  EASE_IN_EXPO,
  EASE_OUT_EXPO,
  EASE_IN_OUT_EXPO,  // 16 17 18
  EASE_IN_CIRC,
  EASE_OUT_CIRC,
  EASE_IN_OUT_CIRC,  // 19 20 21
  EASE_IN_ELASTIC,
  EASE_OUT_ELASTIC,
  EASE_IN_OUT_ELASTIC,  // 22 23 24
  EASE_IN_BACK,
  EASE_OUT_BACK,
  EASE_IN_OUT_BACK,  // 25 26 27
  EASE_IN_BOUNCE,
  EASE_OUT_BOUNCE,
  EASE_IN_OUT_BOUNCE,  // 28 29 30
  EASE_TYPE_COUNT
};

class TweenEasing {
 public:
  // Fraction of the change at fraction t of the duration. t is clamped to 0..1; ease(type, 0) is 0 and
  // ease(type, 1) is 1 for every type. p and a shape the elastic and back families (0 picks Penner's
  // defaults): elastic p is the period as a fraction of the duration (0.3, or 0.45 for in-out) and a the
  // amplitude as a multiple of the change (at least 1); back a is the overshoot (1.70158).
  // An unknown type eases linearly.
  static float ease(int type, float t, float p = 0, float a = 0);
  static bool isKnown(int type);
  // "quad out" and the like, for messages; "unknown" outside the table.
  static const char* name(int type);
};
