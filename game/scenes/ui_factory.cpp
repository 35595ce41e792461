/*
 * Turns layout values into scene objects. Images, labels and backgrounds go through
 * CreateRectObject, which creates the child and applies its rect, and then add their own
 * component; a button is an image with a button component and a label below it. Cameras, canvases
 * and world sprites are created directly and take no rect. The functions keep no state and return
 * pointers to what they added, so callers can adjust it further.
 */
#include "game/scenes/ui_factory.h"

#include <algorithm>

namespace game::ui {

engine::Camera* CreateMainCamera(engine::Scene& scene, const glm::vec3& position,
                                 const glm::vec4& background) {
    engine::GameObject* go = scene.CreateObject("Main Camera");
    go->tag = engine::Camera::kMainCameraTag;
    go->transform().localPosition = position;
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    return cam;
}

engine::Canvas* CreateScreenCanvas(engine::Scene& scene, const std::string& name,
                                   int sortingOrder) {
    engine::GameObject* go = scene.CreateObject(name);
    go->AddComponent<engine::RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// Sets neither anchors nor pivot, so the rect is centred only as long as the defaults of
// UiRectLayout are the middle.
UiRectLayout Centred(glm::vec2 offset, glm::vec2 size) {
    UiRectLayout r;
    r.position = offset;
    r.size = size;
    return r;
}

// With the anchors on opposite corners, size is what gets added to the parent's extent, so zero is
// an exact fit.
UiRectLayout Fill() {
    UiRectLayout r;
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.size = {0.0f, 0.0f};
    return r;
}

// The position goes last because an anchored position is measured from the anchors and pivot set
// before it.
void ApplyRect(engine::RectTransform& rt, const UiRectLayout& l) {
    rt.anchorMin = l.anchorMin;
    rt.anchorMax = l.anchorMax;
    rt.pivot = l.pivot;
    rt.sizeDelta = l.size;
    rt.SetAnchoredPosition(l.position);
}

engine::GameObject* CreateRectObject(engine::Scene& scene, const std::string& name,
                                     engine::Transform& parent, const UiRectLayout& layout) {
    engine::GameObject* go = scene.CreateObject(name, &parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    ApplyRect(*rt, layout);
    return go;
}

engine::Image* CreateBackground(engine::Scene& scene, engine::Transform& parent,
                                const glm::vec4& color) {
    UiRectLayout full;
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.size = {0, 0};
    engine::GameObject* go = CreateRectObject(scene, "Background", parent, full);
    auto* img = go->AddComponent<engine::Image>();
    img->color = color;
    // A full-size image that took raycasts could catch presses meant for what lies behind it.
    img->raycastTarget = false;
    return img;
}

engine::Text* CreateText(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                         const TextLayout& layout) {
    engine::GameObject* go = CreateRectObject(scene, name, parent, layout.rect);
    auto* text = go->AddComponent<engine::Text>();
    text->text = layout.text;
    text->fontSize = layout.fontSize;
    text->color = layout.color;
    text->bold = layout.bold;
    // Every label sits over a busy battlefield or a sprite: a dark rim keeps it readable.
    text->outline = true;
    text->outlineWidth = 2.0f;
    return text;
}

// raycastTarget keeps the component's default; a caller whose image must let presses through
// clears it on the result.
engine::Image* CreateImage(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                           const UiRectLayout& layout, const glm::vec4& color,
                           const std::string& sprite) {
    engine::GameObject* go = CreateRectObject(scene, name, parent, layout);
    auto* img = go->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = sprite;
    return img;
}

engine::Button* CreateButton(engine::Scene& scene, const std::string& name,
                             engine::Transform& parent, const ButtonLayout& layout) {
    engine::Image* img = CreateImage(scene, name, parent, layout.rect, layout.color, layout.sprite);
    // The button sits on the image's own object, so a search by name finds it there. The label is
    // a child with a name of its own, such as "FightButton Label" for "FightButton".
    auto* button = img->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(img);
    CreateText(scene, name + " Label", img->transform(), layout.label);
    return button;
}

// The position is local to the parent. The sorting layer comes from the caller, while the order
// within it comes from the layout.
engine::SpriteRenderer* CreateSprite(engine::Scene& scene, const std::string& name,
                                     engine::Transform* parent, const SpriteLayout& layout,
                                     int sortingLayer) {
    engine::GameObject* go = scene.CreateObject(name, parent);
    go->transform().localPosition = layout.position;
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = layout.sprite;
    sr->size = layout.size;
    sr->color = layout.color;
    sr->sortingLayer = sortingLayer;
    sr->sortingOrder = layout.sortingOrder;
    return sr;
}

}  // namespace game::ui
