#pragma once

// The store on the real main scene: its window component, the grids' parts and the models it
// puts on the pitch.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "course/ResManager.h"
#include "match/GameController.h"
#include "match/Player.h"
#include "platform/assets/Assets.h"
#include "platform/core/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "progress/MainSceneFixture.h"
#include "store/UIStoreWindow.h"

namespace store_test {

// The names and colours of a model's parts, depth first: what tells two models apart.
inline std::string signature(const ls::Node& n) {
    std::string s = n.name();
    if (auto* mesh = n.get<ls::MeshRenderer>())
        s += "(" + std::to_string(mesh->color.x) + "," + std::to_string(mesh->color.y) + ")";
    s += "[";
    for (auto& c : n.children()) s += signature(*c) + ";";
    return s + "]";
}

class Store : public progress_test::MainScene {
protected:
    // A main scene whose simulated viewer watches every advertisement, which load quickly.
    testing_support::HeadlessGame& makeWatching() {
        testing_support::HeadlessOptions o;
        o.settings.adNetwork.loadDelaySeconds = 0.5;
        o.settings.adNetwork.showSeconds = 1.0;
        o.settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
        game_ = std::make_unique<testing_support::HeadlessGame>(o);
        return *game_;
    }

    game::UIStoreWindow& store() { return window<game::UIStoreWindow>("ImgStoreWindow"); }
    std::string item(const char* kind, int i, const std::string& part = "") {
        const int page = i / 6;
        return std::string("ImgStoreWindow/Img") + kind + "/ImgGrid/Page" + std::to_string(page) + "/Item" +
               std::to_string(i) + (part.empty() ? "" : "/" + part);
    }
    bool click(const std::string& path) {
        ls::Node* n = node(path);
        auto* b = n ? n->get<ls::Button>() : nullptr;
        return b && b->click();
    }
    // The model on the pitch: the ball's "Ball" and the kicker's "Role".
    ls::Node* ballModel() { return game::Player::instance->node()->find("Ball"); }
    ls::Node* roleModel() { return game::GameController::instance->node()->find("Role"); }
    std::string ballTemplate(int i) {
        return signature(
            *game::ResManager::ballMode(ls::Assets::of(game().host()).resources())[static_cast<size_t>(i)]);
    }
    std::string roleTemplate(int i) {
        return signature(
            *game::ResManager::roleMode(ls::Assets::of(game().host()).resources())[static_cast<size_t>(i)]);
    }
    bool showsBall(int i) { return ballModel() && signature(*ballModel()) == ballTemplate(i); }
    bool showsRole(int i) { return roleModel() && signature(*roleModel()) == roleTemplate(i); }
};

}  // namespace store_test
