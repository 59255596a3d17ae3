/*
 * Scalar helpers: linear range mapping with optional clamping, clamping, distance, random numbers
 * from the C library generator, and the next power of two.
 */
#include "ofMath.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ofLog.h"

float ofMap(float value, float inMin, float inMax, float outMin, float outMax, bool clamp) {
  // A degenerate input range maps everything to the low end instead of dividing by zero.
  if (std::fabs(inMin - inMax) < 1e-37f) {
    ofLog(OF_LOG_WARNING, "ofMap: avoiding possible divide by zero, check inputMin and inputMax\n");
    return outMin;
  }
  float out = (value - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
  if (clamp) {
    // A reversed output range swaps which bound limits which side. Mapping 15 from 0..10 onto 1..0
    // gives -0.5, which is clamped to 0.
    if (outMax < outMin) {
      if (out < outMax)
        out = outMax;
      else if (out > outMin)
        out = outMin;
    } else {
      if (out > outMax)
        out = outMax;
      else if (out < outMin)
        out = outMin;
    }
  }
  return out;
}

float ofClamp(float value, float lo, float hi) { return value < lo ? lo : (value > hi ? hi : value); }

float ofDist(float x1, float y1, float x2, float y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Scales the C generator's output in proportion, from 0 toward max.
float ofRandom(float max) { return max * static_cast<float>(std::rand()) / (RAND_MAX + 1.0f); }
float ofRandom(float lo, float hi) { return lo + ofRandom(hi - lo); }
void ofSeedRandom() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
void ofSeedRandom(int seed) { std::srand(static_cast<unsigned>(seed)); }

int ofNextPow2(int a) {
  int rval = 1;
  while (rval < a) rval <<= 1;
  return rval;
}
