// Cost of one logic step of a battle against the number of live units: two armies of melee
// troops and shooters (arrows, stones, ice balls) closing in and fighting, projectiles in
// flight, health bars and damage numbers, on the walkable area with navigation. Units do not
// die here (their health is huge), so the count stays what the name says. The baseline runs the
// same battle with every nearest-combatant query answered by the registry's linear scan; the
// query benchmarks compare the index with a brute force over packed arrays (positions copied
// once, no handles or virtual calls), the fair floor for a plain scan. The field grows with the
// count (constant density), so a linear step shows as time proportional to the count, and the
// counts from 1K to 20K show how the cost per unit grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics_system.h"
#include "engine/tween/tween_system.h"
#include "game/combat/combat_step_system.h"
#include "game/combat/combat_templates.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nearest_combatant_index.h"
#include "game/combat/unified_character_handler.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/core/pool_manager.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"

namespace {

using namespace game;

std::shared_ptr<const CombatContent> Content() {
    static std::shared_ptr<const CombatContent> content = [] {
        auto c = CombatContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        return c ? *c : nullptr;
    }();
    return content;
}

struct Battle {
    engine::Runtime rt;
    engine::Scene* scene = nullptr;
    TroopManager* troops = nullptr;
    std::deque<ItemData> defs;
    std::vector<UnifiedCharacterHandler*> units;

