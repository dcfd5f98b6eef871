#pragma once
#include <string>
#include <string_view>

namespace engine {
class Object;
}

// What the pay-while-standing pads (zones and stations) share: the size of one step, how the
// step grows, the fill ring's fraction and the names a pad's record may not take.
namespace PayPad {

// Seconds between the player's entry and the first step.
inline constexpr float kStartDelay = 1.0f;
// Seconds over which the step interval eases from `from` to `to`.
inline constexpr float kEaseTime = 1.0f;
// Seconds between two plays of the paying sound.
inline constexpr float kSoundInterval = 0.14f;
// Steps of one size before the step grows by one: 1, 1, 1, 2, 2, 2, 3, ...
inline constexpr int kStepsPerSize = 3;

// What one step moves: never more than the step, the wallet or the price left, never below 0.
// Money that arrives while the player stands in a pad is paid on by later steps; none is lost.
int StepAmount(int step, int money, int price);

// Counts one step taken and grows the step size every kStepsPerSize steps.
void Advance(int& frameCount, int& moneyDeductor);

// The paid part of `totalPrice` when `price` is left, in [0, 1]. A total of 0 or less shows a
// full ring; `warned` keeps the warning naming the pad (`kind` and `name`) to once per pad.
float Fill(int totalPrice, int price, std::string_view kind, std::string_view name, bool& warned);

// Record names that belong to another owner: the stations' records, the upgrade panel's record
// and every key of the store the game writes.
bool IsNameOfAnotherOwner(std::string_view name);

}  // namespace PayPad
