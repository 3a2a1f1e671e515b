/*
 * Turns a shape name into its enum value by exact, case-sensitive comparison, one name after
 * another.
 */
#include "platform/core/PrimitiveShape.h"

namespace ls {

PrimitiveShape primitiveShapeFromName(std::string_view name) {
    if (name == "cube") return PrimitiveShape::Cube;
    if (name == "sphere") return PrimitiveShape::Sphere;
    if (name == "cylinder") return PrimitiveShape::Cylinder;
    if (name == "cone") return PrimitiveShape::Cone;
    if (name == "capsule") return PrimitiveShape::Capsule;
    if (name == "plane") return PrimitiveShape::Plane;
    if (name == "quad") return PrimitiveShape::Quad;
    // Names that match nothing end here: "Cube" with a capital, or an empty name.
    return PrimitiveShape::Unknown;
}

}  // namespace ls
