#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace ls {
class Component;
class PreferencesStore;
}  // namespace ls

namespace game {

// The preferences store that keeps the saved progress, reached through the host of a component's
// scene. Null for a component that is not in a scene (a window built alone in a unit test) or on
// a host built without a store; the properties then keep their fields and write nothing.
ls::PreferencesStore* savedProgress(const ls::Component& component);

// Reads and writes through savedProgress; an absent store reads as a fresh install.
int32_t loadInt(const ls::Component& component, std::string_view key);
void saveInt(const ls::Component& component, std::string_view key, int32_t value);

// The ranges of saved values, far beyond anything a player reaches, within which every product
// the game forms stays inside 32 bits: a level's target is Lv x 1000, and the offline value of
// an upgrade level L is about L x L / 2.
constexpr int32_t kMaxLevel = 1000000;
constexpr int32_t kMaxUpgradeLevel = 65536;
constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

// A saved integer as the game may use it. A key that holds text reads as absent, like every other
// value the game could not have written; a number outside [low, high] reads as the nearest bound.
// Either case prints one line on stderr; the stored value stays as it is until the game writes
// the key again.
std::optional<int32_t> readSavedInt(const ls::PreferencesStore& store, std::string_view key, int32_t low,
                                    int32_t high);

// value + 1 that stops at the top of the 32-bit range instead of overflowing.
inline int32_t plusOne(int32_t value) {
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

}  // namespace game
