#include "platform/core/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Node.h"

namespace ls {

// The world is left-handed (x right, y up, z forward). The view matrix keeps that convention
// (camera space looks down +z); the left-handed projection maps it to OpenGL clip space. This is
// the one place where the renderer's convention meets the world's.
Mat4 Camera::view() const {
    const Node* n = node();
    const Mat4 world = glm::translate(Mat4(1.0f), n->position()) * glm::mat4_cast(n->rotation());
    return glm::inverse(world);
}

Mat4 Camera::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Mat4 Camera::pixelProjection(int width, int height) const {
    const float w = static_cast<float>(width) * 0.5f, h = static_cast<float>(height) * 0.5f;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Screen& screen) const {
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const Vec4 viewPos = view() * Vec4(world, 1.0f);
    const Vec4 clip = projection(aspect) * viewPos;
    if (std::abs(clip.w) < 1e-6f) return {0, 0, viewPos.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.width),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(screen.height), viewPos.z};
}

Camera::Ray Camera::screenPointToRay(const Vec2& pixel, const Screen& screen) const {
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float ndcX = pixel.x / static_cast<float>(screen.width) * 2.0f - 1.0f;
    const float ndcY = pixel.y / static_cast<float>(screen.height) * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vec3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
    const Node* n = node();
    return {n->position(), glm::normalize(n->rotation() * local)};
}

}  // namespace ls
