/*
 * A map from name to borrowed ComponentType pointers: add fills it, and the scene builder calls
 * find and then creates a component through the result.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ls {

// Turns the type names of scene files into components.
class ComponentRegistry {
public:
    template <class T>
    void add() {
        add(T::staticType());
    }
    // Only the address is kept, so the type must outlive the registry; a repeated name replaces
    // the earlier entry.
    void add(const ComponentType& type) { types_[type.name] = &type; }
    const ComponentType* find(std::string_view name) const {
        auto it = types_.find(std::string(name));
        return it == types_.end() ? nullptr : it->second;
    }
    size_t size() const { return types_.size(); }

private:
    std::map<std::string, const ComponentType*> types_;
};

}  // namespace ls
