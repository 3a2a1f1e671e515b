#include "progress/PenaltyStage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "match/AudioController.h"
#include "match/GameController.h"
#include "match/Obstacle.h"
#include "match/Player.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UIController.h"
#include "progress/UIGameWindow.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

// Drawing is allowed this long after the set-up (the delayed call "ReStart").
constexpr float kSetUpSeconds = 4.0f;
// After a flight that has not scored, how long a goal may still come (the ball rolling on into
// the net) before the shot is called saved or missed.
constexpr float kVerdictSeconds = 1.0f;
// A ball that came this close to the keeper's middle was stopped by the keeper.
constexpr float kSavedWithin = 1.6f;
// One trace of the ghost stroke, and the pause before the next.
constexpr float kTraceSeconds = 1.3f;
constexpr float kTracePause = 0.4f;
// Once the keys have aimed, the key that shoots.
constexpr const char* kAimedHint = "PRESS SPACE OR A TO SHOOT!";

}  // namespace

void PenaltyStage::show(const char* path, bool on) {
    if (ls::Node* n = node()->find(path))
        if (n->activeSelf() != on) n->setActive(on);
}

void PenaltyStage::enter(Phase p) {
    phase_ = p;
    elapsed_ = 0;
    show("ImgTitle", p == Phase::SetUp || p == Phase::Draw);
    show("TxtHint", p == Phase::SetUp || p == Phase::Draw);
    show("ImgGuide", p == Phase::SetUp || p == Phase::Draw);
    show("TxtCount", false);
    shownCount_ = -1;
    if (ls::Node* hint = node()->find("TxtHint"))
        if (auto* t = hint->get<ls::Text>())
            t->setText(p != Phase::Draw ? "Get ready: draw your shot at the goal"
                       : aim_.empty()   ? "DRAW TO SHOOT!"
                                        : kAimedHint);
}

ls::Vec2 PenaltyStage::ghostAt(float t) const {
    if (aim_.size() >= 2) {
        const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(aim_.size() - 1);
        const size_t i = std::min(static_cast<size_t>(at), aim_.size() - 2);
        const float f = at - static_cast<float>(i);
        return aim_[i] + (aim_[i + 1] - aim_[i]) * f;
    }
    // The same bow as the dots of "ImgGuide" are authored on: a quadratic from the bottom centre
    // out to the right and back to the goal, in shares of the guide's rect.
    return {(1 - t) * (1 - t) * 0.5f + 2 * t * (1 - t) * 0.68f + t * t * 0.5f, t};
}

void PenaltyStage::showAim(std::vector<ls::Vec2> stroke) {
    ls::Node* guide = node()->find("ImgGuide");
    if (!guide || stroke.size() < 2) return;
    const ls::Rect r = ls::frameOf(*guide).bounds();
    if (r.size.x <= 0 || r.size.y <= 0) return;
    for (ls::Vec2& p : stroke) p = (p - r.min) / r.size;
    aim_ = std::move(stroke);
    layGhost();
    if (phase_ == Phase::Draw)
        if (ls::Node* hint = node()->find("TxtHint"))
            if (auto* t = hint->get<ls::Text>()) t->setText(kAimedHint);
}

// The dots of the ghost stroke along it, each keeping its size.
void PenaltyStage::layGhost() {
    ls::Node* guide = node()->find("ImgGuide");
    if (!guide) return;
    for (int k = 0; k < 10; ++k) {
        ls::Node* dot = guide->find("Dot" + std::to_string(k));
        auto* rect = dot ? dot->get<ls::RectTransform>() : nullptr;
        if (!rect) continue;
        const ls::Vec2 half = (rect->anchorMax() - rect->anchorMin()) * 0.5f;
        const ls::Vec2 at = ghostAt(static_cast<float>(k) / 9);
        rect->setAnchorMin(at - half);
        rect->setAnchorMax(at + half);
    }
}

