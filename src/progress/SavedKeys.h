#pragma once

#include <cstdint>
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

}  // namespace game
