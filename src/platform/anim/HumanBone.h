#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

// The bones of a humanoid figure. A figure's nodes carry these names, so an animator finds them
// below its object by name.
enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  RightUpperLeg,
  RightLowerLeg,
};

inline constexpr std::size_t kHumanBoneCount = 14;

// The node name of each bone, in the order of HumanBone.
inline constexpr std::array<std::string_view, kHumanBoneCount> kHumanBoneNames{
    "Hips",          "Spine",         "Chest",     "Head",         "LeftUpperArm", "LeftLowerArm",  "LeftHand",
    "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg",
};

constexpr std::string_view HumanBoneName(HumanBone bone) { return kHumanBoneNames[static_cast<std::size_t>(bone)]; }

}  // namespace engine
