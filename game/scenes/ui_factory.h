// Builds scene objects from layout values: canvases, labels, images, buttons, world sprites.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/scenes/scene_layouts.h"

namespace game::ui {

engine::Camera* CreateMainCamera(engine::Scene& scene, const glm::vec3& position,
                                 const glm::vec4& background);
engine::Canvas* CreateScreenCanvas(engine::Scene& scene, const std::string& name,
                                   int sortingOrder = 0);
void ApplyRect(engine::RectTransform& rt, const UiRectLayout& layout);
// A rect of `size` at `offset` from the parent's centre.
UiRectLayout Centred(glm::vec2 offset, glm::vec2 size);
// A rect that fills its parent.
UiRectLayout Fill();
// An object with a RectTransform under parent.
engine::GameObject* CreateRectObject(engine::Scene& scene, const std::string& name,
                                     engine::Transform& parent, const UiRectLayout& layout);
// Full-size plain rectangle in a colour.
engine::Image* CreateBackground(engine::Scene& scene, engine::Transform& parent,
                                const glm::vec4& color);
engine::Text* CreateText(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                         const TextLayout& layout);
engine::Image* CreateImage(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                           const UiRectLayout& layout, const glm::vec4& color,
                           const std::string& sprite = {});
// A button (an image as its target graphic) with a label child.
engine::Button* CreateButton(engine::Scene& scene, const std::string& name,
                             engine::Transform& parent, const ButtonLayout& layout);
engine::SpriteRenderer* CreateSprite(engine::Scene& scene, const std::string& name,
                                     engine::Transform* parent, const SpriteLayout& layout,
                                     int sortingLayer);

}  // namespace game::ui
