// The match's own menus: the pause button in the top bar (and Escape or the back key, and the
// window going to the background) opens the pause panel with Resume, sound on/off and Home
// (leaving asks first, and counts as a defeat); the speed button cycles 1x/2x/3x while the
// armies fight; pressing Fight with no fort on the board asks whether to fight anyway.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/game_state_listener.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class MatchPlayback;

// A question that holds the input until it is answered: its own dimmer, a message and two
// buttons. Closed, it is inactive.
class ConfirmDialog : public engine::Component {
  public:
    engine::Ref<engine::Button> confirmButton, cancelButton;
    std::function<void()> onConfirm;  // after it closed
    std::function<void()> onCancel;

    void Start() override;
    void Open();
    void Close();
    bool isOpen() const;
    void Confirm();
    void Cancel();

  private:
    bool bound_ = false;
};

class MatchMenus : public GameStateListener {
  public:
    static constexpr const char* kSoundKey = "SoundSettings";

    engine::Ref<MatchPlayback> playback;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::Button> pauseButton, resumeButton, soundButton, homeButton, speedButton;
    engine::Ref<engine::Text> speedLabel, soundLabel;
    engine::Ref<engine::Image> soundIcon;
    std::string soundOnSprite = "ui_sound_on", soundOffSprite = "ui_sound_off";
    engine::Ref<ConfirmDialog> leaveDialog, fightDialog;
    // The fight button it guards (whatever its own handler is).
    engine::Ref<engine::Button> fightButton;
    // Home, confirmed: the match ends as a defeat and the home screen opens.
    std::function<void()> leaveMatch;
    // Whether the player's board holds a living fort.
    std::function<bool()> playerHasFort;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnGameStateChanged(GameState state) override;

    void OpenPause();
    void Resume();
    void ToggleSound();
    void AskLeave();
    // The back key: closes the question on top, else resumes, else opens the pause panel.
    void Back();
    // The fight button's gate: true lets the fight start.
    bool AllowFight();

    static bool SoundOn();

  private:
    void OnPausedChanged(bool paused);
    void RefreshSpeedButton();
    void RefreshSound();
    void SetShown(engine::GameObject* go, bool shown);
    engine::EventToken pausedStepToken_ = 0, pausedToken_ = 0, speedToken_ = 0;
    engine::Ref<MatchPlayback> subscribedPlayback_;
    bool pausedStepSubscribed_ = false;
    // The speed label is refreshed every frame; it is formatted again only when the speed moves.
    double labelSpeed_ = -1.0;
    std::string speedText_;
};

}  // namespace game
