#include "platform/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace dv {

Matrix4 CameraView::ViewMatrix() const {
    Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

float CameraView::VerticalFieldOfView(float aspect) const {
    float vertical = std::clamp(fieldOfView, 1.0f, 179.0f);
    if (minHorizontalFieldOfView > 0.0f) {
        const float halfWide = glm::radians(std::clamp(minHorizontalFieldOfView, 1.0f, 179.0f)) * 0.5f;
        const float needed = glm::degrees(2.0f * std::atan(std::tan(halfWide) / std::max(aspect, 1e-4f)));
        vertical = std::clamp(std::max(vertical, needed), 1.0f, 179.0f);
    }
    return vertical;
}

Matrix4 CameraView::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClip, 1e-4f);
    float farPlane = std::max(farClip, nearPlane * 1.001f);
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

Vector3 CameraView::WorldToScreen(const Vector3& world, int width, int height) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1))) * view;
    float depth = -view.z;
    if (clip.w == 0.0f) return {0.0f, 0.0f, depth};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - ndc.y * 0.5f) * static_cast<float>(height),
            depth};
}

Vector3 CameraView::ScreenToWorld(const Vector2& screen, float distance, int width, int height) const {
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    float ndcX = screen.x / static_cast<float>(std::max(width, 1)) * 2.0f - 1.0f;
    float ndcY = 1.0f - screen.y / static_cast<float>(std::max(height, 1)) * 2.0f;
    float tanHalf = std::tan(glm::radians(VerticalFieldOfView(aspect)) * 0.5f);
    Vector3 local(ndcX * tanHalf * aspect * distance, ndcY * tanHalf * distance, distance);
    return position + rotation * local;
}

}  // namespace dv
