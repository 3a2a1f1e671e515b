#pragma once

// Small UI scenes for the UI tests, built in code through the scene loader and the game's
// registry, on the headless game with its scripted pointer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Core.h"
#include "support/HeadlessGame.h"

namespace ui_test {

using nlohmann::json;

// Writes down the operations the UI calls on it, with their arguments.
class Recorder : public ls::Behaviour<Recorder> {
public:
    static constexpr const char* kTypeName = "Recorder";
    static void describe(ls::TypeBuilder<Recorder>& b) {
        b.op("LevelUp", &Recorder::levelUp)
            .op("CloseWindow", &Recorder::closeWindow)
            .op("Press", &Recorder::press)
            .op("DrawBall", &Recorder::drawBall)
            .op("TouchUp", &Recorder::touchUp);
    }
    void levelUp(int track) { log.push_back("LevelUp " + std::to_string(track)); }
    void closeWindow(float delay) { log.push_back("CloseWindow " + std::to_string(delay).substr(0, 3)); }
    void press() { log.push_back("Press"); }
    void drawBall() { log.push_back("DrawBall"); }
    void touchUp() { log.push_back("TouchUp"); }

    std::vector<std::string> log;
};

// A second class with an operation of the same name, to tell which component a binding reaches.
class OtherRecorder : public ls::Behaviour<OtherRecorder> {
public:
    static constexpr const char* kTypeName = "OtherRecorder";
    static void describe(ls::TypeBuilder<OtherRecorder>& b) { b.op("LevelUp", &OtherRecorder::levelUp); }
    void levelUp(int track) { log.push_back("LevelUp " + std::to_string(track)); }

    std::vector<std::string> log;
};

inline json vec(ls::Vec2 v) { return json::array({v.x, v.y}); }

inline json rect(ls::Vec2 anchorMin, ls::Vec2 anchorMax, ls::Vec2 pivot, ls::Vec2 sizeDelta) {
    return {{"type", "RectTransform"},
            {"fields",
             {{"anchorMin", vec(anchorMin)},
              {"anchorMax", vec(anchorMax)},
              {"pivot", vec(pivot)},
              {"sizeDelta", vec(sizeDelta)}}}};
}
// Stretched over the parent.
inline json fill() { return rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}); }
// A fixed size with its lower-left corner at `pos` of a parent's lower-left corner.
inline json box(ls::Vec2 size) { return rect({0, 0}, {0, 0}, {0, 0}, size); }

// Lists of nodes and components are built element by element: what `json x = {j}` makes of a
// single json element differs between compilers (GCC an array of one, clang a copy of j).
inline json list(std::initializer_list<json> items) {
    json a = json::array();
    for (const json& item : items) a.push_back(item);
    return a;
}
inline json asList(json items) {
    if (items.is_null()) return json::array();
    if (items.is_object()) return list({std::move(items)});
    return items;
}

inline json node(const std::string& name, json components, json children = json::array(),
                 ls::Vec2 pos = {0, 0}) {
    json n = json::object();
    n["name"] = name;
    n["position"] = json::array({pos.x, pos.y, 0});
    n["components"] = asList(std::move(components));
    n["children"] = asList(std::move(children));
    return n;
}
inline json node(const std::string& name, std::initializer_list<json> components,
                 std::initializer_list<json> children = {}, ls::Vec2 pos = {0, 0}) {
    return node(name, list(components), list(children), pos);
}

inline json component(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}

class UiTest : public testing::Test {
protected:
    UiTest() {
        ls::Assets::of(host()).registry().add<Recorder>();
        ls::Assets::of(host()).registry().add<OtherRecorder>();
    }

    ls::Host& host() { return game.host(); }
    void load(std::initializer_list<json> nodes) { load(list(nodes)); }
    void load(json nodes) {
        json doc = json::object();
        doc["nodes"] = asList(std::move(nodes));
        host().scene().replaceWith("ui", ls::buildScene(doc, "ui-test", ls::Assets::of(host()).registry(),
                                                        ls::Assets::of(host()).resources()));
    }
    ls::Node* find(const std::string& path) { return game.find(path); }
    template <class T>
    T& get(const std::string& path) {
        ls::Node* n = find(path);
        T* c = n ? n->get<T>() : nullptr;
        if (!c) throw std::runtime_error("no " + std::string(T::kTypeName) + " at " + path);
        return *c;
    }

    testing_support::HeadlessGame game;
};

}  // namespace ui_test