    explicit Battle(int count) {
        engine::Random::Seed(3);
        engine::PhysicsSystem::Install(rt);
        engine::TweenSystem::Get();
        rt.scenes.Register(0, "Battle", [](engine::Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();

        // About one unit per 6 square units, armies facing each other across the middle.
        const float half = std::sqrt(6.0f * static_cast<float>(count)) * 0.5f;
        troops = scene->CreateObject("Troops")->AddComponent<TroopManager>();
        engine::GameObject* poolGo = scene->CreateObject("Pools");
        poolGo->SetActive(false);
        auto* pools = poolGo->AddComponent<PoolManager>();
        BuildCombatWorld(*pools, nullptr, Content(), {-half - 2, -half - 2}, {half + 2, half + 2});
        poolGo->SetActive(true);
        auto* gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
        rt.Step();
        gm->fight = true;  // fighting, while the phase stays arranging (no win or fail)

        const WeaponType shots[] = {WeaponType::Arrow, WeaponType::Stone, WeaponType::IceBall};
        const ItemData* kinds[2][4];
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 4; ++k) {
                ItemData& d = defs.emplace_back();
                d.CharacterTeam = t == 0 ? CharacterTeam::Player : CharacterTeam::Enemy;
                d.combatType = k == 0 ? CombatType::Melee : CombatType::Shooter;
                d.ShootableType = k == 0 ? WeaponType::Melee : shots[k - 1];
                BuffsAndParams& b = d.buffsAndParams;
                b.TotalHealth = b.Health = 1e9f;
                b.AttacksDamage = 5;
                b.TimeBetweenAttacks = k == 0 ? 0.8f : 1.5f;
                b.DetectionRadius = k == 0 ? 2.0f : 10.0f;
                b.WalkSpeed = 3;
                const std::string s = t == 0 ? "unit_knight" : "unit_orc";
                d.SkinDatas.push_back(SkinData{s + "_head", s + "_hand", s + "_body",
                                               s + "_behindhand", s + "_headarmor",
                                               s + "_bodyarmor", "", "weapon_sword", ""});
                kinds[t][k] = &d;
            }
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(-half, half), y(0.1f * half, half);
        units.reserve(static_cast<size_t>(count));
        const engine::Template unit = UnitTemplate();
        for (int i = 0; i < count; ++i) {
            const int t = i % 2;
            engine::GameObject* go = engine::Instantiate(unit, nullptr);
            go->transform().SetPosition({x(rng), t == 0 ? -y(rng) : y(rng), 0.0f});
            auto* u = go->GetComponent<UnifiedCharacterHandler>();
            u->InitializeState(kinds[t][(i / 2) % 4], 0);
            units.push_back(u);
        }
        for (int s = 0; s < 120; ++s)
            rt.Step();  // march until the lines meet
    }
    ~Battle() { CombatContent::SetCurrent(nullptr); }
};

void RunBattle(benchmark::State& state, bool linear) {
    Battle battle(static_cast<int>(state.range(0)));
    CombatQueries::SetLinearScan(linear);
    for (auto _ : state)
        battle.rt.Step();
    CombatQueries::SetLinearScan(false);
    state.counters["units"] = static_cast<double>(battle.units.size());
    state.counters["ns/unit"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BattleStep(benchmark::State& state) {
    RunBattle(state, false);
}
void BM_BattleStepLinearScanBaseline(benchmark::State& state) {
    RunBattle(state, true);
}
BENCHMARK(BM_BattleStep)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleStepLinearScanBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The queries alone: every unit asks for its nearest opponent once, from where it stands (read
// once, as the packed brute force below does; the index still re-reads every entry each round).
void RunQueries(benchmark::State& state, bool linear) {
    Battle battle(static_cast<int>(state.range(0)));
    std::vector<glm::vec3> askers;
    std::vector<CharacterTeam> other;
    for (UnifiedCharacterHandler* u : battle.units) {
        askers.push_back(u->transform().position());
        other.push_back(u->characterTeam == CharacterTeam::Player ? CharacterTeam::Enemy
                                                                  : CharacterTeam::Player);
    }
    for (auto _ : state) {
        CombatQueries::MarkPositionsStale();
        for (size_t i = 0; i < askers.size(); ++i)
            benchmark::DoNotOptimize(linear ? battle.troops->GetClosestEntity(askers[i], other[i])
                                            : CombatQueries::GetClosestEntity(askers[i], other[i]));
    }
}
void BM_NearestForEveryUnitIndexed(benchmark::State& state) {
    RunQueries(state, false);
}
void BM_NearestForEveryUnitLinearScan(benchmark::State& state) {
    RunQueries(state, true);
}
BENCHMARK(BM_NearestForEveryUnitIndexed)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestForEveryUnitLinearScan)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same queries by brute force over packed arrays: each team's target points and whether they
// can be targeted, copied out once. The answers are checked against the index's, so the two
// benchmarks measure the same work.
void BM_NearestForEveryUnitPackedBruteForce(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    struct Packed {
        std::vector<float> x, y, z;
        std::vector<Combatant*> who;
    } teams[2];
    for (int t = 0; t < 2; ++t)
        for (const auto& r :
             battle.troops->GetAllTroops(t == 0 ? CharacterTeam::Player : CharacterTeam::Enemy))
            if (Combatant* c = r.Get(); c && c->IsTargetable()) {
                const glm::vec3 p = c->TargetTransform().position();
                teams[t].x.push_back(p.x);
                teams[t].y.push_back(p.y);
                teams[t].z.push_back(p.z);
                teams[t].who.push_back(c);
            }
    std::vector<glm::vec3> askers;
    std::vector<int> other;
    for (UnifiedCharacterHandler* u : battle.units) {
        askers.push_back(u->transform().position());
        other.push_back(u->characterTeam == CharacterTeam::Player ? 1 : 0);
    }
    auto nearest = [&](const glm::vec3& q, const Packed& p) {
        float best = 3.4028235e38f;
        int bi = -1;
        const size_t n = p.x.size();
        for (size_t i = 0; i < n; ++i) {
            const float dx = p.x[i] - q.x, dy = p.y[i] - q.y, dz = p.z[i] - q.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                bi = static_cast<int>(i);
            }
        }
        return bi;
    };
    CombatQueries::MarkPositionsStale();
    for (size_t i = 0; i < askers.size(); ++i) {
        const Packed& p = teams[other[i]];
        const int bi = nearest(askers[i], p);
        Combatant* want = CombatQueries::GetClosestEntity(
            askers[i], other[i] == 0 ? CharacterTeam::Player : CharacterTeam::Enemy);
        if (bi < 0 || p.who[static_cast<size_t>(bi)] != want) {
            state.SkipWithError("the packed scan and the index disagree");
            return;
        }
    }
    for (auto _ : state)
        for (size_t i = 0; i < askers.size(); ++i)
            benchmark::DoNotOptimize(nearest(askers[i], teams[other[i]]));
}
BENCHMARK(BM_NearestForEveryUnitPackedBruteForce)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
