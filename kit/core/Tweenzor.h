// The tween engine: eases float properties over update frames or seconds with Penner's equations
// (numbered as in TweenEasing.h: 2 quad out, 11 quint out, 17 expo out). Main thread only.
//
// Timing of a tween added with delay L and duration D (frames, or seconds of the kit's clock):
// - add writes begin to the property at once, so the frame drawn next already shows begin;
// - while the delay lasts (up to and including update L) the property holds begin;
// - update L + k writes begin + (end - begin) * ease(k / D) for 0 < k < D;
// - update L + D writes end exactly and the tween is gone. With L = D = 0, add writes end and keeps nothing.
// Seconds tweens read the kit's clock (ofGetElapsedTimef) at the add and at each update, so they only
// move when update runs.
//
// A tween holds a raw pointer to its property. Whoever releases a tweened float (destroys its object,
// clears or reallocates the container that holds it) must first call removeTweens or removeTweensIn on it;
// ofxKolmoAnimatedObject does so for its fields in its destructor. With the write check on (the default in
// builds without NDEBUG), update logs a warning when a property no longer holds the value its tween wrote
// last, the sign that it was released or written behind the tween's back.
#pragma once
#include <cstddef>
#include <type_traits>

#include "Tween.h"
#include "TweenEasing.h"

class Tweenzor {
 public:
  // Readies the engine; the application calls it once at start-up. Tweens added before it are kept, since
  // the views are set up first.
  static void init();
  // Advances every tween by one frame (seconds tweens to the kit's current time).
  static void update();

  // Frames form: a tween on property from begin to end after delayFrames, over durationFrames, with
  // easing type easing (see TweenEasing::ease for p and a; pass 0, 0). Replaces any tween on property.
  // A null property is ignored with an error in the log.
  static void add(float* property, float begin, float end, int delayFrames, int durationFrames, int easing, float p = 0,
                  float a = 0);
  // Fractional delays or durations do not compile here (a 2.0 would silently become 2 frames): seconds
  // go through addSeconds.
  template <class D, class U, std::enable_if_t<!(std::is_integral_v<D> && std::is_integral_v<U>), int> = 0>
  static void add(float*, float, float, D, U, int, float = 0, float = 0) = delete;
  // Seconds form: as add, with delay and duration in seconds of the kit's clock.
  static void addSeconds(float* property, float begin, float end, float delaySeconds, float durationSeconds, int easing,
                         float p = 0, float a = 0);

  // Removes the tween on property, if any, leaving the property's value as it is.
  static void removeTweens(float* property);
  // Removes every tween whose property lies in the bytes [begin, begin + bytes): an object, or the
  // storage of a vector of floats before it is cleared or reallocated.
  static void removeTweensIn(const void* begin, std::size_t bytes);
  static void removeAllTweens();

  // The tween running on property, or null. Valid until the next add, remove or update.
  static const Tween* getTween(const float* property);
  static bool hasTween(const float* property) { return getTween(property) != nullptr; }
  static int getNumTweens();

  // The write check described above; on by default unless NDEBUG is defined.
  static void setWriteCheck(bool on);
  static bool getWriteCheck();
};
