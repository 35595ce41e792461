// The match camera: one preset (position, size at a reference aspect) per match phase, moved to
// on every phase change; the size is corrected for the screen's actual aspect so that the
// part of the world inside the screen canvas's area looks the same on every window.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/core/game_state.h"

namespace game {

class GameManager;

class CameraController : public engine::Singleton<CameraController> {
  public:
    struct CameraData {
        std::string _label;  // the state's name
        glm::vec2 position{0.0f};
        float baseOrthoSizeAtReferenceAspect = 29.5f;
    };

    float referenceAspect = 1.7777f;
    // Width / height of the screen canvas's reference. A wider window letterboxes the canvas at
    // its sides, so the camera keeps the size it has at this aspect: zooming in further would
    // cut the board at the sides of the canvas area.
    float widestAspect = engine::Canvas::kReferenceWidth / engine::Canvas::kReferenceHeight;
    // Index = GameState value.
    std::vector<CameraData> cameraDatas;
    float transitionTime = 1.0f;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> cameraTransform;
    // false sets the preset at once instead of tweening (tools, tests).
    bool animate = true;

    void Start() override;
    void OnDestroy() override;

    // Moves to the preset of the phase; a phase without a preset is reported and ignored.
    void SetCameraMode(GameState mode);
    // referenceAspect / min(width / height, widestAspect) * sizeAtReference: a constant view
    // width on narrower windows, a constant view height on wider ones; the size itself for a
    // degenerate screen.
    float AspectCorrectedSize(float sizeAtReference, float screenWidth, float screenHeight) const;
    float AspectCorrectedSize(float sizeAtReference) const;
    void ShakeCamera() {}

    // "State {0}" labels beyond the last state.
    static std::string LabelFor(int index);

  private:
    engine::EventToken token_ = 0;
    engine::Ref<GameManager> source_;
};

}  // namespace game
