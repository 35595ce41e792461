// The match HUD hub: references to the HUD's panels, the one-time onboarding hint and the coin
// burst drawn over the interface.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/render/particle_system.h"

namespace game {

class CanvasData : public engine::Singleton<CanvasData> {
  public:
    // The HUD's parts, as scene objects (their components belong to the shop, tray, wallet...).
    engine::Ref<engine::GameObject> powerupContainer, coinCurrency, uiGearPurchase, TroopDeck,
        cupcollector;
    engine::Ref<engine::GameObject> WaveText, journeyInrogressText, OboardingUI;
    engine::Ref<engine::ParticleSystem> CoinParticle;
    // Raised when the player starts a drag; the drag controller points this at its event.
    engine::Event<>* dragStarted = nullptr;
    // The powerup panel's own initialisation, run before it is shown.
    std::function<void()> initializePowerupPanel;

    static int OnBoardingShowed();
    static void SetOnBoardingShowed(int value);

    void InitializePowerupContainer();
    // Shows the onboarding hint once per installation; the first drag hides it.
    void CheckOnBoarding();
    void OnboardingDeactivate();
    // Plays the coin burst at the screen projection of a world point (match camera).
    void PlayCoin(const glm::vec3& worldpos);
    void DeactivateWaveText();
    void JourneyInProgress(bool) {}
    void ShowWaveClear() {}

  private:
    engine::EventToken dragToken_ = 0;
};

}  // namespace game
