/*
 * Turns a match phase into a camera position and an orthographic size. Start subscribes
 * SetCameraMode to the game manager's state event and applies the CardsArrange preset itself;
 * later phases arrive through the event. SetCameraMode finds the preset by the phase's number,
 * corrects its size for the aspect, and either writes both values at once or starts tweens towards
 * them.
 */
#include "game/presentation/camera_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "game/match/game_manager.h"

namespace game {

std::string CameraController::LabelFor(int index) {
    if (index >= 0 && index < kGameStateCount)
        return std::string(ToString(static_cast<GameState>(index)));
    return fmt::format("State {0}", index);
}

void CameraController::Start() {
    // A set source_ means the subscription exists, so a second Start does not add another. It also
    // keeps the manager that issued the token, which OnDestroy needs to give it back.
    if (!source_) {
        if (auto* gm = GameManager::Instance()) {
            token_ = gm->onGameStateChanged.Subscribe([this](GameState s) { SetCameraMode(s); });
            source_ = gm;
        }
    }
    SetCameraMode(GameState::CardsArrange);
}

void CameraController::OnDestroy() {
    if (auto* gm = source_.Get()) gm->onGameStateChanged.Unsubscribe(token_);
    source_.Reset();
    engine::Singleton<CameraController>::OnDestroy();
}

float CameraController::AspectCorrectedSize(float sizeAtReference, float screenWidth,
                                            float screenHeight) const {
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes,
    // before the division.
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f)) return sizeAtReference;
    float aspect = screenWidth / screenHeight;
    // With widestAspect at 0.5625, a 1920x1080 screen (1.78) counts as 0.5625, so size 29.5
    // becomes 1.7777 / 0.5625 * 29.5, about 93.2.
    if (widestAspect > 0.0f) aspect = std::min(aspect, widestAspect);
    return referenceAspect / aspect * sizeAtReference;
}

float CameraController::AspectCorrectedSize(float sizeAtReference) const {
    return AspectCorrectedSize(sizeAtReference, engine::Canvas::kReferenceWidth,
                               engine::Canvas::kReferenceHeight);
}

void CameraController::ApplySize(engine::Camera& camera, float sizeAtReference) const {
    camera.fitAspect = widestAspect;
    camera.orthographicSize = AspectCorrectedSize(sizeAtReference);
}

void CameraController::SetCameraMode(GameState mode) {
    int index = static_cast<int>(mode);
    if (index < 0 || static_cast<size_t>(index) >= cameraDatas.size()) {
        engine::Log::Warn("CameraController",
                          fmt::format("no camera preset for state {}", ToString(mode)));
        return;
    }
    const CameraData& preset = cameraDatas[static_cast<size_t>(index)];
    const float size = AspectCorrectedSize(preset.baseOrthoSizeAtReferenceAspect);
    engine::Transform* t = cameraTransform.Get();
    if (!t && cam) t = &cam->transform();
    engine::Camera* c = cam.Get();
    if (c) c->fitAspect = widestAspect;
    if (!animate) {
        // A preset holds x and y alone, so the depth is carried over.
        if (t) t->localPosition = glm::vec3(preset.position, t->localPosition.z);
        if (c) c->orthographicSize = size;
        return;
    }
    auto& tweens = engine::Tweens();
    if (t) {
        tweens.KillTweens(&t->gameObject());
        tweens.LocalMove(*t, glm::vec3(preset.position, t->localPosition.z), transitionTime);
    }
    if (c) {
        // When the camera sits on the moved object, its tweens were ended above; ending them again
        // here could stop the move just started.
        if (!t || &c->gameObject() != &t->gameObject()) tweens.KillTweens(&c->gameObject());
        engine::Ref<engine::Camera> ref(c);
        tweens
            .To<float>([ref] { return ref ? ref->orthographicSize : 0.0f; },
                       [ref](float v) {
                           if (ref) ref->orthographicSize = v;
                       },
                       size, transitionTime)
            .SetTarget(&c->gameObject());
    }
}

}  // namespace game
