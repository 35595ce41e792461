/*
 * Converts points between world, viewport and screen for an orthographic camera and keeps the list
 * of enabled cameras. World to screen goes through camera-local space, the half extents and the
 * pixel rect; the way back turns a pixel into a viewport point, then rotates that into the world.
 * Extents and pixel rect are worked out from the current window on each call, so a resize leaves
 * no stale value. Enabling and disabling maintain the list that main and GetCamera read.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"

namespace engine {
namespace {
// One list per thread: a camera has to be disabled on the thread that enabled it, or the erase
// finds nothing and its pointer stays listed.
std::vector<Camera*>& Cameras() {
    thread_local std::vector<Camera*> cams;
    return cams;
}
}  // namespace

bool Ray::IntersectPlaneZ(float planeZ, glm::vec3& hit) const {
    if (std::abs(direction.z) < 1e-8f) return false;
    float t = (planeZ - origin.z) / direction.z;
    if (t < 0.0f) return false;
    hit = GetPoint(t);
    hit.z = planeZ;
    return true;
}

PixelRect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {viewport.x * w, viewport.y * h, viewport.z * w, viewport.w * h};
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    PixelRect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

float Camera::orthographicHalfHeight() const {
    // With size 5, fitAspect 1.6 and a window ratio of 0.8 the half height grows to 10, which
    // keeps the half width at 8; at ratio 2 it stays 5.
    if (!(fitAspect > 0.0f)) return orthographicSize;
    const float a = aspect();
    return a > 0.0f && a < fitAspect ? orthographicSize * fitAspect / a : orthographicSize;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float halfH = orthographicHalfHeight(), halfW = orthographicHalfWidth();
    const PixelRect r = pixelRect();
    // Local -halfW..halfW maps to 0..1, so local.x 4 with halfW 8 gives 0.75; a zero extent yields
    // the centre instead of a division by zero.
    const float vx = halfW != 0.0f ? local.x / halfW * 0.5f + 0.5f : 0.5f;
    const float vy = halfH != 0.0f ? local.y / halfH * 0.5f + 0.5f : 0.5f;
    // Viewport y runs up and pixels run down, hence 1 - vy: the top edge, vy = 1, lands on r.y.
    return {r.x + vx * r.width, r.y + (1.0f - vy) * r.height, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const PixelRect r = pixelRect();
    const float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.5f;
    const float vy = r.height > 0.0f ? 1.0f - (screen.y - r.y) / r.height : 0.5f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float halfH = orthographicHalfHeight(), halfW = orthographicHalfWidth();
    return {halfW != 0.0f ? local.x / halfW * 0.5f + 0.5f : 0.5f,
            halfH != 0.0f ? local.y / halfH * 0.5f + 0.5f : 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    const Transform& t = transform();
    const float halfH = orthographicHalfHeight(), halfW = orthographicHalfWidth();
    const glm::vec3 local((v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z);
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint({screen, nearClipPlane});
    ray.direction = transform().forward();
    return ray;
}

glm::vec3 Camera::ScreenToPlanePoint(glm::vec2 screen, float planeZ) const {
    glm::vec3 hit;
    Ray ray = ScreenPointToRay(screen);
    if (ray.IntersectPlaneZ(planeZ, hit)) return hit;
    // Looking away from the plane: project straight onto it.
    glm::vec3 p = ray.origin;
    // Also reached when the ray is parallel to the plane; x and y are those of the ray's start on
    // the near plane.
    p.z = planeZ;
    return p;
}

float Camera::WorldUnitsPerPixel() const {
    const float h = pixelRect().height;
    return h > 0.0f ? 2.0f * orthographicHalfHeight() / h : 0.0f;
}

glm::vec2 Camera::ViewMin() const {
    glm::vec3 p = transform().position();
    return {p.x - orthographicHalfWidth(), p.y - orthographicHalfHeight()};
}

glm::vec2 Camera::ViewMax() const {
    glm::vec3 p = transform().position();
    return {p.x + orthographicHalfWidth(), p.y + orthographicHalfHeight()};
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

Camera* Camera::main() {
    auto& cams = Cameras();
    for (Camera* c : cams)
        if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    // Removal keeps the enable order, so the front is the camera that has been enabled longest.
    return cams.empty() ? nullptr : cams.front();
}

int Camera::allCamerasCount() {
    return static_cast<int>(Cameras().size());
}

Camera* Camera::GetCamera(int index) {
    auto& cams = Cameras();
    if (index < 0 || index >= static_cast<int>(cams.size())) return nullptr;
    return cams[static_cast<size_t>(index)];
}

}  // namespace engine
