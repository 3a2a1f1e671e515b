#pragma once

#include <string_view>

#include "platform/core/Mesh.h"

namespace ls {

// The shapes a MeshRenderer can name; Unknown draws nothing.
enum class PrimitiveShape { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Quad, Unknown };
inline constexpr int kPrimitiveShapeCount = static_cast<int>(PrimitiveShape::Unknown);

PrimitiveShape primitiveShapeFromName(std::string_view name);

// Levels of detail of the round shapes (sphere, capsule, cylinder, cone): 0 is the full 32
// segments around, each further level half as many. The flat shapes have one level only.
inline constexpr int kDetailLevels = 3;
bool hasDetailLevels(PrimitiveShape shape);

// Built once per shape and level at start-up; the sizes follow MeshRenderer's description of
// each shape.
MeshData generatePrimitive(PrimitiveShape shape, int detail = 0);

}  // namespace ls
