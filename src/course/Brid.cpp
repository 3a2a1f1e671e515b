/*
 * Creates flocks, staggers their wing beats and moves them toward lower z until the ball has left
 * them behind. start launches one sequence for each bird, which waits its own random time and then
 * enables the Animator.
 */
#include "course/Brid.h"

#include "match/Player.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"

namespace game {

Brid* Brid::CreateBrid(ls::Host& host, const ls::Vec3& pos) {
    const ls::Node* templ = ls::Assets::of(host).resources().loadTemplate("Brid");
    if (!templ) return nullptr;
    ls::Node* flock = host.scene().instantiate(*templ, pos, templ->localRotation());
    return flock->get<Brid>();
}

void Brid::start() {
    ls::Node* birds = node()->child(0);
    if (!birds) return;
    for (int i = 0; i < birds->childCount(); ++i)
        startSequence(WakeBird(birds->child(i), random().range(0, 1000)));
}

ls::Sequence Brid::WakeBird(ls::Ref<ls::Node> bird, int delayMs) {
    // Dividing by 1000.0 keeps the fraction: 250 ms waits 0.25 s, where integer division would
    // give 0.
    co_await ls::waitSeconds(delayMs / 1000.0);
    // The ball may have taken the bird meanwhile.
    if (!bird) co_return;
    if (auto* animator = bird->get<ls::Animator>()) animator->setEnabled(true);
}

void Brid::update() {
    node()->translate(ls::Vec3(0, 0, -kSpeed * time().deltaTime()));
    // With the ball at z 900, a flock at 700 stays and one at 699 goes.
    if (Player::instance && Player::instance->node()->position().z - node()->position().z > kBehindLimit)
        node()->destroy();
}

}  // namespace game
