/*
 * Sets glibc's trim threshold, capped at the largest value mallopt's int can hold.
 */
#include "ofMemory.h"

#include <malloc.h>

#include <climits>

void ofKeepFreedMemory(std::size_t keepBytes) {
  mallopt(M_TRIM_THRESHOLD, keepBytes > INT_MAX ? INT_MAX : static_cast<int>(keepBytes));
}
