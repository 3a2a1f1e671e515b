#pragma once

#include "platform/core/Core.h"

namespace game {

// The camera rig: follows the ball at a rate that builds up. Carries the scene camera as its
// child "Camera" and the penalty shot area as its child "ShootCollider".
class CameraController : public ls::Behaviour<CameraController> {
public:
    static constexpr const char* kTypeName = "CameraController";

    static ls::Ref<CameraController> instance;

    // Follow rate in 1/s; grows while below 30.
    float speed = 0.1f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
