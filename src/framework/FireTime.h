#pragma once
#include <chrono>

namespace KORVEL {

// A moment some time from now, given in seconds, minutes and hours that add up.
struct FireTime {
  double delaySeconds = 0.0;
  double delayMinutes = 0.0;
  double delayHours = 0.0;

  // Now plus the three delays. A point in time: showing it in local time is up to the caller.
  std::chrono::system_clock::time_point Delay() const;
  std::chrono::system_clock::time_point Delay(std::chrono::system_clock::time_point from) const;
};

}  // namespace KORVEL
