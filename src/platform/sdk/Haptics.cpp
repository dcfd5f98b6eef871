#include "platform/sdk/Haptics.h"

namespace engine {

namespace {
struct HapticsState {
  bool enabled = true;
  Haptics::Device device = nullptr;
  std::vector<HapticPreset> played;
};

HapticsState& State() {
  static HapticsState state;
  return state;
}

void Record(std::vector<HapticPreset>& played, HapticPreset preset) {
  // The whole record's room at the first play, so that no later play allocates.
  if (played.capacity() < Haptics::kRecordLimit) played.reserve(Haptics::kRecordLimit);
  // Dropping the older half at once keeps the cost per play constant on average.
  if (played.size() >= Haptics::kRecordLimit) {
    played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(Haptics::kRecordLimit / 2));
  }
  played.push_back(preset);
}
}  // namespace

void Haptics::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Haptics::IsEnabled() { return State().enabled; }

void Haptics::Play(HapticPreset preset) {
  HapticsState& state = State();
  if (!state.enabled || preset == HapticPreset::None) return;
  // Recorded before the hook runs, so a play counts even with no device set.
  Record(state.played, preset);
  if (state.device) state.device(preset);
}

void Haptics::SetDevice(Device device) { State().device = device; }
const std::vector<HapticPreset>& Haptics::Played() { return State().played; }
void Haptics::ClearRecord() { State().played.clear(); }

void Haptics::Reset() {
  HapticsState& state = State();
  state.enabled = true;
  state.device = nullptr;
  state.played.clear();
}

}  // namespace engine
