#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

constexpr float kPi = 3.14159265358979f;
// Enough facets that the ball reads as round at the size it has on a phone screen (the finest
// level of detail).
constexpr int kFullSegments = 32;
// Segments around and rings from pole to pole of one level of detail.
struct Detail {
    int segments;
    int rings;
};

class Builder {
public:
    explicit Builder(MeshData& m) : m_(m) {}

    uint16_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_.vertices.push_back({p, glm::normalize(n), uv, Vec4(1.0f)});
        return static_cast<uint16_t>(m_.vertices.size() - 1);
    }
    // Orders the corners so the triangle faces along its vertices' normals, whatever order the
    // generator found them in: with the left-handed world, counter-clockwise on the screen means
    // the plain cross product of the edges points away from the viewer.
    void triangle(uint16_t a, uint16_t b, uint16_t c) {
        const Vec3& pa = m_.vertices[a].position;
        const Vec3 cross = glm::cross(m_.vertices[b].position - pa, m_.vertices[c].position - pa);
        const Vec3 n = m_.vertices[a].normal + m_.vertices[b].normal + m_.vertices[c].normal;
        if (glm::dot(cross, n) > 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    // Two triangles over corners given around the quad's edge.
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

private:
    MeshData& m_;
};

void addCube(Builder& b) {
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const Vec3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
        const uint16_t i0 = b.vertex(c - u - v, f[0], {0, 0});
        const uint16_t i1 = b.vertex(c + u - v, f[0], {1, 0});
        const uint16_t i2 = b.vertex(c + u + v, f[0], {1, 1});
        const uint16_t i3 = b.vertex(c - u + v, f[0], {0, 1});
        b.quad(i0, i1, i2, i3);
    }
}

// A sphere of radius 0.5 whose upper half is raised and lower half lowered by `stretch`: 0 gives
// the sphere, 0.5 the capsule of height 2 (the band between the halves is its cylinder).
void addRoundedShape(Builder& b, MeshData& m, float stretch, const Detail& d) {
    const int rings = stretch > 0 ? d.rings + 1 : d.rings;  // the equator appears twice on a capsule
    const uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        // Latitude index on the sphere; on a capsule the equator ring repeats.
        int lat = r;
        float offset = 0;
        if (stretch > 0) {
            lat = r <= d.rings / 2 ? r : r - 1;
            offset = r <= d.rings / 2 ? stretch : -stretch;
        }
        const float phi = kPi * static_cast<float>(lat) / d.rings;  // 0 at the top
        for (int s = 0; s <= d.segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / d.segments;
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            b.vertex(n * 0.5f + Vec3(0, offset, 0), n,
                     {static_cast<float>(s) / d.segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const int row = d.segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < d.segments; ++s) {
            const auto at = [&](int rr, int ss) { return static_cast<uint16_t>(first + rr * row + ss); };
            // The poles are rings of coincident points: skip their degenerate triangles.
            if (r != 0) b.triangle(at(r, s), at(r, s + 1), at(r + 1, s));
            if (r != rings - 1) b.triangle(at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
    }
}

void addDisc(Builder& b, float y, Vec3 normal, const Detail& d) {
    const uint16_t centre = b.vertex({0, y, 0}, normal, {0.5f, 0.5f});
    uint16_t prev = 0;
    for (int s = 0; s <= d.segments; ++s) {
        const float theta = 2 * kPi * static_cast<float>(s) / d.segments;
        const float c = std::cos(theta), si = std::sin(theta);
        const uint16_t i = b.vertex({0.5f * c, y, 0.5f * si}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * si});
        if (s > 0) b.triangle(centre, prev, i);
        prev = i;
    }
}

void addCylinder(Builder& b, const Detail& d) {
    uint16_t prevTop = 0, prevBottom = 0;
    for (int s = 0; s <= d.segments; ++s) {
        const float theta = 2 * kPi * static_cast<float>(s) / d.segments;
        const Vec3 n(std::cos(theta), 0, std::sin(theta));
        const float u = static_cast<float>(s) / d.segments;
        const uint16_t top = b.vertex(n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 1});
        const uint16_t bottom = b.vertex(n * 0.5f - Vec3(0, 0.5f, 0), n, {u, 0});
        if (s > 0) b.quad(prevBottom, bottom, top, prevTop);
        prevTop = top;
        prevBottom = bottom;
    }
    addDisc(b, 0.5f, {0, 1, 0}, d);
    addDisc(b, -0.5f, {0, -1, 0}, d);
}

void addCone(Builder& b, const Detail& d) {
    // The side's normal leans up by radius / height = 0.5.
    for (int s = 0; s < d.segments; ++s) {
        const float t0 = 2 * kPi * static_cast<float>(s) / d.segments;
        const float t1 = 2 * kPi * static_cast<float>(s + 1) / d.segments;
        const float tm = 0.5f * (t0 + t1);
        const Vec3 r0(std::cos(t0), 0, std::sin(t0)), r1(std::cos(t1), 0, std::sin(t1));
        const uint16_t a = b.vertex(r0 * 0.5f - Vec3(0, 0.5f, 0), r0 + Vec3(0, 0.5f, 0), {0, 0});
        const uint16_t c = b.vertex(r1 * 0.5f - Vec3(0, 0.5f, 0), r1 + Vec3(0, 0.5f, 0), {1, 0});
        const uint16_t apex = b.vertex({0, 0.5f, 0}, Vec3(std::cos(tm), 0.5f, std::sin(tm)), {0.5f, 1});
        b.triangle(a, c, apex);
    }
    addDisc(b, -0.5f, {0, -1, 0}, d);
}

void addFlat(Builder& b, Vec3 normal, Vec3 u, Vec3 v) {
    const uint16_t i0 = b.vertex(-0.5f * u - 0.5f * v, normal, {0, 0});
    const uint16_t i1 = b.vertex(0.5f * u - 0.5f * v, normal, {1, 0});
    const uint16_t i2 = b.vertex(0.5f * u + 0.5f * v, normal, {1, 1});
    const uint16_t i3 = b.vertex(-0.5f * u + 0.5f * v, normal, {0, 1});
    b.quad(i0, i1, i2, i3);
}

}  // namespace

bool hasDetailLevels(PrimitiveShape shape) {
    return shape == PrimitiveShape::Sphere || shape == PrimitiveShape::Capsule ||
           shape == PrimitiveShape::Cylinder || shape == PrimitiveShape::Cone;
}

MeshData generatePrimitive(PrimitiveShape shape, int detail) {
    const int level = hasDetailLevels(shape) ? std::clamp(detail, 0, kDetailLevels - 1) : 0;
    const Detail d{kFullSegments >> level, (kFullSegments >> level) / 2};
    MeshData m;
    Builder b(m);
    switch (shape) {
        case PrimitiveShape::Cube:
            addCube(b);
            break;
        case PrimitiveShape::Sphere:
            addRoundedShape(b, m, 0, d);
            break;
        case PrimitiveShape::Capsule:
            addRoundedShape(b, m, 0.5f, d);
            break;
        case PrimitiveShape::Cylinder:
            addCylinder(b, d);
            break;
        case PrimitiveShape::Cone:
            addCone(b, d);
            break;
        case PrimitiveShape::Plane:
            // The plane's v runs along +z, so a sprite on the ground reads the right way round from
            // a camera looking down the course.
            addFlat(b, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
            break;
        case PrimitiveShape::Quad:
            addFlat(b, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
            break;
        case PrimitiveShape::Unknown:
            break;
    }
    return m;
}

}  // namespace ls
