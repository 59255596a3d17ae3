// Numeric helpers of the kit.
#pragma once

float ofMap(float value, float inMin, float inMax, float outMin, float outMax, bool clamp = false);
float ofClamp(float value, float lo, float hi);
float ofDist(float x1, float y1, float x2, float y2);
float ofRandom(float max);
float ofRandom(float lo, float hi);
void ofSeedRandom();
void ofSeedRandom(int seed);
// The smallest power of two not below a (1 for a of 1 or less).
int ofNextPow2(int a);
