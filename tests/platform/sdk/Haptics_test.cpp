/*
 * Drives the haptics front end with a device function that only notes what it is given. The front
 * end and that list are both global, so the fixture clears them before a test runs. The tests read
 * two traces, the front end's own record from Played and the list the device filled.
 */
#include "platform/sdk/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

std::vector<HapticPreset> deviceReceived;
void RecordingDevice(HapticPreset preset) { deviceReceived.push_back(preset); }

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::Reset();
    deviceReceived.clear();
  }
  // Resets once more so that RecordingDevice or a switched-off state does not carry over into
  // whatever runs next in the process.
  void TearDown() override { Haptics::Reset(); }
};

const std::vector<HapticPreset> kAllButNone = {
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
};

TEST_F(HapticsTest, PlaysEveryPresetInOrderButNone) {
  Haptics::SetDevice(RecordingDevice);
  for (HapticPreset preset : kAllButNone) {
    Haptics::Play(preset);
    // If None were recorded or passed on, both lists would hold 18 entries instead of 9.
    Haptics::Play(HapticPreset::None);
  }
  EXPECT_EQ(Haptics::Played(), kAllButNone);
  EXPECT_EQ(deviceReceived, kAllButNone);

  Haptics::ClearRecord();
  EXPECT_TRUE(Haptics::Played().empty());
}

TEST_F(HapticsTest, TheGlobalSwitchSilencesEveryPreset) {
  EXPECT_TRUE(Haptics::IsEnabled()) << "on until the settings screen switches it";
  Haptics::SetDevice(RecordingDevice);
  Haptics::SetEnabled(false);
  EXPECT_FALSE(Haptics::IsEnabled());
  for (HapticPreset preset : kAllButNone) Haptics::Play(preset);
  EXPECT_TRUE(Haptics::Played().empty());
  EXPECT_TRUE(deviceReceived.empty());

  Haptics::SetEnabled(true);
  Haptics::Play(HapticPreset::HeavyImpact);
  EXPECT_EQ(Haptics::Played(), std::vector<HapticPreset>{HapticPreset::HeavyImpact});
}

TEST_F(HapticsTest, RecordStaysBoundedAndKeepsTheLatest) {
  // Ten times the limit forces old entries out. The final Failure differs from all the Selections
  // before it, so back() shows that the newest entry survived.
  for (std::size_t i = 0; i < 10 * Haptics::kRecordLimit; ++i) Haptics::Play(HapticPreset::Selection);
  Haptics::Play(HapticPreset::Failure);
  EXPECT_LE(Haptics::Played().size(), Haptics::kRecordLimit);
  EXPECT_EQ(Haptics::Played().back(), HapticPreset::Failure);
}

}  // namespace
}  // namespace engine
