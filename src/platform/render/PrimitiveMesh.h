#pragma once

#include "platform/core/Mesh.h"
#include "platform/core/PrimitiveShape.h"

namespace ls {

// Levels of detail of the round shapes (sphere, capsule, cylinder, cone): 0 is the full 32
// segments around, each further level half as many. The flat shapes have one level only.
inline constexpr int kDetailLevels = 3;
bool hasDetailLevels(PrimitiveShape shape);

// Built once per shape and level at start-up; the sizes follow MeshRenderer's description of
// each shape.
MeshData generatePrimitive(PrimitiveShape shape, int detail = 0);

}  // namespace ls
