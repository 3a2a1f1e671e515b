#pragma once

namespace game {

// What the reward window announces.
enum class Rard { Ball = 0, Role = 1, Gold = 2 };

// What the watch-ad window offers for an advertisement: offline earnings, a ball, 1000 gold.
enum class WatchADS { OffLine = 0, Gift = 1, Gold = 2 };

}  // namespace game
