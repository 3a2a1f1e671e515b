#include "progress/SavedKeys.h"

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
    return store ? store->getInt(key) : 0;
}

void saveInt(const ls::Component& component, std::string_view key, int32_t value) {
    if (ls::PreferencesStore* store = savedProgress(component)) store->setInt(key, value);
}

}  // namespace game
