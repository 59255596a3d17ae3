// Routines the loaders share: colour texts to 0xRRGGBB ints, numbers narrowed without undefined
// behaviour, and the one-line console messages.
#pragma once
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// "0x"/"0X" reads hexadecimal, a leading "0" octal, else decimal; blanks and a sign are allowed,
// reading stops at the first character that does not fit, and the result is clamped to int.
// A text that does not begin with a number gives 0 (black).
static inline int parseColorText(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 0);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Truncates toward zero; NaN gives the fallback and values past the int range are clamped.
static inline int truncateToInt(double value, int fallback = -1) {
  if (std::isnan(value)) return fallback;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

static inline float narrowToFloat(double value) {
  if (std::isnan(value)) return static_cast<float>(value);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

// One whole line on standard output, flushed, so that lines of two threads never interleave.
static inline void printConsoleLine(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}
