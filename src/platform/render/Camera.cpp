/*
 * Computes view transforms from the camera's Transform and passes render requests and enabled
 * state to its world's RenderRegistry.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Mathf.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The conjugate inverts a unit rotation; the translation applies first, moving the camera to
    // the origin before turning.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1.0f), -t.position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint, float aspect) const {
    Vector3 v = Vector3(worldToCameraMatrix() * Vector4(worldPoint, 1));
    float halfHeight = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float z = v.z != 0 ? v.z : 1e-6f;
    // At 90 degrees and aspect 1, view point (1, 0, 2) gives x 0.75. Behind the camera x and y
    // come out mirrored, so check z.
    return {0.5f + 0.5f * v.x / (z * halfHeight * aspect), 0.5f + 0.5f * v.y / (z * halfHeight), v.z};
}

void Camera::Render() { RenderRegistry::Of(world()).RequestRender(*this); }

bool Camera::renderRequested() const { return RenderRegistry::Of(world()).IsRenderRequested(*this); }

void Camera::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void Camera::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
