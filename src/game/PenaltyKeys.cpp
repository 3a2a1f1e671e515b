#include "game/PenaltyKeys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "match/CameraController.h"
#include "match/GameController.h"
#include "match/Obstacle.h"
#include "match/Player.h"
#include "platform/core/Camera.h"
#include "progress/PenaltyStage.h"
#include "progress/UIController.h"
#include "progress/UIGameWindow.h"

namespace game {

namespace {

// A resting stick reads a little off centre; past this tilt it counts as a press to its side.
constexpr int kStickPress = 16000;
// Where a side shot goes: this far from the goal's middle (inside the posts, 3.64 out) and
// this high; a shot at the middle goes over the keeper's reach of a standing save.
constexpr float kSideAcross = 2.3f, kSideHeight = 1.0f, kMiddleHeight = 1.7f;
// A curled stroke bows out past its end by this share of the screen's width.
constexpr float kCurlBow = 0.4f;
// The stroke starts where a thumb would: the screen's middle, below the ball.
constexpr float kStartHeight = 0.18f;

PenaltyStage* stage() {
    UIController* ui = UIController::instance.get();
    UIGameWindow* hud = ui ? ui->uiGameWindow() : nullptr;
    ls::Node* n = hud ? hud->node()->find("Penalty") : nullptr;
    return n ? n->get<PenaltyStage>() : nullptr;
}

int sideOf(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) switch (e.key.keysym.sym) {
            case SDLK_LEFT:
            case SDLK_a:
                return -1;
            case SDLK_RIGHT:
            case SDLK_d:
                return 1;
            default:
                return 0;
        }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return -1;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return 1;
            default:
                return 0;
        }
    return 0;
}

bool shoots(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) switch (e.key.keysym.sym) {
            case SDLK_UP:
            case SDLK_w:
            case SDLK_SPACE:
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                return !(e.key.keysym.mod & KMOD_ALT);
            default:
                return false;
        }
    return e.type == SDL_CONTROLLERBUTTONDOWN &&
           (e.cbutton.button == SDL_CONTROLLER_BUTTON_A || e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP);
}

}  // namespace

bool PenaltyKeys::aiming() {
    const PenaltyStage* s = stage();
    return s && (s->phase() == PenaltyStage::Phase::SetUp || s->phase() == PenaltyStage::Phase::Draw);
}

std::vector<ls::Vec2> PenaltyKeys::strokeFor(int aim, ls::Host& host) {
    Player* ball = Player::instance.get();
    ls::Node* rig = CameraController::instance ? CameraController::instance->node() : nullptr;
    ls::Node* cameraNode = host.scene().find("Camera");
    ls::Camera* camera = cameraNode ? cameraNode->get<ls::Camera>() : nullptr;
    if (!ball || !rig || !camera || !ball->my_Obstacle) return {};
    const ls::Screen& screen = host.screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // The goal line's middle: the keeper stands 2 in front of it.
    ls::Vec3 line = ball->my_Obstacle->node()->position() + rig->forward() * 2.0f;
    line.y = 0;
    const float side = static_cast<float>((aim > 0) - (aim < 0));
    const ls::Vec3 target =
        line + rig->right() * (side * kSideAcross) + ls::Vec3(0, aim == 0 ? kMiddleHeight : kSideHeight, 0);
    const ls::Vec3 end3 = camera->worldToScreenPoint(target, screen);
    // The middle exactly, as the design halves the width: a straight stroke then has no curl.
    const ls::Vec2 start(static_cast<float>(screen.width / 2), h * kStartHeight);
    const ls::Vec2 end(std::clamp(end3.x, 1.0f, w - 2.0f), std::clamp(end3.y, 1.0f, h - 2.0f));
    const float bow = std::abs(aim) == kMaxAim ? side * kCurlBow * w : 0.0f;
    std::vector<ls::Vec2> points;
    points.reserve(kStrokeSteps + 1);
    for (int k = 0; k <= kStrokeSteps; ++k) {
        const float s = static_cast<float>(k) / kStrokeSteps;
        // A finger stays on the glass.
        ls::Vec2 p = start + (end - start) * s + ls::Vec2(bow * 4.0f * s * (1.0f - s), 0);
        p.x = std::clamp(p.x, 1.0f, w - 2.0f);
        points.push_back(p);
    }
    return points;
}

void PenaltyKeys::step(int side, ls::Host& host) {
    aim_ = std::clamp(aim_ + side, -kMaxAim, kMaxAim);
    if (PenaltyStage* s = stage()) s->showAim(strokeFor(aim_, host));
}

void PenaltyKeys::shoot(ls::Host& host) {
    const Player* ball = Player::instance.get();
    const PenaltyStage* s = stage();
    // Only once the drawing is allowed, and one stroke at a time.
    if (!ball || !ball->gameOver || ball->uiTrail || !s || s->phase() != PenaltyStage::Phase::Draw) return;
    if (!stroke_.empty()) return;
    stroke_ = strokeFor(aim_, host);
    next_ = 0;
}

bool PenaltyKeys::handleEvent(const SDL_Event& e, ls::Host& host) {
    if (!aiming()) {
        // The next penalty starts from the middle again.
        aim_ = 0;
        stickSide_ = 0;
        return false;
    }
    if (e.type == SDL_KEYDOWN && e.key.repeat) return sideOf(e) != 0 || shoots(e);
    if (e.type == SDL_CONTROLLERAXISMOTION) {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return false;
        const int side = e.caxis.value <= -kStickPress ? -1 : e.caxis.value >= kStickPress ? 1 : 0;
        if (side != 0 && side != stickSide_) step(side, host);
        stickSide_ = side;
        return true;
    }
    if (const int side = sideOf(e)) {
        step(side, host);
        return true;
    }
    if (shoots(e)) {
        shoot(host);
        return true;
    }
    return false;
}

std::vector<PenaltyKeys::Touch> PenaltyKeys::frameTouches() {
    std::vector<Touch> out;
    if (stroke_.empty()) return out;
    if (next_ == 0) {
        out.push_back({Touch::Down, stroke_.front()});
    } else if (next_ < stroke_.size()) {
        out.push_back({Touch::Move, stroke_[next_]});
    } else {
        out.push_back({Touch::Up, stroke_.back()});
        stroke_.clear();
        next_ = 0;
        return out;
    }
    ++next_;
    return out;
}

}  // namespace game
