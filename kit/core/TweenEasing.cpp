/*
 * Maps the fraction of a tween's time to the fraction of its change for each numbered easing type.
 * ease clamps t to 0..1 and returns t unchanged for linear and unknown types. It splits every
 * other type into a family ((type - 1) / 3) and a variant ((type - 1) % 3: in, out, in-out). The
 * polynomial, sine, expo, circ and bounce families build all three variants from one ease-in curve
 * through fromIn. Elastic and back have their own formulas for each variant, and these read the
 * shaping parameters p and a.
 */
#include "TweenEasing.h"

#include <cmath>

namespace {
const float kPi = 3.14159265358979f;
const float kBackOvershoot = 1.70158f;
const float kElasticPeriod = 0.3f;
const float kElasticInOutPeriod = 0.45f;

// Four parabolas with the same curvature (7.5625 is 2.75 squared), each centred on its segment.
// The first reaches 1 at t = 1 / 2.75, and each later one dips less (to 0.75, 0.9375, 0.984375).
// At t = 1 the last one gives 0.125 squared plus 0.984375, which is exactly 1.
float outBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Penner's elastic phase shift for an amplitude a (in multiples of the change) and period p.
float elasticShift(float& a, float p) {
  // A smaller amplitude, including the default 0, is raised to 1 through the reference, so the
  // caller's formula uses 1, and the shift becomes a quarter period.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  // a is at least 1 here, so 1 / a stays within asin's domain.
  return p / (2 * kPi) * std::asin(1 / a);
}

float inElastic(float t, float p, float a) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The default period also guards the division by p below.
  if (p <= 0) p = kElasticPeriod;
  float s = elasticShift(a, p);
  // Moving t to -1..0 makes 2^(10t) swell from 2^-10 to 1, so the oscillation grows toward the
  // end.
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

float outElastic(float t, float p, float a) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = kElasticPeriod;
  float s = elasticShift(a, p);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

float inOutElastic(float t, float p, float a) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = kElasticInOutPeriod;
  float s = elasticShift(a, p);
  // t now runs over -1..1: the first half is the in-curve halved, and the second half is the
  // out-curve halved and lifted to end at 1.
  t = t * 2 - 1;
  if (t < 0) return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
}

// The three variants of a family from its ease-in curve.
float fromIn(float (*in)(float), int variant, float t) {
  switch (variant) {
    case 0: return in(t);
    // Out mirrors the in-curve in both axes.
    case 1: return 1 - in(1 - t);
    // In-out runs the in-curve at double speed, then its mirror. For quad at t = 0.25 this gives
    // in(0.5) / 2 = 0.125.
    default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
  }
}

float inQuad(float t) { return t * t; }
float inCubic(float t) { return t * t * t; }
float inQuart(float t) { return t * t * t * t; }
float inQuint(float t) { return t * t * t * t * t; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
// Without the guard, in(0) would be 2^-10 rather than exactly 0.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float inCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float inBounce(float t) { return 1 - outBounce(1 - t); }

// Indexed directly by type, so the order must follow TweenEasingType.
const char* const kNames[EASE_TYPE_COUNT] = {
    "linear",      "quad in",     "quad out",     "quad in-out",    "cubic in",    "cubic out",    "cubic in-out",
    "quart in",    "quart out",   "quart in-out", "quint in",       "quint out",   "quint in-out", "sine in",
    "sine out",    "sine in-out", "expo in",      "expo out",       "expo in-out", "circ in",      "circ out",
    "circ in-out", "elastic in",  "elastic out",  "elastic in-out", "back in",     "back out",     "back in-out",
    "bounce in",   "bounce out",  "bounce in-out"};
}  // namespace

bool TweenEasing::isKnown(int type) { return type >= 0 && type < EASE_TYPE_COUNT; }

const char* TweenEasing::name(int type) { return isKnown(type) ? kNames[type] : "unknown"; }

float TweenEasing::ease(int type, float t, float p, float a) {
  // Clamping here lets every curve below assume 0 < t < 1.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  if (!isKnown(type) || type == EASE_LINEAR) return t;
  // Example: type 17 (expo out) gives family 5 and variant 1, so the result is 1 - inExpo(1 - t).
  int family = (type - 1) / 3;
  int variant = (type - 1) % 3;
  switch (family) {
    case 0: return fromIn(inQuad, variant, t);
    case 1: return fromIn(inCubic, variant, t);
    case 2: return fromIn(inQuart, variant, t);
    case 3: return fromIn(inQuint, variant, t);
    case 4: return fromIn(inSine, variant, t);
    case 5: return fromIn(inExpo, variant, t);
    case 6: return fromIn(inCirc, variant, t);
    case 7:
      if (variant == 0) return inElastic(t, p, a);
      if (variant == 1) return outElastic(t, p, a);
      return inOutElastic(t, p, a);
    case 8: {
      // A positive a replaces the default overshoot.
      float s = a > 0 ? a : kBackOvershoot;
      if (variant == 0) return t * t * ((s + 1) * t - s);
      if (variant == 1) {
        t -= 1;
        return t * t * ((s + 1) * t + s) + 1;
      }
      // In-out scales the overshoot by 1.525 and runs each half on u = 2t.
      s *= 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    // Only bounce remains here, since known types end at 30.
    default: return fromIn(inBounce, variant, t);
  }
}
