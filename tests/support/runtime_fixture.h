// The runtime every game test starts from: an in-memory save store bound as the game's, the log
// captured, recording services in place of sound and haptics, and a runtime with (once opened)
// an empty active scene. Fixtures add the systems and objects they need on top.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "engine/services/services.h"
#include "game/core/combatant.h"
#include "game/core/save_store.h"
#include "support/stand_ins.h"

namespace game::testing {

inline std::unique_ptr<engine::KeyValueStore> OpenMemoryStore() {
    auto r = engine::KeyValueStore::Open(":memory:");
    EXPECT_TRUE(r) << r.error;
    return std::move(r.store);
}

class RuntimeFixture : public ::testing::Test {
  protected:
    // In this order so the runtime goes first on destruction: its scenes tear down while the
    // store is still bound.
    std::unique_ptr<engine::KeyValueStore> store = OpenMemoryStore();
    ScopedSaveStore bind{*store};
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    engine::Runtime rt;
    engine::Scene* scene = nullptr;

    // Fixtures that add systems first, or load the game's own scenes, override this.
    void SetUp() override { OpenEmptyScene(); }

    // Registers `count` empty scenes and makes the last one active: by default build index 2,
    // the match's, with the others there so fades have somewhere to go.
    void OpenEmptyScene(int count = 3) {
        for (int i = 0; i < count; ++i)
            rt.scenes.Register(i, "S" + std::to_string(i), nullptr);
        rt.scenes.LoadScene(count - 1);
        rt.Step();
        scene = rt.scenes.activeScene();
    }

    template <typename T>
    T* Add(const char* name) {
        return scene->CreateObject(name)->AddComponent<T>();
    }

    // A combatant with no behaviour of its own, counted by the troop registry of its side.
    StandInCombatant* AddCombatant(CharacterTeam team, const glm::vec3& pos = glm::vec3(0.0f)) {
        auto* go = scene->CreateObject(team == CharacterTeam::Player ? "P" : "E");
        go->transform().localPosition = pos;
        auto* c = go->AddComponent<StandInCombatant>();
        c->characterTeam = team;
        return c;
    }
};

}  // namespace game::testing
