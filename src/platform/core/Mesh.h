#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace ls {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    // Multiplies the mesh renderer's colour: white on the primitive shapes, the painted colour of
    // each face on a model.
    Vec4 color{1, 1, 1, 1};
};

// Triangles with outward normals. Seen from outside, each triangle runs counter-clockwise on the
// screen once the left-handed world is projected (the winding OpenGL treats as front-facing).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

}  // namespace ls
