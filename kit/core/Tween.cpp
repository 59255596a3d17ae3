#include "Tween.h"

#include <cstring>

#include "TweenEasing.h"

Tween::Tween(float* property, float begin, float end, float delay, float duration, int easing, float p, float a,
             Clock clock, float startTime)
    : property(property),
      begin(begin),
      end(end),
      delay(delay > 0 ? delay : 0),
      duration(duration > 0 ? duration : 0),
      easing(easing),
      p(p),
      a(a),
      clock(clock),
      startTime(startTime) {
  // A tween without delay or duration is over at once.
  float value = valueAt(0);
  write(value);
  complete = this->delay + this->duration <= 0;
}

float Tween::valueAt(float at) const {
  if (at >= delay + duration) return end;
  if (at <= delay) return begin;
  float t = (at - delay) / duration;
  return begin + (end - begin) * TweenEasing::ease(easing, t, p, a);
}

void Tween::write(float value) {
  *property = value;
  lastWritten = value;
}

bool Tween::wasOverwritten() const {
  // Bitwise, so that a NaN written by the tween still reads as its own.
  return std::memcmp(property, &lastWritten, sizeof(float)) != 0;
}

bool Tween::step(float now) {
  if (complete) return true;
  elapsed = clock == FRAMES ? elapsed + 1 : now - startTime;
  write(valueAt(elapsed));
  complete = elapsed >= delay + duration;
  return complete;
}
