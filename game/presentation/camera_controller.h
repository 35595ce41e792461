// The match camera: one preset (position, size at a reference aspect) per match phase, moved to
// on every phase change. The camera is fitted to the screen canvas's 9:16 reference: a
// narrower window keeps the view's width and shows more battlefield above and below, a wider
// one keeps its height and shows more at the sides, exactly as the expanding HUD canvas grows.
// The engine camera applies that fit at every use, so a live resize reframes the board at once
// in every phase (and while the game is paused).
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
    // Width / height of the screen canvas's reference: the camera's fit aspect. On a wider
    // window the view keeps the height it has at this aspect (zooming in further would cut the
    // board), on a narrower one its width.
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
    // The size the camera is given: the corrected size at the fit aspect (the camera adapts it
    // to the window itself).
    float AspectCorrectedSize(float sizeAtReference) const;
    // Fits `camera` to widestAspect and gives it the preset size.
    void ApplySize(engine::Camera& camera, float sizeAtReference) const;
    void ShakeCamera() {}

    // "State {0}" labels beyond the last state.
    static std::string LabelFor(int index);

  private:
    engine::EventToken token_ = 0;
    engine::Ref<GameManager> source_;
};

}  // namespace game
