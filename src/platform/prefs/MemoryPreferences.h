#pragma once

#include <map>
#include <string>

#include "platform/prefs/PreferencesStore.h"

namespace ls {

// Preferences that live as long as the object: the headless game and the tests use it so that
// no run leaves anything on disk.
class MemoryPreferences final : public PreferencesStore {
private:
    std::optional<Value> read(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void write(std::string_view key, Value value) override {
        auto it = values_.find(key);
        if (it != values_.end()) {
            it->second = std::move(value);
        } else {
            values_.emplace(std::string(key), std::move(value));
        }
    }

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace ls
