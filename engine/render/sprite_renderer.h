// A sprite drawn in the world: an SVG by id (the file stem under data/), tinted and flipped.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/renderer.h"

namespace engine {

enum class SpriteDrawMode : uint8_t { Simple };

class SpriteRenderer final : public Renderer {
  public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    std::string sprite;     // SVG file stem; empty draws nothing
    glm::vec4 color{1.0f};  // multiplies the sprite's own colours
    bool flipX = false;
    bool flipY = false;
    // Drawn size in local units before the transform's scale: the sprite is stretched to it.
    glm::vec2 size{1.0f, 1.0f};
    // Where the transform's position sits inside the sprite, (0,0) bottom-left, (1,1) top-right.
    glm::vec2 pivot{0.5f, 0.5f};
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    void SetAlpha(float a) { color.w = a; }
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right of the
    // unflipped sprite (transform rotation and scale applied).
    void GetWorldCorners(glm::vec3 out[4]) const;
    Bounds bounds() const override;
};

}  // namespace engine
