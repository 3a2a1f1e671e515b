#pragma once

// A trace of a physics world: what it told Bullet before every step, for a program on Bullet
// alone to do the same work again (the anchor of the headless benchmark). Little-endian records
// of 32-bit words, each starting with its kind:
//   Begin  version
//   Join   id, body kind, group, mask, collision flags, activation, restitution, friction,
//          rolling friction, contact processing threshold, transform, shape; a body that moves
//          also: mass, inertia (3), linear and angular damping, flags, CCD threshold and radius,
//          gravity (3), interpolation transform
//   Leave  id
//   Move   id, refreshed (1 when the world refreshed the broadphase box at once), transform
//   Motion id, transform, interpolation transform, velocity (3), angular velocity (3),
//          force (3), torque (3), restitution, friction
//   Step   seconds
// A transform is an origin (3) and a rotation (x, y, z, w). A shape is its kind, its margin,
// then: a sphere its radius; a box its half extents (3); a capsule its radius and height; a
// mesh its triangle count and the triangles' corners (9 each); a compound its child count and
// each child's transform and shape. Joins, leaves, moves and motions come before the Step they
// belong to, in the order the world did them. The trace is what Bullet's world held: a static
// collider the world holds out of it (out of every Rigidbody's reach) joins the trace when it
// joins Bullet's world, and leaves it when it is held out again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

class btCollisionShape;
class btTransform;

namespace ls {

struct BodyHandle;

namespace trace {

constexpr uint32_t kVersion = 1;
enum class Record : uint32_t { Begin = 1, Join, Leave, Move, Motion, Step };
enum class BodyKind : uint32_t { Static = 0, Moving = 1 };
enum class ShapeKind : uint32_t { Sphere = 1, Box, Capsule, Mesh, Compound };

}  // namespace trace

// Writes the trace of one world. The world calls it just before each Bullet step.
class PhysicsTraceWriter {
public:
    // False (and nothing written) when the file cannot be made.
    bool open(const std::string& path);
    ~PhysicsTraceWriter();
    // Everything that changed since the last step: bodies that joined and left, static and
    // kinematic bodies that moved, and the state of every moving body, then the step itself.
    void step(const std::vector<BodyHandle*>& live, float seconds);

private:
    void word(uint32_t w);
    void number(float f);
    void transform(const btTransform& t);
    void shape(const btCollisionShape* s);
    void join(const BodyHandle& h);
    void flush();

    std::FILE* file_ = nullptr;
    std::vector<uint32_t> buffer_;
    struct Known {
        const btCollisionShape* shape;
        float at[7];
        bool seen;
    };
    std::unordered_map<uint32_t, Known> known_;
};

}  // namespace ls
