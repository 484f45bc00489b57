#pragma once
// Time since the process started, for start-up figures. A runner that sets
// FLUME_EXEC_NS to the wall clock (CLOCK_REALTIME, nanoseconds, as `date +%s%N`
// prints it) just before starting the program gets exec, dynamic linking and
// static set-up counted; without it the clock starts at this file's static
// initialisation.

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace bench {

inline double RealtimeSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double ProcessStartSeconds() {
  static const double start = [] {
    if (const char* ns = std::getenv("FLUME_EXEC_NS")) return static_cast<double>(std::strtoll(ns, nullptr, 10)) * 1e-9;
    return RealtimeSeconds();
  }();
  return start;
}

inline const double kProcessStartTouched = ProcessStartSeconds();

inline double MillisecondsSinceProcessStart() { return (RealtimeSeconds() - ProcessStartSeconds()) * 1e3; }

}  // namespace bench