// The hand runs along the ghost stroke, from the ball up to the goal, and starts again.
void PenaltyStage::traceGhost() {
    ls::Node* hand = node()->find("ImgGuide/ImgHand");
    if (!hand) return;
    auto* rect = hand->get<ls::RectTransform>();
    if (!rect) return;
    const float t = std::min(std::fmod(elapsed_, kTraceSeconds + kTracePause) / kTraceSeconds, 1.0f);
    const ls::Vec2 at = ghostAt(t);
    const float x = at.x, y = at.y;
    const ls::Vec2 size = rect->anchorMax() - rect->anchorMin();
    // The hand's fingertip, at the top of its picture, is on the line.
    rect->setAnchorMin({x - size.x * 0.35f, y - size.y});
    rect->setAnchorMax({x + size.x * 0.65f, y});
}

void PenaltyStage::update() {
    Player* player = Player::instance.get();
    GameController* run = GameController::instance.get();
    UIController* progress = UIController::instance.get();
    const bool penalty = player && run && run->gameMode == GameMode::Penaltykick;
    if (progress) keptFeet_ = std::max(keptFeet_, progress->dirM());
    if (!penalty) {
        if (phase_ != Phase::Off) enter(Phase::Off);
        return;
    }
    if (phase_ == Phase::Off) {
        enter(Phase::SetUp);
        // The distance at the top keeps the farthest the run went.
        if (UIGameWindow* hud = progress ? progress->uiGameWindow() : nullptr)
            if (ls::Node* figure = hud->node()->find("ImgUp/Txt")) {
                figure->setActive(false);
                if (ls::Node* kept = hud->node()->find("ImgUp/TxtKept")) kept->setActive(true);
            }
    }
    elapsed_ += time().deltaTime();
    if (progress)
        if (UIGameWindow* hud = progress->uiGameWindow())
            if (ls::Node* kept = hud->node()->find("ImgUp/TxtKept"))
                if (auto* t = kept->get<ls::Text>()) t->setText(window::feet(keptFeet_));

    switch (phase_) {
        case Phase::SetUp: {
            traceGhost();
            // The last three seconds are counted down, each number popping in.
            const int count = static_cast<int>(std::ceil(kSetUpSeconds - elapsed_));
            if (count != shownCount_ && count >= 1 && count <= 3) {
                shownCount_ = count;
                show("TxtCount", false);
                if (ls::Node* n = node()->find("TxtCount"))
                    if (auto* t = n->get<ls::Text>()) t->setText(std::to_string(count));
                show("TxtCount", true);
            }
            if (player->gameOver) enter(Phase::Draw);
            break;
        }
        case Phase::Draw:
            // The finger draws its own line: the ghost makes way.
            show("ImgGuide", !player->uiTrail);
            traceGhost();
            // The release ends the drawing.
            if (!player->gameOver) {
                enter(Phase::Shot);
                flying_ = false;
                nearestKeeper_ = 1e9f;
            }
            break;
        case Phase::Shot: {
            if (player->ieShoot) flying_ = true;
            if (player->my_Obstacle)
                if (ls::Node* keeper = player->my_Obstacle->node()->find("Keeper"))
                    nearestKeeper_ = std::min(nearestKeeper_,
                                              glm::distance(keeper->position(), player->node()->position()));
            const char* verdict = nullptr;
            if (player->goldTimes == 3) {
                verdict = "ImgGoal";
            } else if ((flying_ && !player->ieShoot) || run->isGameOver) {
                // Past the flight, a goal can still roll in for a moment.
                if (elapsed_ >= kVerdictSeconds || run->isGameOver)
                    verdict = nearestKeeper_ <= kSavedWithin ? "ImgSaved" : "ImgMissed";
            } else {
                elapsed_ = 0;
            }
            if (verdict) {
                show(verdict, true);
                // The goal's own cheer plays at the net; a save or a miss gets the thud.
                if (player->goldTimes != 3)
                    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->down);
                enter(Phase::Over);
            }
            break;
        }
        case Phase::Over:
            // A ball that rolls on into the net after all is a goal.
            if (player->goldTimes == 3 && !node()->find("ImgGoal")->activeSelf()) {
                show("ImgSaved", false);
                show("ImgMissed", false);
                show("ImgGoal", true);
            }
            break;
        case Phase::Off:
            break;
    }
}

}  // namespace game
