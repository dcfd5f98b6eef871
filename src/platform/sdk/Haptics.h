#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class HapticPreset : std::uint8_t {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

// Haptic feedback by preset, with the one global switch the settings screen flips. There is no
// plain-vibration fallback. A desktop has no haptic motor, so every played preset is recorded
// (tests read the record) and handed to the device hook, if one is set. Main thread only.
class Haptics {
 public:
  // Receives each played preset; the window layer may map presets to gamepad rumble.
  using Device = void (*)(HapticPreset preset);
  // The record keeps the latest presets only, so a long session does not grow it without end.
  static constexpr std::size_t kRecordLimit = 256;

  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Does nothing while disabled or for None.
  static void Play(HapticPreset preset);
  static void SetDevice(Device device);

  static const std::vector<HapticPreset>& Played();
  static void ClearRecord();
  // Enabled, no device, empty record: the state at start-up.
  static void Reset();
};

}  // namespace engine
