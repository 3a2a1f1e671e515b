#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ls {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler angles in degrees, applied z first, then x, then y (yaw last), in the
// left-handed, y-up, z-forward world of the game.
Quat quatFromEuler(const Vec3& degrees);
// quatFromEuler for code that turns the same node frame after frame with only some of the angles
// changing (an animated hinge): the turn about each axis, and yaw and pitch together, are kept
// from the previous call and built again only when their angles changed. The result is
// quatFromEuler's to the bit.
class EulerRotation {
public:
    Quat operator()(const Vec3& degrees);

private:
    Vec3 degrees_{0.0f};
    bool valid_ = false;
    Quat z_{1, 0, 0, 0};
    // Yaw after pitch, the first product of quatFromEuler.
    Quat yx_{1, 0, 0, 0};
};
// The inverse of quatFromEuler; each angle comes back in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
// A rotation whose forward (+z) points along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace ls
