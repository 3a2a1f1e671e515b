/*
 * Reads and writes saved whole numbers. loadInt() and saveInt() find the store through the
 * component's scene at each call, while readSavedInt() takes a store directly and also checks type
 * and range.
 */
#include "progress/SavedKeys.h"

#include <cstdio>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferencesStore.h"

namespace game {

ls::PreferencesStore* savedProgress(const ls::Component& component) {
    const ls::Node* node = component.node();
    if (!node || !node->scene()) return nullptr;
    return node->scene()->host().services().get<ls::PreferencesStore>();
}

int32_t loadInt(const ls::Component& component, std::string_view key) {
    ls::PreferencesStore* store = savedProgress(component);
    // Without a store the result is 0, the same as for a saved 0.
    return store ? store->getInt(key) : 0;
}

void saveInt(const ls::Component& component, std::string_view key, int32_t value) {
    if (ls::PreferencesStore* store = savedProgress(component)) store->setInt(key, value);
}

std::optional<int32_t> readSavedInt(const ls::PreferencesStore& store, std::string_view key, int32_t low,
                                    int32_t high) {
    if (!store.hasKey(key)) return std::nullopt;
    // A string_view need not end in a null character, which %s below relies on.
    const std::string name(key);
    // The store hands out a typed read's default for a value of the other type, so two
    // different defaults tell text from a number.
    const int32_t value = store.getInt(key, 0);
    // Text gives back 0 and then 1, while a saved 0 gives 0 both times.
    if (value == 0 && store.getInt(key, 1) == 1) {
        std::fprintf(stderr, "longshot: saved \"%s\" holds text, not a whole number; it reads as absent\n",
                     name.c_str());
        return std::nullopt;
    }
    if (value < low || value > high) {
        // With a range of 0 to 10, a saved 12 reads as 10; the store itself is not rewritten.
        const int32_t bound = value < low ? low : high;
        std::fprintf(stderr, "longshot: saved \"%s\" holds %d, outside %d to %d; it reads as %d\n",
                     name.c_str(), value, low, high, bound);
        return bound;
    }
    return value;
}

}  // namespace game
