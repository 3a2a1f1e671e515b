#pragma once

#include <string_view>

namespace ls {

// The shapes a MeshRenderer can name; Unknown draws nothing. Scene data, read by the renderer and
// by whatever measures a mesh's extent.
enum class PrimitiveShape { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Quad, Unknown };
inline constexpr int kPrimitiveShapeCount = static_cast<int>(PrimitiveShape::Unknown);

PrimitiveShape primitiveShapeFromName(std::string_view name);

}  // namespace ls
