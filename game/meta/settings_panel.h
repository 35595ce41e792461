// The settings panel of the home screen: sound and vibration switches, the publisher's privacy
// policy and terms of use, and leaving the game. A switch shows ON when its feature is OFF (it
// reads "mute"), changes the stored setting at once and, for sound, the volume at once. The
// pages open through the platform's browser service at addresses fixed in the game's data.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace game {

class SettingsPanel : public engine::Component {
  public:
    engine::Ref<engine::Toggle> soundToggle, hapticsToggle;
    engine::Ref<engine::Button> PrivacySettingsbutton;
    engine::Ref<engine::GameObject> Otherbuttonset;
    engine::Ref<engine::Button> termsButton, quitButton, closeButton;
    // The card that pops in when the panel opens (the panel itself is the dimmed screen).
    engine::Ref<engine::Transform> popupCard;
    // Fixed https addresses from data/game/meta.json.
    std::string privacyPolicyUrl;
    std::string termsOfUseUrl;

    // "SoundSettings", default 1; any non-zero value is on.
    static bool ShouldPlaySound();
    static void SetShouldPlaySound(bool on);
    // "VibrationsHaptics", default 1.
    static bool ShouldVibrate();
    static void SetShouldVibrate(bool on);

    void Start() override;
    void OnDestroy() override;

    void initSettings();
    void updateSound();
    void UpdateHaptics();
    void TurnOffHapticsCustom(bool k);
    void PrivacyPolicyButton();
    void TermsOfUsageButton();
    // Ends the program (the store keeps everything: each write is already committed).
    void QuitGame();

    void Open();
    void Close();
    bool isOpen() const { return gameObject().activeSelf(); }

  private:
    void Bind();
    bool bound_ = false;
};

}  // namespace game
