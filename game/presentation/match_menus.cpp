/*
 * Connects the match's buttons, Escape and focus loss to the pause panel, the two questions and
 * the playback speed. Start binds the buttons and subscribes to the playback's events. OpenPause
 * and Resume just ask the playback to change; the panel follows in OnPausedChanged, so it also
 * matches a pause begun or ended elsewhere. ConfirmDialog closes itself before it runs the
 * callback for the answer.
 */
#include "game/presentation/match_menus.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/drag_manager.h"
#include "game/core/audio_manager.h"
#include "game/core/match_phase.h"
#include "game/core/save_store.h"
#include "game/presentation/match_playback.h"

namespace game {

// ---- ConfirmDialog

void ConfirmDialog::Start() {
    // Open calls Start as well, so the flag keeps the buttons from being bound twice and one press
    // from answering twice.
    if (bound_) return;
    bound_ = true;
    engine::Ref<ConfirmDialog> self(this);
    if (engine::Button* b = confirmButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Confirm();
        });
    if (engine::Button* b = cancelButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Cancel();
        });
}

void ConfirmDialog::Open() {
    // The buttons are bound before the first answer even when it opens in its first frame.
    Start();
    gameObject().SetActive(true);
}

void ConfirmDialog::Close() {
    gameObject().SetActive(false);
}

bool ConfirmDialog::isOpen() const {
    return gameObject().activeSelf();
}

void ConfirmDialog::Confirm() {
    // An answer to a closed dialog is dropped, so a second press cannot run the callback again.
    if (!isOpen()) return;
    Close();
    if (onConfirm) onConfirm();
}

void ConfirmDialog::Cancel() {
    if (!isOpen()) return;
    Close();
    if (onCancel) onCancel();
}

// ---- MatchMenus

bool MatchMenus::SoundOn() {
    // Sound counts as on until a setting has been stored.
    return prefs::GetInt(kSoundKey, 1) != 0;
}

void MatchMenus::Start() {
    GameStateListener::Start();
    engine::Ref<MatchMenus> self(this);
    // Binds a button to a member function, skipping unset buttons. The listener holds a Ref, so a
    // press after these menus are gone does nothing.
    auto bind = [&](engine::Ref<engine::Button>& button, void (MatchMenus::*fn)()) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, fn] {
                if (MatchMenus* m = self.Get()) (m->*fn)();
            });
    };
    bind(pauseButton, &MatchMenus::OpenPause);
    bind(resumeButton, &MatchMenus::Resume);
    bind(soundButton, &MatchMenus::ToggleSound);
    bind(homeButton, &MatchMenus::AskLeave);
    if (engine::Button* b = speedButton.Get())
        b->onClick.AddListener([self] {
            if (MatchMenus* m = self.Get())
                if (MatchPlayback* p = m->playback.Get()) p->CycleSpeed();
        });
    if (engine::Button* b = fightButton.Get())
        b->clickGate = [self] { return !self || self->AllowFight(); };
    if (ConfirmDialog* d = leaveDialog.Get())
        d->onConfirm = [self] {
            MatchMenus* m = self.Get();
            if (!m) return;
            // The game runs on for the scene change; the match is lost on the way out.
            if (MatchPlayback* p = m->playback.Get()) p->Resume();
            if (m->leaveMatch) m->leaveMatch();
        };
    if (ConfirmDialog* d = fightDialog.Get())
        d->onConfirm = [self] {
            // The confirmed fight is raised through the button's own click event, so the handler
            // bound there starts it just as for a normal press.
            if (MatchMenus* m = self.Get())
                if (engine::Button* b = m->fightButton.Get()) b->onClick.Invoke();
        };
    if (MatchPlayback* p = playback.Get()) {
        // Remembers which playback issued the tokens; the public playback reference could be
        // changed before OnDestroy returns them.
        subscribedPlayback_ = p;
        pausedToken_ = p->OnPausedChanged.Subscribe([self](bool paused) {
            if (MatchMenus* m = self.Get()) m->OnPausedChanged(paused);
        });
        speedToken_ = p->OnSpeedChanged.Subscribe([self](double) {
            if (MatchMenus* m = self.Get()) m->RefreshSpeedButton();
        });
    }
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        // Escape is also read on the runtime's paused step, so that Back can close the leave
        // question or resume while the match is paused.
        pausedStepToken_ = rt->pausedStep.Subscribe([self] {
            MatchMenus* m = self.Get();
            if (m && engine::Input::GetKeyDown(engine::Key::Escape)) m->Back();
        });
        pausedStepSubscribed_ = true;
    }
    SetShown(pausePanel.Get(), false);
    RefreshSound();
    RefreshSpeedButton();
}

