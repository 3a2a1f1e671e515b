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

    // The writes of one action of the player (a purchase's gold and level) made while one of these
    // lives reach durable storage together or not at all: a game killed in the middle of paying
    // keeps either the old gold and the old level or the new ones, never the gold spent without
    // the level bought. Scopes nest; the outermost one commits when it ends. Reads inside see the
    // writes already made. A null store is allowed and groups nothing.
    class Together {
    public:
        explicit Together(PreferencesStore* store) : store_(store) {
            if (store_ && store_->depth_++ == 0) store_->beginTogether();
        }
        ~Together() {
            if (store_ && --store_->depth_ == 0) store_->endTogether();
        }
        Together(const Together&) = delete;
        Together& operator=(const Together&) = delete;

    private:
        PreferencesStore* store_;
    };

protected:
    using Value = std::variant<int32_t, std::string>;

private:
    // Empty when the key holds nothing the store can hand out.
    virtual std::optional<Value> read(std::string_view key) const = 0;
    virtual void write(std::string_view key, Value value) = 0;
    // A store that keeps nothing on disk has nothing to group.
    virtual void beginTogether() {}
    virtual void endTogether() {}

    int depth_ = 0;
};

}  // namespace ls
