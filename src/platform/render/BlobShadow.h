#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// A soft dark disc on the ground under its node, so the eye can tell how high a ball flies and
// where it will land. The ground is the first solid collider straight below the node (triggers and
// the node's own colliders do not count); the disc lies on it, shrinks and fades as the node
// rises, and is gone at "fadeHeight" metres. Scene fields: "radius" (metres, on the ground),
// "opacity" (0..1, on the ground), "fadeHeight" (metres), "maxDistance" (how far below to look).
// Only the node's position counts: a rolling ball's turns do not turn its shadow.
class BlobShadow : public Behaviour<BlobShadow> {
public:
    static constexpr const char* kTypeName = "BlobShadow";
    static constexpr bool kCopiedByFields = true;

    float radius = 0.5f;
    float opacity = 0.45f;
    float fadeHeight = 10.0f;
    float maxDistance = 60.0f;

    void reflect(FieldVisitor& f) override {
        f("radius", radius);
        f("opacity", opacity);
        f("fadeHeight", fadeHeight);
        f("maxDistance", maxDistance);
    }

    // Where the disc lies this frame; none with no ground below, or above the fade height.
    struct Placement {
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
        float radius = 0;
        float opacity = 0;
    };
    std::optional<Placement> placement() const;
    // The disc at a height above the ground (metres), with the fields' law; none at or above the
    // fade height.
    std::optional<Placement> atHeight(float height) const;
};

}  // namespace ls
