/*
 * Builds the goalkeeper from a template and turns a shot's curl and target height into an animator
 * trigger. A curl strictly between -1 and 1 gives "Middle" at whatever height.
 */
#include "match/Obstacle.h"

#include "match/Player.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"

namespace game {

Obstacle* Obstacle::CreateObstacle(ls::Host& host, const ls::Node& tf) {
    const ls::Node* templ = ls::Assets::of(host).resources().loadTemplate("Obstacle");
    if (!templ) return nullptr;
    const ls::Vec3 q = tf.position() + tf.forward() * 2.0f;
    ls::Node* keeper = host.scene().instantiate(*templ, ls::Vec3(q.x, 0.25f, q.z), templ->localRotation());
    // Without a ball the keeper keeps the template's rotation.
    if (Player::instance) keeper->lookAt(Player::instance->node()->position());
    return keeper->add<Obstacle>();
}

const char* Obstacle::DiveFor(float lr, float hight) {
    const bool low = hight < 1.6f;
    if (lr >= 1.0f) return low ? "LeftUp" : "LeftDown";
    if (lr <= -1.0f) return low ? "RightUp" : "RightDown";
    return "Middle";
}

void Obstacle::Swoop(float lr, float hight) {
    // A keeper without an animator simply stands still.
    if (auto* animator = node()->get<ls::Animator>()) animator->setTrigger(DiveFor(lr, hight));
}

}  // namespace game
