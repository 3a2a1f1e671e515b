#include "game/Autoplay.h"

#include <cstdio>

#include "match/GameController.h"
#include "match/Player.h"
#include "progress/UIController.h"

namespace game {

namespace {

std::string ratingShown(ls::Scene& scene) {
    ls::Node* banner = scene.findPath("UIRoot/ImgGameWindow/ImgUp/ImgExcitation");
    if (!banner || !banner->activeSelf()) return "none";
    static const std::pair<const char*, const char*> kNames[] = {
        {"ImgSvperb", "Superb"}, {"ImgPerfect", "Perfect"}, {"ImgImpressive", "Impressive"}};
    for (auto& [node, name] : kNames)
        if (ls::Node* n = banner->find(node); n && n->activeSelf()) return name;
    return "none";
}

}  // namespace

Autoplay::Autoplay(ls::Host& host, ls::ScriptedInput& input, uint64_t seed, double frameTime)
    : host_(host), input_(input), random_(seed * 2654435761u + 17u), frameTime_(frameTime) {}

void Autoplay::frame() { host_.frame(frameTime_); }

void Autoplay::tap() {
    const ls::Screen& screen = host_.screen();
    input_.press({screen.width * 0.5f, screen.height * 0.4f});
    input_.nextFrame();
    input_.release();
    frame();
    frame();
    // The play area's touch surface reports the lift of the finger.
    if (Player::instance) Player::instance->TouchUp();
}

RunResult Autoplay::playRun() {
    RunResult result;
    // Let the scene start, then wait a random part of the arrow's sweep before kicking.
    frame();
    const int waitFrames = random_.range(0, static_cast<int>(2.0 / frameTime_) + 1);
    for (int i = 0; i < waitFrames; ++i) frame();
    if (!Player::instance || !GameController::instance) return result;
    Player::instance->Kick();
    const double kickedAt = host_.time().time();
    // The finger that pressed start is lifted: that arms the tap boost for the rest of the run.
    tap();
    result.rating = ratingShown(host_.scene());

    bool tappedThisDescent = false;
    while (host_.time().time() - kickedAt < kRunLimit) {
        GameController* gc = GameController::instance.get();
        Player* ball = Player::instance.get();
        if (!gc || !ball) break;
        if (gc->ieGameOver && !host_.scheduler().running(gc->ieGameOver)) {
            result.finished = true;
            break;
        }
        // Tap on some of the ball's descents, close to the ground, so the boost meets a bounce.
        const ls::Vec3 p = ball->node()->position();
        const float vy = ball->my_Rigibody ? ball->my_Rigibody->velocity().y : 0.0f;
        if (vy > 0.5f) tappedThisDescent = false;
        if (!gc->isGameOver && !tappedThisDescent && vy < -1.0f && p.y < 3.0f) {
            tappedThisDescent = true;
            if (random_.range(0, 3) != 0) {
                tap();
                continue;
            }
        }
        frame();
    }
    result.gameSeconds = host_.time().time() - kickedAt;
    if (UIController::instance) result.distanceFt = UIController::instance->dirM();
    return result;
}

void Autoplay::reload() {
    host_.scene().requestLoad("0");
    frame();
}

std::string Autoplay::format(int index, const RunResult& r) {
    char line[160];
    std::snprintf(line, sizeof line, "run %d: %s, %d ft, %.1f s%s", index, r.rating.c_str(),
                  static_cast<int>(r.distanceFt), r.gameSeconds, r.finished ? "" : " (cut off)");
    return line;
}

}  // namespace game
