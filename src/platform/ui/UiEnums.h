#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Fields.h"

namespace ls {

// Names of an enum's values as scene files write them.
template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

// Visits an enum field as its name; an unknown name is a broken asset and says which names
// would do.
template <class E>
void enumField(FieldVisitor& f, const char* type, const char* name, E& value, const EnumNames<E>& names) {
    if (!f.visitsValues()) return;
    std::string text;
    for (auto& [n, v] : names)
        if (v == value) text = n;
    const std::string before = text;
    f(name, text);
    if (text == before) return;
    for (auto& [n, v] : names)
        if (text == n) {
            value = v;
            return;
        }
    std::string known;
    for (auto& [n, v] : names) known += (known.empty() ? "" : ", ") + std::string(n);
    throw AssetError(std::string(type) + " field '" + name + "': unknown value '" + text +
                     "' (expected one of " + known + ")");
}

}  // namespace ls
