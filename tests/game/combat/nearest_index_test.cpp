// The indexed nearest-combatant query against the registry's own linear scan, while entries are
// registered, removed, moved, killed, deactivated and destroyed in the middle of frames, by the
// combat code (which reports its changes) and by others (who do not).
#include <gtest/gtest.h>

#include <random>

#include "combatants_fixture.h"

namespace game::testing {
namespace {

class NearestIndex : public CombatantsFixture {
  protected:
    std::mt19937 rng{20240607};

    glm::vec3 Lattice() {
        // Integer spots (many ties) and a few far and off-plane ones.
        std::uniform_int_distribution<int> c(-12, 12), z(0, 9);
        glm::vec3 p(c(rng), c(rng), 0);
        if (z(rng) == 0) p.z = static_cast<float>(c(rng));
        if (z(rng) == 0) p *= 20.0f;
        return p;
    }

    Combatant* Make(CharacterTeam team) { return MakeAt(team, Lattice()); }

    Combatant* Pick() {
        std::vector<Combatant*> live;
        for (const auto& r : made)
            if (Combatant* c = r.Get()) live.push_back(c);
        if (live.empty()) return nullptr;
        return live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
    }
    Combatant* PickRegistered() {
        std::vector<Combatant*> in;
        for (CharacterTeam t : {CharacterTeam::Player, CharacterTeam::Enemy})
            for (const auto& r : tm->GetAllTroops(t))
                if (r) in.push_back(r.Get());
        if (in.empty()) return nullptr;
        return in[std::uniform_int_distribution<size_t>(0, in.size() - 1)(rng)];
    }

    // With and without a hint (any entry, of either team, live or not): the same answer.
    void ExpectSame(const glm::vec3& q) {
        for (CharacterTeam t : {CharacterTeam::Player, CharacterTeam::Enemy}) {
            Combatant* expected = tm->GetClosestEntity(q, t);
            ASSERT_EQ(CombatQueries::GetClosestEntity(q, t), expected)
                << "at (" << q.x << ", " << q.y << ", " << q.z << ")";
            ASSERT_EQ(CombatQueries::GetClosestEntity(q, t, Pick()), expected)
                << "hinted, at (" << q.x << ", " << q.y << ", " << q.z << ")";
        }
    }
};

TEST_F(NearestIndex, MatchesTheLinearScanThroughThousandsOfChanges) {
    std::uniform_int_distribution<int> op(0, 99);
    for (int i = 0; i < 40; ++i)
        Join(Make(i % 2 ? CharacterTeam::Enemy : CharacterTeam::Player));
    for (int step = 0; step < 6000; ++step) {
        const int o = op(rng);
        if (o < 22) {
            Combatant* c = Make(op(rng) < 50 ? CharacterTeam::Player : CharacterTeam::Enemy);
            Join(c);
            // Placed after registration in the same frame, as a fort places its troop.
            if (op(rng) < 50) c->transform().SetPosition(Lattice());
        } else if (o < 26) {
            tm->RegisterTroop(Make(op(rng) < 50 ? CharacterTeam::Player : CharacterTeam::Enemy));
        } else if (o < 40) {
            if (Combatant* c = PickRegistered()) Leave(c);
        } else if (o < 43) {
            if (Combatant* c = PickRegistered()) tm->UnregisterTroop(c);
        } else if (o < 63) {
            if (Combatant* c = Pick()) {
                c->transform().SetPosition(Lattice());
                CombatQueries::NotifyMoved(c);
            }
        } else if (o < 70) {
            if (Combatant* c = Pick()) c->IsCharacterAlive = !c->IsCharacterAlive;
        } else if (o < 75) {
            if (Combatant* c = Pick()) c->gameObject().SetActive(!c->gameObject().activeSelf());
        } else if (o < 77) {
            if (Combatant* c = Pick()) engine::Destroy(&c->gameObject());
        } else if (o < 84) {
            if (Combatant* c = Pick()) Join(c);  // back after a removal (or already in)
        } else if (o < 88) {
            if (Combatant* c = Pick()) {  // changes sides, as a pooled unit does
                Leave(c);
                c->characterTeam = c->characterTeam == CharacterTeam::Player
                                       ? CharacterTeam::Enemy
                                       : CharacterTeam::Player;
                Join(c);
            }
        } else if (o < 93) {
            // A new frame: everyone may have walked.
            for (const auto& r : made)
                if (Combatant* c = r.Get(); c && op(rng) < 30)
                    c->transform().SetPosition(Lattice());
            rt.Step();
        } else if (o < 96) {
            for (const auto& r : made)
                if (Combatant* c = r.Get(); c && op(rng) < 20)
                    c->transform().SetPosition(Lattice());
            CombatQueries::MarkPositionsStale();  // what the step system does after tweens
        } else if (o < 99) {
            // After the tweens of a frame: a knockback or two.
            for (int k = op(rng) % 3; k >= 0; --k)
                if (Combatant* c = Pick()) c->transform().SetPosition(Lattice());
            CombatQueries::MarkPositionsStale();
        }
        ExpectSame(Lattice());
        ExpectSame(Lattice());
        if (HasFatalFailure()) {
            ADD_FAILURE() << "after step " << step << " (op " << o << ")";
            return;
        }
    }
    // Mostly kept up to date in place, not rebuilt: only others' changes force a rebuild.
    int rebuilds = 0;
    for (CharacterTeam t : {CharacterTeam::Player, CharacterTeam::Enemy})
        rebuilds += CombatQueries::IndexFor(t)->rebuildCount();
    EXPECT_LT(rebuilds, 2000) << rebuilds;
}

TEST_F(NearestIndex, TiesGoToTheEarlierRegistration) {
    Combatant* a = Make(CharacterTeam::Enemy);
    Combatant* b = Make(CharacterTeam::Enemy);
    a->transform().SetPosition({1, 0, 0});
    b->transform().SetPosition({-1, 0, 0});
    Join(a);
    Join(b);
    EXPECT_EQ(CombatQueries::GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), a);
    Leave(a);
    Join(a);
    EXPECT_EQ(CombatQueries::GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), b);
    b->IsCharacterAlive = false;
    EXPECT_EQ(CombatQueries::GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), a);
    a->gameObject().SetActive(false);
    EXPECT_EQ(CombatQueries::GetClosestEntity({0, 0, 0}, CharacterTeam::Enemy), nullptr);
}

