/*
 * Turns the camera on its rig so that the ball stays within set zones of the screen, and adds a
 * short shake at launch. start() stores the authored pose. In update() the ball's direction in the
 * rig's frame and the edge angles of a zone give a range of allowed pitch and yaw: the soft range
 * steers an eased turn, and the hard range then clamps the result. Outside Common mode the
 * authored pose is put back once and the camera is left alone.
 */
#include "match/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "match/GameController.h"
#include "match/Player.h"
#include "platform/core/Camera.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

float degrees(float radians) { return radians * 180.0f / kPi; }
float radians(float degrees) { return degrees * kPi / 180.0f; }

// The ball has left the foot once it moves at all after the kick: before the launch it rests.
bool launched(const Player& ball) {
    // `speed` stays zero until the kick, and the threshold of 2 units per second keeps slight
    // movement of the resting ball from starting the shake.
    return ball.speed != 0 && ball.my_Rigibody && glm::length(ball.my_Rigibody->velocity()) > 2.0f;
}

}  // namespace

void CameraFraming::reflect(ls::FieldVisitor& f) {
    f("hardBottom", hard.bottom);
    f("hardTop", hard.top);
    f("hardSide", hard.side);
    f("softBottom", soft.bottom);
    f("softTop", soft.top);
    f("softSide", soft.side);
    f("settleSeconds", settleSeconds);
    f("shakeAmplitude", shakeAmplitude);
    f("shakeSeconds", shakeSeconds);
    f("shakeFrequency", shakeFrequency);
}

void CameraFraming::start() {
    basePosition_ = node()->localPosition();
    baseAngles_ = node()->localEulerAngles();
    // 350 becomes -10, which puts the authored angles on the same signed scale as the arctangents
    // that Allowed builds its ranges from.
    if (baseAngles_.x > 180) baseAngles_.x -= 360;
    if (baseAngles_.y > 180) baseAngles_.y -= 360;
    angles_ = ls::Vec2(baseAngles_.x, baseAngles_.y);
}

CameraFraming::ZoneEdges CameraFraming::Edges(const Zone& zone, float fieldOfView, float aspect) {
    // With a 60 degree field tanHalf is 0.577: a top of 0.73 gives 0.46 * 0.577, about 14.9
    // degrees, and a bottom of 0.12 gives about -23.7.
    const float tanHalf = std::tan(radians(fieldOfView) * 0.5f);
    return {degrees(std::atan((2 * zone.top - 1) * tanHalf)),
            degrees(std::atan((2 * zone.bottom - 1) * tanHalf)),
            degrees(std::atan((1 - 2 * zone.side) * tanHalf * aspect))};
}

CameraFraming::Range CameraFraming::Allowed(const ZoneEdges& edges, const ls::Vec3& toBall) {
    const float yaw = degrees(std::atan2(toBall.x, toBall.z));
    const float elevation = degrees(std::atan2(toBall.y, std::hypot(toBall.x, toBall.z)));
    // Pitched down by p, the camera sees a ball at elevation e at e + p above its axis.
    return {{edges.lower - elevation, yaw - edges.across}, {edges.upper - elevation, yaw + edges.across}};
}

CameraFraming::Range CameraFraming::Allowed(const Zone& zone, const ls::Vec3& toBall, float fieldOfView,
                                            float aspect) {
    return Allowed(Edges(zone, fieldOfView, aspect), toBall);
}

const CameraFraming::ZoneEdges& CameraFraming::KnownEdges::of(const Zone& z, float fov, float a) {
    // Compared bit for bit, so an edge is never one worked out from other numbers.
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // The starting values of -1 match neither default zone, so the first call works the edges out.
    if (!same(z.bottom, zone.bottom) || !same(z.top, zone.top) || !same(z.side, zone.side) ||
        !same(fov, fieldOfView) || !same(a, aspect)) {
        zone = z;
        fieldOfView = fov;
        aspect = a;
        edges = Edges(z, fov, a);
    }
    return edges;
}

void CameraFraming::update() {
    // The penalty view is the animation's: it owns the camera's pose from the set-up on, and
    // starts from the authored pose, with no turn of ours left in the angles it does not move.
    if (GameController::instance && GameController::instance->gameMode != GameMode::Common) {
        if (!steppedAside_) {
            // Done once, because repeating it would overwrite the animation's pose on later
            // frames.
            steppedAside_ = true;
            node()->setLocalPosition(basePosition_);
            node()->setLocalRotation(ls::quatFromEuler(baseAngles_));
        }
        return;
    }
    Player* ball = Player::instance.get();
    ls::Node* rig = node()->parent();
    ls::Camera* camera = node()->get<ls::Camera>();

    ls::Vec3 shake(0);
    if (ball && !launched_ && launched(*ball)) launched_ = true;
    if (launched_ && sinceLaunch_ < shakeSeconds) {
        sinceLaunch_ += time().unscaledDeltaTime();
        // The fade is squared: halfway through shakeSeconds `left` is 0.5 and the amplitude is
        // down to a quarter, 0.03 units for 0.12.
        const float left = std::max(0.0f, 1 - sinceLaunch_ / shakeSeconds);
        const float phase = 2 * kPi * shakeFrequency * sinceLaunch_;
        shake = ls::Vec3(std::sin(phase), std::sin(phase * 1.37f + 1.1f), 0) * (shakeAmplitude * left * left);
    }

    const ls::Vec2 base(baseAngles_.x, baseAngles_.y);
    if (ball && rig && camera) {
        const ls::Quat rigRotation = rig->rotation();
        // The eye is taken from the unshaken base position, so the shake does not feed back into
        // the framing.
        const ls::Vec3 eye = rig->position() + rigRotation * basePosition_;
        const ls::Vec3 toBall = glm::inverse(rigRotation) * (ball->node()->position() - eye);
        const ls::Screen& screen = host().screen();
        const float aspect =
            static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
        // A base pose already inside the soft range comes back unchanged, so the camera returns to
        // it when no turn is needed.
        const ls::Vec2 comfortable =
            Allowed(softEdges_.of(soft, camera->fieldOfView, aspect), toBall).clamp(base);
        // Independent of the frame rate: after settleSeconds about 63% of the gap is closed.
        const float ease = 1 - std::exp(-time().unscaledDeltaTime() / std::max(1e-3f, settleSeconds));
        angles_ += (comfortable - angles_) * ease;
        // Must follow the easing, since the eased angle may still lag outside the hard range.
        angles_ = Allowed(hardEdges_.of(hard, camera->fieldOfView, aspect), toBall).clamp(angles_);
    } else {
        angles_ = base;
    }
    const ls::Quat rotation = ls::quatFromEuler(ls::Vec3(angles_.x, angles_.y, baseAngles_.z));
    node()->setLocalRotation(rotation);
    node()->setLocalPosition(basePosition_ + rotation * shake);
}

}  // namespace game
