/*
 * Checks the generated primitive meshes as plain data, without drawing anything. One table of
 * shapes drives two of the tests: the first checks size, normals and index validity, the last
 * checks winding by projecting triangles through a real camera node. The winding test relies on
 * the vertex normals pointing outwards, which the first test establishes, so read a failure there
 * before one in the winding test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/render/PrimitiveMesh.h"

namespace {

using ls::MeshData;
using ls::PrimitiveShape;
using ls::Vec3;

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    Vec3 halfExtent;  // of the shape's bounding box
};

// The flat shapes have a zero half extent on the axis they face along: y for the plane, z for the
// quad.
const ShapeCase kShapes[] = {
    {"cube", PrimitiveShape::Cube, {0.5f, 0.5f, 0.5f}},
    {"sphere", PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}},
    {"cylinder", PrimitiveShape::Cylinder, {0.5f, 0.5f, 0.5f}},
    {"cone", PrimitiveShape::Cone, {0.5f, 0.5f, 0.5f}},
    {"capsule", PrimitiveShape::Capsule, {0.5f, 1.0f, 0.5f}},
    {"plane", PrimitiveShape::Plane, {0.5f, 0.0f, 0.5f}},
    {"quad", PrimitiveShape::Quad, {0.5f, 0.5f, 0.0f}},
};

TEST(PrimitiveMesh, ShapesHaveTheDescribedSizeUnitNormalsAndValidIndices) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ls::primitiveShapeFromName(c.name), c.shape);
        const MeshData m = ls::generatePrimitive(c.shape);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_GE(m.indices.size(), 6u);
        // Starts inside out, so the first vertex replaces both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], -c.halfExtent[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], c.halfExtent[axis], 1e-4f) << "axis " << axis;
        }
        // Fatal on purpose, since a bad index makes the mesh meaningless.
        for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        // Normals point outwards: away from the centre line of the shape.
        for (const auto& v : m.vertices) {
            Vec3 out = v.position;
            // Subtracts the nearest point of the capsule's core segment, y from -0.5 to 0.5. A
            // side vertex (0.5, 0.3, 0) becomes (0.5, 0, 0), and the top (0, 1, 0) becomes (0,
            // 0.5, 0).
            if (c.shape == PrimitiveShape::Capsule) out.y -= std::clamp(out.y, -0.5f, 0.5f);
            // A vertex on the centre has no outward direction. On the flat shapes the dot product
            // is about zero, which the tolerance below lets through.
            if (glm::length(out) > 1e-3f) {
                EXPECT_GE(glm::dot(out, v.normal), -1e-4f);
            }
        }
    }
    EXPECT_EQ(ls::primitiveShapeFromName("teapot"), PrimitiveShape::Unknown);
    EXPECT_TRUE(ls::generatePrimitive(PrimitiveShape::Unknown).indices.empty());
}

TEST(PrimitiveMesh, SphereAndCubeCounts) {
    // 24 corners and 12 triangles for the cube; the sphere is a 32 x 16 grid without the
    // degenerate triangles at its poles.
    const MeshData cube = ls::generatePrimitive(PrimitiveShape::Cube);
    EXPECT_EQ(cube.vertices.size(), 24u);
    EXPECT_EQ(cube.indices.size(), 36u);
    const MeshData sphere = ls::generatePrimitive(PrimitiveShape::Sphere);
    // 16 bands need 17 rings, and 32 segments need 33 columns.
    EXPECT_EQ(sphere.vertices.size(), 17u * 33u);
    // 1024 grid triangles less 64 at the poles leaves 960, or 2880 indices.
    EXPECT_EQ(sphere.indices.size(), (32u * 16u * 2u - 2u * 32u) * 3u);
}

// Every triangle that faces the camera must come out counter-clockwise on the screen after the
// camera's own view and projection (what OpenGL keeps when culling back faces); every triangle
// facing away, clockwise.
TEST(PrimitiveMesh, FacesTowardsTheCameraAreCounterClockwiseOnScreen) {
    ls::Host host;
    ls::Node* camNode = host.scene().createNode("Camera");
    auto* camera = camNode->add<ls::Camera>();
    // The small z of the fourth eye keeps its line of sight from being exactly vertical.
    const Vec3 eyes[] = {{0, 0, -3}, {2.5f, 1.5f, -2}, {-2, -2.5f, 1.5f}, {0, 3, 0.01f}, {1, 0.5f, 3}};
    for (const ShapeCase& c : kShapes) {
        const MeshData m = ls::generatePrimitive(c.shape);
        for (const Vec3& eye : eyes) {
            SCOPED_TRACE(testing::Message()
                         << c.name << " seen from " << eye.x << "," << eye.y << "," << eye.z);
            camNode->setPosition(eye);
            camNode->lookAt({0, 0, 0});
            const ls::Mat4 vp = camera->projection(1.0f) * camera->view();
            int front = 0, wrong = 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const auto& a = m.vertices[m.indices[t]];
                const auto& b = m.vertices[m.indices[t + 1]];
                const auto& d = m.vertices[m.indices[t + 2]];
                // The flat triangle's own plane decides what the camera sees, turned to the side its
                // vertex normals point to.
                Vec3 normal = glm::cross(b.position - a.position, d.position - a.position);
                // A triangle without area has no direction to normalize.
                if (glm::length(normal) < 1e-9f) continue;
                normal = glm::normalize(normal);
                // Without this flip a reversed triangle would reverse both `facing` and `area`,
                // and the comparison below would never notice.
                if (glm::dot(normal, a.normal + b.normal + d.normal) < 0) normal = -normal;
                const float facing = glm::dot(normal, glm::normalize(eye - a.position));
                if (std::abs(facing) < 1e-3f) continue;  // edge-on
                auto ndc = [&](const Vec3& p) {
                    const ls::Vec4 clip = vp * ls::Vec4(p, 1.0f);
                    return ls::Vec2(clip) / clip.w;
                };
                const ls::Vec2 pa = ndc(a.position), pb = ndc(b.position), pc = ndc(d.position);
                // Twice the signed area, positive when counter-clockwise with y up: (0,0), (1,0),
                // (0,1) gives 1.
                const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
                if (std::abs(area) < 1e-7f) continue;
                if (facing > 0) ++front;
                if ((facing > 0) != (area > 0)) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
            // A closed solid must show some front from each eye, which also proves that not all
            // its triangles were skipped. A flat shape may show none: the plane is edge-on from
            // (0, 0, -3).
            if (c.shape != PrimitiveShape::Plane && c.shape != PrimitiveShape::Quad) {
                EXPECT_GT(front, 0);
            }
        }
    }
}

}  // namespace
