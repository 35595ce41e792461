// The match managers put into an empty scene of the shared runtime fixture the way the match
// scene does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "engine/services/services.h"
#include "game/core/audio_manager.h"
#include "game/core/combatant.h"
#include "game/core/data_handler.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/progression_tracker.h"
#include "support/runtime_fixture.h"
#include "support/stand_ins.h"

namespace game::testing {

// Sound table where every kind plays a clip named after it.
inline SoundTable NamedSounds() {
    SoundTable t;
    for (SoundType s : {SoundType::WinSound, SoundType::LoseSound, SoundType::Upgrade,
                        SoundType::CardPick, SoundType::impactSound})
        t.sounds.push_back({s, {std::string(ToString(s))}, false});
    return t;
}

// The managers of a match: Init (no boot), tracker, data handler, audio, registries, panels and
// the controller, started by one step.
class MatchFixture : public RuntimeFixture {
  protected:
    Init* init = nullptr;
    ProgressionTracker* tracker = nullptr;
    DataHandler* data = nullptr;
    AudioManager* audio = nullptr;
    TroopManager* troops = nullptr;
    WinPanel* win = nullptr;
    FailPanel* fail = nullptr;
    GameManager* gm = nullptr;
    StandInCombatant* hero = nullptr;

    void SetUp() override {
        RuntimeFixture::SetUp();
        init = Add<Init>("Init");
        init->runBootSequence = false;
        tracker = Add<ProgressionTracker>("Tracker");
        data = Add<DataHandler>("Data");
        data->playerData = {[] { return 120.0f; }, [] { return 12.0f; }};
        audio = Add<AudioManager>("Audio");
        audio->Configure(NamedSounds());
        troops = Add<TroopManager>("Troops");
        win = Add<WinPanel>("Win");
        win->gameObject().SetActive(false);
        fail = Add<FailPanel>("Fail");
        fail->gameObject().SetActive(false);
    }

    // Creates the controller (optionally with a hero) and runs its start.
    void StartMatch(bool withHero = true) {
        if (withHero) hero = AddCombatant(CharacterTeam::Player);
        gm = Add<GameManager>("GameManager");
        gm->winPanel = win;
        gm->failPanel = fail;
        if (hero) gm->playerCH = hero;
        rt.Step();
    }
};

}  // namespace game::testing
