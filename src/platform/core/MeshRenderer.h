#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PrimitiveShape.h"

namespace ls {

// Draws one primitive shape on its node, scaled by the node's scale. Shapes, all centred on the
// node and of unit size: "cube" (1 x 1 x 1), "sphere" (diameter 1), "cylinder" and "cone"
// (diameter 1, height 1 along y), "capsule" (diameter 1, height 2 along y), "plane" (1 x 1 in x
// and z, facing +y), "quad" (1 x 1 in x and y, facing -z). A renderer that names a `model`
// draws that model's meshes instead, painted with their own colours times `color`: every mesh as
// the model places it, or with `part` the mesh of that one part of the model in the node's own
// frame (a figure's limb on the node of its joint).
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static constexpr bool kCopiedByFields = true;

    std::string mesh = "cube";
    Vec4 color{1, 1, 1, 1};
    // Optional sprite resource path ("UI/..."), drawn as the shape's texture.
    std::string sprite;
    // A model's resource path ("Models/Tree"), and the part of it drawn here ("" for all).
    std::string model;
    std::string part;
    // Lit by the sun and ambient light unless unlit.
    bool unlit = false;

    // The shape `mesh` names, looked up again only when the name changes.
    PrimitiveShape shape() const {
        if (mesh != shapeName_) {
            shapeName_ = mesh;
            shape_ = primitiveShapeFromName(mesh);
        }
        return shape_;
    }

    void reflect(FieldVisitor& f) override {
        f("mesh", mesh);
        f("color", color);
        f("sprite", sprite);
        f("model", model);
        f("part", part);
        f("unlit", unlit);
    }

private:
    mutable std::string shapeName_ = "cube";
    mutable PrimitiveShape shape_ = PrimitiveShape::Cube;
};

}  // namespace ls
