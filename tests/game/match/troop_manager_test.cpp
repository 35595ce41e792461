/*
 * Checks a registry of combatants that keeps one list per side and answers nearest-entity queries.
 * Combatants are placed in the scene with their alive flag set by hand, and each test registers
 * them itself, so it controls both list contents and registration order. The queries then depend
 * on position, on that order when distances tie, and on each entry's state at the time of the
 * call.
 */
#include <gtest/gtest.h>

#include "match_fixture.h"

using namespace game;
using game::testing::RuntimeFixture;

namespace {

class TroopManagerTest : public RuntimeFixture {
  protected:
    TroopManager* troops = nullptr;
    void SetUp() override {
        RuntimeFixture::SetUp();
        troops = Add<TroopManager>("Troops");
    }
    // A bare registry entry: alive, never registering by itself.
    Combatant* Alive(CharacterTeam team, glm::vec3 pos) {
        auto* go = scene->CreateObject("C");
        go->transform().localPosition = pos;
        auto* c = go->AddComponent<Combatant>();
        c->characterTeam = team;
        c->IsCharacterAlive = true;
        return c;
    }
};

}  // namespace

TEST_F(TroopManagerTest, RegistersOncePerListInOrderAndHonoursTheOverride) {
    auto* a = Alive(CharacterTeam::Player, {});
    auto* b = Alive(CharacterTeam::Player, {});
    troops->RegisterTroop(a);
    troops->RegisterTroop(b);
    troops->RegisterTroop(a);
    troops->RegisterTroop(nullptr);
    // The override puts b in the enemy list while it stays in the player list: duplicates are
    // refused per list, not across both, so the player count is still 2.
    troops->RegisterTroop(b, CharacterTeam::Enemy);
    ASSERT_EQ(troops->playerTroopCount(), 2);
    EXPECT_EQ(troops->allPlayerTroops[0].Get(), a);
    EXPECT_EQ(troops->allPlayerTroops[1].Get(), b);
    EXPECT_EQ(troops->enemyTroopCount(), 1);

    troops->UnregisterTroop(a);
    troops->UnregisterTroop(a);  // harmless
    ASSERT_EQ(troops->playerTroopCount(), 1);
    EXPECT_EQ(troops->allPlayerTroops[0].Get(), b);
    // The live list, not a copy.
    const auto& live = troops->GetAllTroops(CharacterTeam::Player);
    troops->RegisterTroop(a);
    EXPECT_EQ(live.size(), 2u);
}

TEST_F(TroopManagerTest, ClosestEntityTiesGoToTheEarlierRegistration) {
    auto* first = Alive(CharacterTeam::Enemy, {3, 4, 0});    // distance 5
    auto* second = Alive(CharacterTeam::Enemy, {-5, 0, 0});  // distance 5, later
    auto* far = Alive(CharacterTeam::Enemy, {0, 9, 0});
    // far goes in first, so order alone would pick it; its distance 9 loses to 5, and registration
    // order then decides between the two at 5.
    for (auto* c : {far, first, second})
        troops->RegisterTroop(c);
    EXPECT_EQ(troops->GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), first);
    // Three dimensions count.
    EXPECT_EQ(troops->GetClosestTroop({0, 9, 4}, CharacterTeam::Enemy), far);
    EXPECT_EQ(troops->GetClosestEntity({0, 0, 0}, CharacterTeam::Player), nullptr);
}

TEST_F(TroopManagerTest, ClosestEntitySkipsUntargetableAndDestroyedEntries) {
    auto* dead = Alive(CharacterTeam::Enemy, {1, 0, 0});
    auto* hidden = Alive(CharacterTeam::Enemy, {2, 0, 0});
    auto* gone = Alive(CharacterTeam::Enemy, {0.5f, 0, 0});
    for (auto* c : {dead, hidden, gone})
        troops->RegisterTroop(c);
    dead->IsCharacterAlive = false;
    hidden->gameObject().SetActive(false);  // alive but inactive
    engine::Destroy(&gone->gameObject());
    // Lets the destruction complete. The test unregisters none of the three, so the search must
    // cope with each state itself.
    rt.Step();
    EXPECT_EQ(troops->GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), nullptr);
}
