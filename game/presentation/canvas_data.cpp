/*
 * Shows and hides parts of the match HUD and plays the coin burst over it, skipping references
 * that are unset. The onboarding hint hangs on a stored flag: CheckOnBoarding sets it, subscribes
 * to the drag event and shows the hint, and a drag then hides it.
 */
#include "game/presentation/canvas_data.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/core/save_store.h"
#include "game/match/game_manager.h"

namespace game {

int CanvasData::OnBoardingShowed() {
    return prefs::GetInt("OnBoardingShowed", 0);
}
void CanvasData::SetOnBoardingShowed(int value) {
    prefs::SetInt("OnBoardingShowed", value);
}

void CanvasData::InitializePowerupContainer() {
    if (initializePowerupPanel) initializePowerupPanel();
    if (auto* p = powerupContainer.Get()) p->SetActive(true);
}

void CanvasData::CheckOnBoarding() {
    if (OnBoardingShowed() != 0) return;
    // Stored before the hint is shown, so a match left without a drag does not bring it back.
    SetOnBoardingShowed(1);
    if (dragStarted) {
        engine::Ref<CanvasData> self(this);
        dragToken_ = dragStarted->Subscribe([self] {
            if (self) self->OnboardingDeactivate();
        });
    }
    if (auto* ui = OboardingUI.Get()) ui->SetActive(true);
}

void CanvasData::OnboardingDeactivate() {
    if (auto* ui = OboardingUI.Get()) ui->SetActive(false);
}

void CanvasData::PlayCoin(const glm::vec3& worldpos) {
    engine::ParticleSystem* p = CoinParticle.Get();
    if (!p) return;
    engine::Camera* cam = nullptr;
    if (auto* gm = GameManager::Instance()) cam = gm->mainCam.Get();
    if (!cam) cam = engine::Camera::main();
    if (cam) {
        // The burst lives on a canvas, so the world point goes through the screen into canvas
        // space.
        glm::vec3 screen = cam->WorldToScreenPoint(worldpos);
        if (engine::Canvas* canvas = p->canvas())
            p->transform().SetPosition(canvas->ScreenToUiWorld(glm::vec2(screen)));
        else
            p->transform().SetPosition(screen);
    }
    p->Play();
}

void CanvasData::DeactivateWaveText() {
    if (auto* w = WaveText.Get()) w->SetActive(false);
}

}  // namespace game
