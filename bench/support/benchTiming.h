// The clocks and percentiles every benchmark prints its tables with, so that their figures compare.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchTiming {

using clock_type = std::chrono::steady_clock;

inline double millis(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double millisSince(clock_type::time_point from) { return millis(from, clock_type::now()); }

// The tween and parse steps take microseconds: milliseconds would print them as zeros.
inline double microsSince(clock_type::time_point from) {
  return std::chrono::duration<double, std::micro>(clock_type::now() - from).count();
}

// Any clock_gettime clock in milliseconds: the CPU-time clocks have no std::chrono counterpart, and the
// program's start-up marks are CLOCK_MONOTONIC readings.
inline double clockMillis(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The sample nearest to rank p * (n - 1), p in [0, 1]; 0 for no samples, so a row that never ran still prints.
inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace benchTiming
