#pragma once

#include "platform/core/Core.h"

namespace game {

// Sits on the rig's child "Camera" and keeps the ball in the play area while the rig's lazy
// follow catches up: the camera keeps the place the rig gives it and only turns. It eases
// towards the smallest turn that brings the ball into a comfortable middle zone, and never
// lets it out of the play area however fast the ball goes. It also shakes the camera for a
// moment when the ball leaves the foot. It never moves the rig, and in the penalty kick it
// leaves the camera to the penalty view's animation.
class CameraFraming : public ls::Behaviour<CameraFraming> {
public:
    static constexpr const char* kTypeName = "CameraFraming";

    // A zone of the screen, in fractions of its height from the bottom and of its width in
    // from either side.
    struct Zone {
        float bottom, top, side;
    };
    // The ball never leaves the hard zone: the area between the HUD's bar and the
    // advertisement strip, with a margin. The camera eases the ball into the soft zone within
    // about `settleSeconds`.
    Zone hard{0.12f, 0.73f, 0.06f};
    Zone soft{0.3f, 0.62f, 0.3f};
    float settleSeconds = 0.35f;
    // The kick's shake: offsets of the camera in its own plane, in world units, decaying to
    // nothing over `shakeSeconds` of real time (the Superb slow motion does not stretch it).
    float shakeAmplitude = 0.12f;
    float shakeSeconds = 0.45f;
    float shakeFrequency = 18.0f;

    void reflect(ls::FieldVisitor& f) override;
    void start() override;
    void update() override;

    // The camera angles (x: pitch down, y: yaw right, degrees in the rig's frame) that keep a
    // ball seen in direction `toBall` from the camera inside `zone`, for a camera of vertical
    // field `fieldOfView` on a screen of `aspect`: from `min` to `max` on each axis.
    struct Range {
        ls::Vec2 min, max;
        ls::Vec2 clamp(ls::Vec2 v) const { return glm::clamp(v, min, max); }
    };
    static Range Allowed(const Zone& zone, const ls::Vec3& toBall, float fieldOfView, float aspect);

    // The angles off the view's axis at which a zone ends, for one field of view and aspect.
    struct ZoneEdges {
        float upper, lower, across;
    };
    static ZoneEdges Edges(const Zone& zone, float fieldOfView, float aspect);
    static Range Allowed(const ZoneEdges& edges, const ls::Vec3& toBall);

private:
    // The edges of one zone, worked out again only when the zone, the field of view or the
    // screen changed: every frame asks for both.
    struct KnownEdges {
        Zone zone{-1, -1, -1};
        float fieldOfView = -1, aspect = -1;
        ZoneEdges edges{};
        const ZoneEdges& of(const Zone& z, float fov, float a);
    };
    KnownEdges softEdges_, hardEdges_;

    ls::Vec3 basePosition_{0};
    ls::Vec3 baseAngles_{0};
    // Pitch and yaw now, eased.
    ls::Vec2 angles_{0};
    bool launched_ = false;
    bool steppedAside_ = false;
    float sinceLaunch_ = 0;
};

}  // namespace game
