/*
 * Pushes the bird by 2 up and 2 along z if it has a Rigidbody, and schedules its removal either
 * way.
 */
#include "course/BirdFly.h"

#include "platform/physics/Rigidbody.h"

namespace game {

void BirdFly::describe(ls::TypeBuilder<BirdFly>& b) { b.op("DestroyBird", &BirdFly::DestroyBird); }

void BirdFly::start() {
    if (auto* body = node()->get<ls::Rigidbody>()) body->addVelocityChange(ls::Vec3(0, 2, 2));
    invoke("DestroyBird", 2.0);
}

void BirdFly::DestroyBird() { node()->destroy(); }

}  // namespace game
