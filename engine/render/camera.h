// The orthographic camera. It takes its position and rotation from its transform; with the
// identity rotation it looks along +z with world y up, so a camera at z = -10 sees the board
// plane z = 0 from the front.
//
// Screen points are window pixels with the origin at the TOP-LEFT, y DOWN (see input.h).
// Screen-point depth (the z of WorldToScreenPoint / ScreenToWorldPoint) is the distance along
// the view direction from the camera, in world units.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
    // Where the ray meets the plane z = planeZ; false when parallel or behind the origin.
    bool IntersectPlaneZ(float planeZ, glm::vec3& hit) const;
};

// Pixel rectangle: x, y of the top-left corner, width, height.
struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class Camera final : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float orthographicSize = 5.0f;  // half the view height in world units (see fitAspect)
    // Above 0: orthographicSize is the half height at this width / height ratio, and the view
    // adapts to the window at every use: a narrower window keeps the view's width (and sees
    // more height), a wider one keeps its height (and sees more width). A resize therefore
    // reframes the view at once.
    float fitAspect = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Normalised part of the window it draws to: x, y from the top-left, width, height.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    int depth = 0;  // cameras with higher depth draw later

    // Width / height of its pixel rect, unless SetAspect overrode it.
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0.0f; }
    // The window (Screen) size times the viewport.
    PixelRect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    // Half the view height and width in world units, for the current window.
    float orthographicHalfHeight() const;
    float orthographicHalfWidth() const { return orthographicHalfHeight() * aspect(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;    // z = depth
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;   // screen.z = depth
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;  // (0,0) bottom-left
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // Starts on the near plane, points along the view direction.
    Ray ScreenPointToRay(glm::vec2 screen) const;
    // The screen point projected onto the plane z = planeZ (the board by default).
    glm::vec3 ScreenToPlanePoint(glm::vec2 screen, float planeZ = 0.0f) const;
    // World units per screen pixel.
    float WorldUnitsPerPixel() const;
    // World-space extent seen by the camera on a plane facing it.
    glm::vec2 ViewMin() const;
    glm::vec2 ViewMax() const;

    // The camera tagged "MainCamera" that is active and enabled (first enabled wins), else the
    // first enabled camera, else null.
    static Camera* main();
    static int allCamerasCount();
    static Camera* GetCamera(int index);  // enabled cameras in enable order

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float aspectOverride_ = 0.0f;
};

}  // namespace engine
