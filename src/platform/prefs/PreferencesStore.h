#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ls {

// The key-value store behind the game's saved progress: signed 32-bit integers and strings under
// text keys. These five operations are all the game may use.
//
// Each key holds one value of one type at a time; writing either type replaces whatever the key
// held. A typed read of a key that holds the other type (getInt on a string, getString on an
// integer) yields the caller's default, exactly as if the key were absent, and never converts:
// "12" is not 12. hasKey tells only that the key holds a value, of either type.
//
// The rules live here, in the public operations, so every backend answers the same way; a backend
// only looks values up and stores them.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const {
        const std::optional<Value> v = read(key);
        const int32_t* i = v ? std::get_if<int32_t>(&*v) : nullptr;
        return i ? *i : defaultValue;
    }
    void setInt(std::string_view key, int32_t value) { write(key, Value(value)); }

    std::string getString(std::string_view key, std::string_view defaultValue = "") const {
        std::optional<Value> v = read(key);
        std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
        return s ? std::move(*s) : std::string(defaultValue);
    }
    void setString(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

    bool hasKey(std::string_view key) const { return read(key).has_value(); }

protected:
    using Value = std::variant<int32_t, std::string>;

private:
    // Empty when the key holds nothing the store can hand out.
    virtual std::optional<Value> read(std::string_view key) const = 0;
    virtual void write(std::string_view key, Value value) = 0;
};

}  // namespace ls
