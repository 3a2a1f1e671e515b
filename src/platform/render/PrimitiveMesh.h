#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PrimitiveShape.h"

namespace ls {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles with outward normals. Seen from outside, each triangle runs counter-clockwise on the
// screen once the left-handed world is projected (the winding OpenGL treats as front-facing).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// Levels of detail of the round shapes (sphere, capsule, cylinder, cone): 0 is the full 32
// segments around, each further level half as many. The flat shapes have one level only.
inline constexpr int kDetailLevels = 3;
bool hasDetailLevels(PrimitiveShape shape);

// Built once per shape and level at start-up; the sizes follow MeshRenderer's description of
// each shape.
MeshData generatePrimitive(PrimitiveShape shape, int detail = 0);

}  // namespace ls
