#pragma once

// What a rewarded video was asked for: extra coins, or something unlocked (an upgrade, a helper).
enum class RewardType : int { ExtraCoins = 0, UnlockProp = 1 };
