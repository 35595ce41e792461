/*
 * Keeps the sound and vibration settings in the preference store and mirrors them, inverted, on
 * two toggles. Start and Open both bind the listeners once and then load the stored state into the
 * toggles and the audio volume. From then on a toggle's event flips the stored value, and the
 * toggle is set again from the result. The other buttons open web pages, quit the game or close
 * the panel.
 */
#include "game/meta/settings_panel.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/services.h"
#include "game/core/save_store.h"
#include "game/meta/popup_card.h"

namespace game {

namespace {
constexpr const char* kSoundKey = "SoundSettings";
constexpr const char* kVibrationKey = "VibrationsHaptics";

void ApplyVolume(bool soundOn) {
    engine::Services::Audio().SetGlobalVolume(soundOn ? 1.0f : 0.0f);
}
}  // namespace

bool SettingsPanel::ShouldPlaySound() {
    return prefs::GetInt(kSoundKey, 1) != 0;
}
void SettingsPanel::SetShouldPlaySound(bool on) {
    prefs::SetInt(kSoundKey, on ? 1 : 0);
}
bool SettingsPanel::ShouldVibrate() {
    return prefs::GetInt(kVibrationKey, 1) != 0;
}
void SettingsPanel::SetShouldVibrate(bool on) {
    prefs::SetInt(kVibrationKey, on ? 1 : 0);
}

// Runs from both Start and Open, whichever comes first. A second set of listeners would flip a
// setting twice per press and leave it unchanged.
void SettingsPanel::Bind() {
    if (bound_) return;
    bound_ = true;
    engine::Ref<SettingsPanel> self(this);
    // A toggle's own flip raises its event; the store follows the toggle, never the reverse.
    if (auto* t = soundToggle.Get())
        t->onValueChanged.AddListener([self](bool) {
            if (self) self->updateSound();
        });
    if (auto* t = hapticsToggle.Get())
        t->onValueChanged.AddListener([self](bool) {
            if (self) self->UpdateHaptics();
        });
    if (auto* b = PrivacySettingsbutton.Get())
        b->onClick.AddListener([self] {
            if (self) self->PrivacyPolicyButton();
        });
    if (auto* b = termsButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->TermsOfUsageButton();
        });
    if (auto* b = quitButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->QuitGame();
        });
    if (auto* b = closeButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Close();
        });
}

void SettingsPanel::Start() {
    Bind();
    initSettings();
}

void SettingsPanel::OnDestroy() {}

void SettingsPanel::initSettings() {
    const bool sound = ShouldPlaySound();
    const bool vibrate = ShouldVibrate();
    // Set without notifying, since a raised event would reach updateSound or UpdateHaptics and
    // flip the very setting being shown.
    if (auto* t = soundToggle.Get()) t->SetIsOnWithoutNotify(!sound);
    if (auto* t = hapticsToggle.Get()) t->SetIsOnWithoutNotify(!vibrate);
    engine::Log::Info(std::string("Sound ") + (sound ? "on" : "off") + ", vibration " +
                      (vibrate ? "on" : "off"));
    ApplyVolume(sound);
}

// Flips the stored value and ignores the toggle's own: a stored 1 becomes 0, the volume drops to 0
// and the toggle shows on. Every call is one flip, so it must run once per press.
void SettingsPanel::updateSound() {
    const bool on = !ShouldPlaySound();
    SetShouldPlaySound(on);
    ApplyVolume(on);
    // The switch always shows the stored state, whoever called.
    if (auto* t = soundToggle.Get()) t->SetIsOnWithoutNotify(!on);
}

void SettingsPanel::UpdateHaptics() {
    const bool on = !ShouldVibrate();
    SetShouldVibrate(on);
    if (auto* t = hapticsToggle.Get()) t->SetIsOnWithoutNotify(!on);
}

// Despite its name this changes the volume, not vibration: true mutes, false restores full volume,
// and nothing is stored. When the stored setting has sound off it returns early, so false cannot
// bring the sound back.
void SettingsPanel::TurnOffHapticsCustom(bool k) {
    if (!ShouldPlaySound()) return;
    engine::Services::Audio().SetGlobalVolume(k ? 0.0f : 1.0f);
}

void SettingsPanel::PrivacyPolicyButton() {
    engine::Services::Browser().OpenUrl(privacyPolicyUrl);
}

void SettingsPanel::TermsOfUsageButton() {
    engine::Services::Browser().OpenUrl(termsOfUseUrl);
}

void SettingsPanel::QuitGame() {
    if (auto* store = SaveStore()) store->Flush();
    engine::Log::Info("Quit requested");
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->RequestQuit();
}

void SettingsPanel::Open() {
    Bind();
    initSettings();
    ShowPopupCard(gameObject(), popupCard.Get());
}

void SettingsPanel::Close() {
    HidePopupCard(gameObject());
}

}  // namespace game
