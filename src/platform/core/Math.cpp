#include "platform/core/Math.h"

#include <cmath>
#include <cstring>

namespace ls {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

namespace {
Quat turnX(float degrees) { return glm::angleAxis(degrees * kDegToRad, Vec3(1, 0, 0)); }
Quat turnY(float degrees) { return glm::angleAxis(degrees * kDegToRad, Vec3(0, 1, 0)); }
Quat turnZ(float degrees) { return glm::angleAxis(degrees * kDegToRad, Vec3(0, 0, 1)); }
// Bit for bit: an angle of -0 builds a turn of its own.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
    const Quat qx = turnX(degrees.x);
    const Quat qy = turnY(degrees.y);
    const Quat qz = turnZ(degrees.z);
    return glm::normalize(qy * qx * qz);
}

Quat EulerRotation::operator()(const Vec3& degrees) {
    // The same products in the same order as quatFromEuler: (yaw * pitch) * roll.
    if (!valid_ || !sameBits(degrees.x, degrees_.x) || !sameBits(degrees.y, degrees_.y))
        yx_ = turnY(degrees.y) * turnX(degrees.x);
    if (!valid_ || !sameBits(degrees.z, degrees_.z)) z_ = turnZ(degrees.z);
    degrees_ = degrees;
    valid_ = true;
    return glm::normalize(yx_ * z_);
}

float wrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // fmod of a tiny negative angle can round to exactly 360.
    if (a >= 360.0f || a == -0.0f) a = 0.0f;
    return a;
}

Vec3 eulerFromQuat(const Quat& q) {
    // m[col][row]; R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];  // -sin(x)
    float x, y, z;
    if (std::fabs(r12) < 0.999999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis, so put it all in yaw.
        x = r12 < 0 ? 1.5707963267948966f : -1.5707963267948966f;
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right vector.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace ls