void MatchMenus::OnDestroy() {
    if (MatchPlayback* p = subscribedPlayback_.Get()) {
        p->OnPausedChanged.Unsubscribe(pausedToken_);
        p->OnSpeedChanged.Unsubscribe(speedToken_);
    }
    subscribedPlayback_.Reset();
    if (pausedStepSubscribed_)
        if (engine::Runtime* rt = engine::Runtime::Current())
            rt->pausedStep.Unsubscribe(pausedStepToken_);
    pausedStepSubscribed_ = false;
    GameStateListener::OnDestroy();
}

void MatchMenus::Update() {
    // Escape goes first: if the focus is lost in the same frame, Back alone decides what happens.
    if (engine::Input::GetKeyDown(engine::Key::Escape))
        Back();
    else if (engine::Input::focusLostThisFrame())
        OpenPause();
    const MatchPhase* phase = MatchPhase::Current();
    // Hidden when there is no match phase as well as after the game is over.
    SetShown(pauseButton ? &pauseButton->gameObject() : nullptr, phase && !phase->gameOver);
    RefreshSpeedButton();
}

void MatchMenus::OnGameStateChanged(GameState /*state*/) {
    RefreshSpeedButton();
}

void MatchMenus::SetShown(engine::GameObject* go, bool shown) {
    // Called every frame from Update, so the object is touched only when its state really changes.
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void MatchMenus::OpenPause() {
    MatchPlayback* p = playback.Get();
    if (!p) return;
    // A question already asked keeps the screen; the pause waits for its answer.
    if (fightDialog && fightDialog->isOpen()) return;
    p->Pause();
}

void MatchMenus::Resume() {
    // Closed without Cancel, so onCancel does not run.
    if (leaveDialog) leaveDialog->Close();
    if (MatchPlayback* p = playback.Get()) p->Resume();
}

void MatchMenus::Back() {
    // One press undoes one layer: with the leave question open over the pause panel, the first
    // Escape cancels the question and the second resumes the match.
    if (leaveDialog && leaveDialog->isOpen()) {
        leaveDialog->Cancel();
        return;
    }
    if (fightDialog && fightDialog->isOpen()) {
        fightDialog->Cancel();
        return;
    }
    MatchPlayback* p = playback.Get();
    if (!p) return;
    if (p->paused())
        Resume();
    else
        OpenPause();
}

void MatchMenus::AskLeave() {
    if (ConfirmDialog* d = leaveDialog.Get()) d->Open();
}

void MatchMenus::ToggleSound() {
    // The new value is stored first, because RefreshSound reads it back through SoundOn.
    prefs::SetInt(kSoundKey, SoundOn() ? 0 : 1);
    AudioManager::ApplyStoredSoundSetting();
    RefreshSound();
}

bool MatchMenus::AllowFight() {
    // Without a playerHasFort check the fight is let through, and likewise below when there is no
    // dialog to ask with.
    if (!playerHasFort || playerHasFort()) return true;
    if (ConfirmDialog* d = fightDialog.Get()) {
        d->Open();
        // This press is refused; the fight starts later if the dialog's onConfirm raises the
        // click.
        return false;
    }
    return true;
}

void MatchMenus::OnPausedChanged(bool paused) {
    // The release of a card held now would come while paused, unread: the card goes back.
    if (paused)
        if (const engine::Scene* s = gameObject().scene())
            if (DragManager* dm = s->FindObjectOfType<DragManager>()) dm->CancelHeldDrag();
    SetShown(pausePanel.Get(), paused);
    // Covers a resume that did not come through Resume, which would leave the question open over a
    // running match.
    if (!paused && leaveDialog) leaveDialog->Close();
    RefreshSound();
}

void MatchMenus::RefreshSpeedButton() {
    MatchPlayback* p = playback.Get();
    const MatchPhase* phase = MatchPhase::Current();
    // The speed button needs a playback and a running Combat phase; in other states it is hidden.
    const bool fighting = p && phase && !phase->gameOver && phase->state == GameState::Combat;
    SetShown(speedButton ? &speedButton->gameObject() : nullptr, fighting);
    if (engine::Text* t = speedLabel.Get(); t && p) {
        // The empty text forces the first formatting. After that, a change from 1 to 2 rebuilds
        // the label once, as 2×; {:g} drops trailing zeros, so 1.5 stays 1.5.
        if (p->speed != labelSpeed_ || speedText_.empty()) {
            labelSpeed_ = p->speed;
            speedText_ = fmt::format("{:g}\u00d7", p->speed);
        }
        // Compared with the label's own text, so a label changed elsewhere is put right while an
        // unchanged one is not set again each frame.
        if (t->text != speedText_) t->SetText(speedText_);
    }
}

void MatchMenus::RefreshSound() {
    const bool on = SoundOn();
    if (engine::Text* t = soundLabel.Get()) t->SetText(on ? "Sound: On" : "Sound: Off");
    if (engine::Image* i = soundIcon.Get()) i->sprite = on ? soundOnSprite : soundOffSprite;
}

}  // namespace game
