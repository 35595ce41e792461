// Combatants made, registered and unregistered as the combat code does it, for the tests that
// pin the nearest-combatant index against the registry's own scan.
#pragma once

#include <vector>

#include "game/combat/nearest_combatant_index.h"
#include "game/match/match_fixture.h"

namespace game::testing {

class CombatantsFixture : public RuntimeFixture {
  protected:
    TroopManager* tm = nullptr;
    std::vector<engine::Ref<Combatant>> made;  // some are destroyed on the way

    void SetUp() override {
        RuntimeFixture::SetUp();
        tm = Add<TroopManager>("Troops");
    }

    Combatant* MakeAt(CharacterTeam team, glm::vec3 position) {
        engine::GameObject* go = scene->CreateObject("C");
        go->transform().SetPosition(position);
        auto* c = go->AddComponent<Combatant>();
        c->characterTeam = team;
        c->IsCharacterAlive = true;
        made.emplace_back(c);
        return c;
    }
    // The combat code reports what it registers and unregisters.
    void Join(Combatant* c) {
        tm->RegisterTroop(c);
        CombatQueries::NotifyRegistered(c);
    }
    void Leave(Combatant* c) {
        const CharacterTeam team = c->characterTeam;
        tm->UnregisterTroop(c);
        CombatQueries::NotifyUnregistered(c, team);
    }
};

}  // namespace game::testing