// A winner's targetability is taken on trust only until it has been seen to fail: one that
// fails and recovers within an epoch wins again, and loses again when it fails again.
TEST_F(NearestIndex, AWinnerThatRecoversWithinTheEpochWinsAgain) {
    Combatant* a = Make(CharacterTeam::Enemy);
    Combatant* b = Make(CharacterTeam::Enemy);
    a->transform().SetPosition({1, 0, 0});
    b->transform().SetPosition({2, 0, 0});
    Join(a);
    Join(b);
    rt.Step();
    const glm::vec3 q(0, 0, 0);
    EXPECT_EQ(CombatQueries::GetClosestEntity(q, CharacterTeam::Enemy), a);
    for (int i = 0; i < 3; ++i) {
        a->IsCharacterAlive = false;
        EXPECT_EQ(CombatQueries::GetClosestEntity(q, CharacterTeam::Enemy), b);
        a->IsCharacterAlive = true;
        EXPECT_EQ(CombatQueries::GetClosestEntity(q, CharacterTeam::Enemy), a);
        a->gameObject().SetActive(false);
        b->gameObject().SetActive(false);
        EXPECT_EQ(CombatQueries::GetClosestEntity(q, CharacterTeam::Enemy), nullptr);
        a->gameObject().SetActive(true);
        b->gameObject().SetActive(true);
        if (i == 1) rt.Step();  // and across a refresh
    }
}

TEST_F(NearestIndex, ReportedChangesNeedNoRebuild) {
    for (int i = 0; i < 300; ++i)
        Join(Make(CharacterTeam::Player));
    CombatQueries::GetClosestEntity({0, 0, 0}, CharacterTeam::Player);
    const int rebuilds = CombatQueries::IndexFor(CharacterTeam::Player)->rebuildCount();
    for (int i = 0; i < 200; ++i) {
        if (Combatant* c = PickRegistered()) Leave(c);
        Join(Make(CharacterTeam::Player));
        ExpectSame(Lattice());
    }
    EXPECT_EQ(CombatQueries::IndexFor(CharacterTeam::Player)->rebuildCount(), rebuilds);
    tm->RegisterTroop(Make(CharacterTeam::Player));  // someone else's registration
    ExpectSame(Lattice());
    EXPECT_EQ(CombatQueries::IndexFor(CharacterTeam::Player)->rebuildCount(), rebuilds + 1);
}

}  // namespace
}  // namespace game::testing
