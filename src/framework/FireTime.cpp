/*
 * Adds the three delays into one offset and applies it to a time point.
 */
#include "framework/FireTime.h"

namespace KORVEL {

std::chrono::system_clock::time_point FireTime::Delay() const { return Delay(std::chrono::system_clock::now()); }

std::chrono::system_clock::time_point FireTime::Delay(std::chrono::system_clock::time_point from) const {
  // Half a minute plus 5 seconds gives 35.
  const std::chrono::duration<double> total(delaySeconds + delayMinutes * 60.0 + delayHours * 3600.0);
  return from + std::chrono::round<std::chrono::system_clock::duration>(total);
}

}  // namespace KORVEL
