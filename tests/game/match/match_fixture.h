// A runtime with an in-memory save store, captured log and recording services, and helpers that
// put the match managers into a scene the way the match scene does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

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
#include "support/stand_ins.h"

namespace game::testing {

inline std::unique_ptr<engine::KeyValueStore> OpenMemoryStore() {
    auto r = engine::KeyValueStore::Open(":memory:");
    EXPECT_TRUE(r) << r.error;
    return std::move(r.store);
}

// Sound table where every kind plays a clip named after it.
inline SoundTable NamedSounds() {
    SoundTable t;
    for (SoundType s : {SoundType::WinSound, SoundType::LoseSound, SoundType::Upgrade,
                        SoundType::CardPick, SoundType::impactSound})
        t.sounds.push_back({s, {std::string(ToString(s))}, false});
    return t;
}

class RuntimeFixture : public ::testing::Test {
  protected:
    // The runtime goes first on destruction: scenes tear down while the store is still bound.
    std::unique_ptr<engine::KeyValueStore> store = OpenMemoryStore();
    ScopedSaveStore bind{*store};
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    engine::Runtime rt;
    engine::Scene* scene = nullptr;

    // An empty active scene at build index 2 (the other indices exist so fades have targets).
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            rt.scenes.Register(i, "S" + std::to_string(i), nullptr);
        rt.scenes.LoadScene(2);
        rt.Step();
        scene = rt.scenes.activeScene();
    }

    template <typename T>
    T* Add(const char* name) {
        return scene->CreateObject(name)->AddComponent<T>();
    }

    StandInCombatant* AddCombatant(CharacterTeam team, const glm::vec3& pos = glm::vec3(0.0f)) {
        auto* go = scene->CreateObject(team == CharacterTeam::Player ? "P" : "E");
        go->transform().localPosition = pos;
        auto* c = go->AddComponent<StandInCombatant>();
        c->characterTeam = team;
        return c;
    }
};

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
