// A runtime with input, pointer events and rendering systems, a 1080 x 1920 window, and
// helpers that build UI rectangles and feed pointer gestures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::testing {

// Logs every pointer callback it receives as "<object> <event>".
struct PointerLog : Component,
                    IPointerDownHandler,
                    IPointerUpHandler,
                    IPointerClickHandler,
                    IBeginDragHandler,
                    IDragHandler,
                    IEndDragHandler {
    std::vector<std::string>* log;
    explicit PointerLog(std::vector<std::string>* l) : log(l) {}
    void Note(const char* e) { log->push_back(gameObject().name + " " + e); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

struct UiFixture : ::testing::Test {
    Runtime rt;
    InputSystem* input = nullptr;
    EventSystem* events = nullptr;

    UiFixture() {
        input = rt.AddSystem(std::make_unique<InputSystem>());
        events = rt.AddSystem(std::make_unique<EventSystem>());
        rt.AddSystem(std::make_unique<RenderSystem>());
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        GameObject* go = CreateObject(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }

    // A rect under `parent` with anchors, pivot, anchored position and size.
    RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = CreateUiObject(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    // A centred square image of `size` canvas units at canvas point `center`.
    Image* Box(const std::string& name, Transform* parent, glm::vec2 center, float size = 200.0f) {
        RectTransform* r = Rect(name, parent, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f),
                                center, glm::vec2(size));
        return r->gameObject().AddComponent<Image>();
    }

    Button* MakeButton(const std::string& name, Transform* parent, glm::vec2 center, int* clicks,
                       float size = 200.0f) {
        Image* img = Box(name, parent, center, size);
        auto* b = img->gameObject().AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Screen pixel of a canvas point for the current window.
    static glm::vec2 Px(glm::vec2 canvasPoint) { return ReferenceToScreen({canvasPoint, 0.0f}); }

    void Click(glm::vec2 screen) {
        input->InjectPointerDown(screen);
        input->InjectPointerUp(screen);
        rt.Step();
    }

    // Press, move in `steps` frames to `to`, release, one step per event.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        input->InjectPointerDown(from);
        rt.Step();
        for (int i = 1; i <= steps; ++i) {
            input->InjectPointerMove(from + (to - from) * (float(i) / float(steps)));
            rt.Step();
        }
        input->InjectPointerUp(to);
        rt.Step();
    }
};

}  // namespace engine::testing
