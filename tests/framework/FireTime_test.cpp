/*
 * Checks that a delay made of seconds, minutes and hours, fractions included, is added to a time
 * point, first from a fixed start and then from the system clock.
 */
#include "framework/FireTime.h"

#include <gtest/gtest.h>

#include <chrono>

using KORVEL::FireTime;
using namespace std::chrono;

TEST(FireTime, AddsSecondsMinutesAndHours) {
  const system_clock::time_point from = system_clock::time_point() + hours(24 * 365 * 50);
  const struct {
    FireTime delay;
    milliseconds expected;
  } cases[] = {
      {{}, milliseconds(0)},
      {{0.25, 0, 0}, milliseconds(250)},
      {{30, 2, 1}, milliseconds((30 + 2 * 60 + 3600) * 1000)},
      {{0, 0.5, 0}, milliseconds(30'000)},
      {{0, 0, 1.5}, milliseconds(5'400'000)},
  };
  for (const auto& c : cases) EXPECT_EQ(duration_cast<milliseconds>(c.delay.Delay(from) - from), c.expected);
}

TEST(FireTime, DelayStartsNow) {
  const FireTime inAnHour{0, 0, 1};
  // The clock is read before and after the call, so the instant used inside must lie between the
  // two readings.
  const system_clock::time_point before = system_clock::now();
  const system_clock::time_point at = inAnHour.Delay();
  EXPECT_GE(at, before + hours(1));
  EXPECT_LE(at, system_clock::now() + hours(1));
}
