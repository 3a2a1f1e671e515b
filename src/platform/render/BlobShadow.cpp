#include "platform/render/BlobShadow.h"

#include <algorithm>

#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls {

namespace {

bool within(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

}  // namespace

std::optional<BlobShadow::Placement> BlobShadow::atHeight(float height) const {
    const float fade = std::max(fadeHeight, 1e-3f);
    const float t = std::clamp(height / fade, 0.0f, 1.0f);
    if (t >= 1.0f) return std::nullopt;
    Placement p;
    // Wider light around a higher object makes a smaller, paler shadow.
    p.radius = radius * (1.0f - 0.5f * t);
    p.opacity = std::clamp(opacity, 0.0f, 1.0f) * (1.0f - t);
    return p;
}

std::optional<BlobShadow::Placement> BlobShadow::placement() const {
    const auto* world = service<PhysicsWorld>();
    if (!world || !isActiveAndEnabled()) return std::nullopt;
    // From a little above the node, so a node standing right on the ground still finds it.
    constexpr float kLift = 0.5f;
    const Vec3 from = node()->position() + Vec3(0, kLift, 0);
    for (const PhysicsWorld::RayHit& hit : world->raycastAll(from, Vec3(0, -1, 0), maxDistance + kLift)) {
        if (hit.collider && hit.collider->isTrigger) continue;
        if (within(hit.node, node())) continue;
        auto p = atHeight(std::max(hit.distance - kLift, 0.0f));
        if (!p) return std::nullopt;
        p->point = hit.point;
        p->normal = hit.normal;
        return p;
    }
    return std::nullopt;
}

}  // namespace ls
