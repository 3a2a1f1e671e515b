#pragma once

// The real main scene on the headless host, with saved progress that a test fills in before the
// scene starts, as a previous session would have left it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Core.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UIController.h"
#include "support/HeadlessGame.h"

namespace progress_test {

// An in-memory store that also writes down every write, in order.
class RecordingPreferences final : public ls::PreferencesStore {
public:
    std::vector<std::pair<std::string, std::string>> writes;

private:
    std::optional<Value> read(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void write(std::string_view key, Value value) override {
        writes.emplace_back(std::string(key), std::holds_alternative<int32_t>(value)
                                                  ? std::to_string(std::get<int32_t>(value))
                                                  : "\"" + std::get<std::string>(value) + "\"");
        values_[std::string(key)] = std::move(value);
    }
    std::map<std::string, Value, std::less<>> values_;
};

// Seconds from 1 May 2020 to the fixture's default clock, 1 June 2024 12:00, counted by hand:
// 365 + 365 + 365 + 366 (29 February 2024) + 31 days, and half a day.
constexpr int64_t kDefaultStamp = 1492LL * 86400 + 12 * 3600;

class MainScene : public testing::Test {
protected:
    MainScene() {
        // What a fresh process starts with.
        game::UIController::lastLv = 0;
        game::UIController::curTim = 0;
    }

    // The game with the given screen; the scene is not loaded yet, so the store can be filled.
    testing_support::HeadlessGame& make(int width = 720, int height = 1280) {
        testing_support::HeadlessOptions o = options;
        o.screenWidth = width;
        o.screenHeight = height;
        game_ = std::make_unique<testing_support::HeadlessGame>(o);
        return *game_;
    }
    testing_support::HeadlessGame& game() {
        if (!game_) make();
        return *game_;
    }
    ls::PreferencesStore& prefs() { return *game().host().services().get<ls::PreferencesStore>(); }
    // From here on the game saves into a store that writes down every write.
    RecordingPreferences& recordWrites() {
        game().host().services().set<ls::PreferencesStore>(&recorder_);
        return recorder_;
    }
    // Loads scene "0" and runs its first frame, which runs the start-up.
    void start() {
        game().load("0");
        game().frames(1);
    }
    // The scene loaded again, as the claim at the end of a run does.
    void reload() {
        game().scene().requestLoad("0");
        game().frames(2);
    }

    game::UIController& ui() {
        game::UIController* c = game::UIController::instance.get();
        if (!c) throw std::runtime_error("no progress controller has started");
        return *c;
    }
    ls::Node* node(const std::string& path) {
        ls::Node* n = game().find("UIRoot/" + path);
        if (!n) ADD_FAILURE() << "no node UIRoot/" << path;
        return n;
    }
    // A tap in the middle of a node, as the player would press it, and two frames for it to land.
    void press(const std::string& path) {
        ls::Node* n = node(path);
        ASSERT_NE(n, nullptr);
        const ls::Vec2 at = ls::frameOf(*n).bounds().center();
        game().tap(at.x, at.y);
        game().frames(2);
    }
    bool shown(const std::string& path) {
        ls::Node* n = node(path);
        return n && n->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        ls::Node* n = node(path);
        ls::Text* t = n ? n->get<ls::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }
    std::string sprite(const std::string& path) {
        ls::Node* n = node(path);
        ls::Image* i = n ? n->get<ls::Image>() : nullptr;
        return i ? i->sprite() : "<no image at " + path + ">";
    }
    ls::Vec2 sizeDelta(const std::string& path) {
        ls::Node* n = node(path);
        ls::RectTransform* r = n ? n->get<ls::RectTransform>() : nullptr;
        return r ? r->sizeDelta() : ls::Vec2(-1, -1);
    }
    template <class W>
    W& window(const std::string& name) {
        ls::Node* n = node(name);
        W* w = n ? n->get<W>() : nullptr;
        if (!w) throw std::runtime_error("no window " + name);
        return *w;
    }

    // What the next game is made with, screen size aside; a test may change it before the first
    // use of game().
    testing_support::HeadlessOptions options;
    // Outlives the game, whose scene may still save while it goes.
    RecordingPreferences recorder_;
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace progress_test
