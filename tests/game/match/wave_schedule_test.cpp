/*
 * Drives a wave schedule inside a small running match and checks when units spawn, where they
 * land, which deaths count and what ends the match. The fixture builds a registry, a unit pool and
 * the wave manager; each test fills in the waves, calls Start, which adds the match controller and
 * steps the runtime, and then advances time in frames. Spawns are observed through a hook on the
 * unit controls, which records each unit and its time. Killing a recorded unit feeds its death
 * back into the schedule, which moves to the next subwave, the next wave or the win.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"
#include "engine/tween/tween_system.h"
#include "game/content/item_data.h"
#include "game/core/character_handler_pool.h"
#include "game/core/combatant.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"
#include "game/match/wave_manager.h"
#include "support/runtime_fixture.h"
#include "support/stand_ins.h"

using namespace game;

namespace {

// A pooled unit that remembers its kind and dies on request.
struct WaveUnit : PooledUnit {
    const ItemData* kind = nullptr;
    void InitializeState(const ItemData* data, int) override { kind = data; }
    // Clears the flag before raising the event, so listeners that look at the unit already see it
    // dead. It leaves the registry only after they have run.
    void Kill() {
        IsCharacterAlive = false;
        RaiseDied();
        UnregisterWithTroopManager();
    }
};

class WaveTest : public game::testing::RuntimeFixture {
  protected:
    ItemData goblin, orc;
    TroopManager* troops = nullptr;
    CharacterHandlerPool* units = nullptr;
    GameManager* gm = nullptr;
    WaveManager* waves = nullptr;
    StandInCombatant* enemyFort = nullptr;
    std::vector<WaveUnit*> spawned;  // in spawn order
    std::vector<double> spawnTimes;

    void SetUp() override {
        // With a fixed seed the shuffled kinds and the drawn angles repeat from run to run.
        engine::Random::Seed(99);
        rt.AddSystem(std::make_unique<engine::TweenSystem>());
        OpenEmptyScene();
        goblin.id = "goblin";
        goblin.buffsAndParams.WalkSpeed = 4;
        orc.id = "orc";
        orc.buffsAndParams.WalkSpeed = 2;

        troops = scene->CreateObject("Troops")->AddComponent<TroopManager>();
        units = scene->CreateObject("Units")->AddComponent<CharacterHandlerPool>();
        units->UnifiedCH = [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateObject("Unit", parent);
            go->AddComponent<WaveUnit>();
            return go;
        };
        // Both sides hold a combatant of their own (the hero, an enemy fort), so only the
        // schedule decides the end of these matches.
        AddCombatant(CharacterTeam::Player);
        enemyFort = AddCombatant(CharacterTeam::Enemy);
        engine::GameObject* spawn = scene->CreateObject("SpawnPoint");
        // The centre of the spawn ellipse lies off the origin, so a position computed without the
        // offset would fail. Tests subtract (0, 40, 0) before checking the shape.
        spawn->transform().localPosition = {0.0f, 40.0f, 0.0f};
        waves = scene->CreateObject("Waves")->AddComponent<WaveManager>();
        waves->universalSpawnPoint = &spawn->transform();
        waves->characterHandlerPool = units;
        // Short enough that walks are over before positions are checked: with units at 0, 0.5 and
        // 1 s, the last has arrived by 1.2 s.
        waves->entryMoveTime = 0.2f;
        waves->unitControls.setWalkSpeed = [this](PooledUnit& u, float s) { speeds[&u] = s; };
        // Only the schedule's own spawns come through here.
        waves->unitControls.forceFlip = [this](PooledUnit& u, float) {
            // The downcast holds because the factory above puts a WaveUnit on every object it
            // makes for the pool.
            spawned.push_back(static_cast<WaveUnit*>(&u));
            spawnTimes.push_back(rt.time.time());
        };
    }

    // Takes one inner list per subwave, each holding kind and count pairs. SpawnRate is the pause
    // in seconds between units, so a larger value spawns more slowly.
    static WaveManager::Wave Wave(float spawnRate,
                                  std::vector<std::vector<WaveManager::EnemyEntry>> subwaves) {
        WaveManager::Wave w;
        w.SpawnRate = spawnRate;
        for (auto& entries : subwaves)
            w.subwaves.push_back({std::move(entries)});
        return w;
    }

    // Controller last, as in the match scene; one step starts everything, and waves that
    // start with the match begin on the next.
    void Start() {
        // gm is null until this point, and waves->waves has to be filled before the call, because
        // the first unit may already be out when Start returns.
        gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
        gm->characterHandlerPool = units;
        rt.Step();
        if (waves->startWaveOnStart) rt.Step();
    }

    // Converts seconds to whole frames at 60 per second. Rounding keeps a product just under an
    // integer from losing a frame; 0.05 s gives 3 frames.
    void Run(double seconds) { rt.StepFrames(static_cast<int>(std::lround(seconds * 60.0))); }

    std::map<PooledUnit*, float> speeds;
};

// Needs i >= 1; at 0 the unsigned index i - 1 would wrap around.
double Gap(const std::vector<double>& t, size_t i) {
    return t[i] - t[i - 1];
}

}  // namespace

TEST(WaveRecords, OnlyNamedKindsWithPositiveCountsAreCounted) {
    ItemData kind;
    // Entries of one kind add up, 2 + 1 = 3. The unnamed 5 and the zero add nothing, and the -3 is
    // ignored rather than subtracted.
    WaveManager::Wave::SubwaveDef sub{
        {{&kind, 2}, {&kind, 1}, {nullptr, 5}, {&kind, 0}, {&kind, -3}}};
    EXPECT_EQ(sub.TotalEnemyCount(), 3);
    EXPECT_EQ(WaveManager::Wave::SubwaveDef{}.TotalEnemyCount(), 0);
}

TEST(WaveGeometry, AnglesNearTheHorizontalAreRejected) {
    const float p = 0.35f;
    for (float a : {0.0f, 0.2f, 3.0f, glm::pi<float>(), 3.4f, glm::two_pi<float>() - 0.1f,
                    glm::two_pi<float>()})
        EXPECT_FALSE(WaveManager::IsRimAngleAllowed(a, p)) << a;
    // 0.35 equals the padding and passes, so the bound is inclusive. 2.7 and 3.6 lie 0.44 and 0.46
    // from pi, and 5.9 lies 0.38 below two pi, all just outside the rejected bands.
    for (float a : {0.35f, 1.0f, glm::half_pi<float>(), 2.7f, 3.6f, 4.7f, 5.9f})
        EXPECT_TRUE(WaveManager::IsRimAngleAllowed(a, p)) << a;
}

TEST_F(WaveTest, DrawnAnglesAndGroupsSitOnTheUpperAndLowerArcs) {
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(WaveManager::IsRimAngleAllowed(waves->GetRandomRimAngle(), 0.35f));
    // A group of three spreads by groupSpread over the mean radius: 1 / 8 rad with defaults.
    waves->spawnRadiusX = 10;
    waves->spawnRadiusY = 6;
    // Left equal to size means that no member has been placed yet. The mean radius is (10 + 6) / 2
    // = 8, which gives the step of 1 / 8.
    waves->groupLeft = 3;
    waves->currentGroupSize = 3;
    waves->groupAngle = 1.0f;
    // Each call to GetGroupSpawnPosition places the next member, so the expected angles must be
    // listed in placing order, from one step below groupAngle to one step above.
    for (float expected : {1.0f - 0.125f, 1.0f, 1.0f + 0.125f}) {
        const glm::vec3 p = waves->GetGroupSpawnPosition() - glm::vec3(0.0f, 40.0f, 0.0f);
        // Dividing by the radii first recovers the ellipse parameter. On the raw offset atan2
        // would return the polar angle, which differs from it when the radii are 10 and 6.
        EXPECT_NEAR(std::atan2(p.y / 6.0f, p.x / 10.0f), expected, 1e-4f);
    }
    // Start points lie further out along the ray from the centre.
    const glm::vec3 target(10.0f, 40.0f, 0.0f);
    EXPECT_NEAR(waves->GetOffscreenPosition(target).x, 15.0f, 1e-4f);
    // The centre has no ray of its own to move along, so it comes back unchanged.
    EXPECT_EQ(waves->GetOffscreenPosition(glm::vec3(0.0f, 40.0f, 0.0f)),
              glm::vec3(0.0f, 40.0f, 0.0f));
}

TEST_F(WaveTest, APaddingWithNoAngleLeftIsClampedWithAWarning) {
    // Bands of 2.0 rad around the horizontal would overlap, as each quarter turn is only about
    // 1.571 wide. The clamp leaves 0.01 rad on either side of straight up and straight down.
    waves->horizontalSpawnPadding = 2.0f;
    Start();
    EXPECT_NEAR(waves->horizontalSpawnPadding, glm::half_pi<float>() - 0.01f, 1e-6f);
    EXPECT_TRUE(log.ContainsSubstring("[WaveManager] horizontalSpawnPadding 2"));
    const float a = waves->GetRandomRimAngle();
    EXPECT_TRUE(std::fabs(a - glm::half_pi<float>()) < 0.02f ||
                std::fabs(a - 3.0f * glm::half_pi<float>()) < 0.02f)
        << a;
}

TEST_F(WaveTest, ProgressReadsWaveOfTotal) {
    waves->waves = {Wave(1, {{{&goblin, 1}}}), Wave(1, {{{&goblin, 1}}}),
                    Wave(1, {{{&goblin, 1}}})};
    EXPECT_EQ(waves->GetWaveProgress(), "WAVE 1/3");
    EXPECT_EQ(waves->GetTotalWaves(), 3);
    EXPECT_FALSE(waves->AreAllWavesCompleted());
}

TEST_F(WaveTest, ASubwaveOfTwoAndOneSpawnsThreeInRandomOrder) {
    waves->waves = {Wave(0.5f, {{{&goblin, 2}, {&orc, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    Run(3.0);
    ASSERT_EQ(spawned.size(), 3u);
    int goblins = 0;
    for (WaveUnit* u : spawned) {
        ASSERT_NE(u, nullptr);
        goblins += u->kind == &goblin;
        EXPECT_EQ(u->characterTeam, CharacterTeam::Enemy);
        EXPECT_TRUE(u->IsCharacterAlive);
        EXPECT_FLOAT_EQ(speeds[u], u->kind->buffsAndParams.WalkSpeed);
    }
    EXPECT_EQ(goblins, 2);
    EXPECT_EQ(waves->spawnedEnemy, 3);
    EXPECT_EQ(gm->state, GameState::Combat);
    EXPECT_TRUE(waves->IsZombieLeft());
    // Each walked in onto the ellipse, from farther out.
    const glm::vec3 c(0.0f, 40.0f, 0.0f);
    // Tests the ellipse equation with radii 10 and 6, the manager's defaults, as this test sets
    // neither.
    for (WaveUnit* u : spawned) {
        const glm::vec3 d = u->transform().position() - c;
        EXPECT_NEAR((d.x / 10.0f) * (d.x / 10.0f) + (d.y / 6.0f) * (d.y / 6.0f), 1.0f, 1e-3f);
    }
}

TEST_F(WaveTest, AFastKillEndsThePauseAndTheNextPauseIsFullAgain) {
    waves->waves = {Wave(2.0f, {{{&goblin, 4}}})};
    waves->startWaveOnStart = true;
    Start();
    // The first unit comes out during Start, with no pause before it. Later intervals are measured
    // from this spawn.
    ASSERT_EQ(spawned.size(), 1u);
    Run(1.0);
    ASSERT_EQ(spawned.size(), 1u);
    spawned[0]->Kill();  // 1 s after the wave started: faster than the 2 s interval
    EXPECT_TRUE(waves->spawnImmediately);
    EXPECT_FLOAT_EQ(waves->nextSpawnRateModifier, 0.3f);
    // Three frames are enough: the early kill cuts the running pause short, so the gap is about 1
    // s instead of 2 s.
    Run(0.05);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_NEAR(Gap(spawnTimes, 1), 1.0, 0.05);
    // The cut applied to one pause only. The third unit is due 2 s after the second, about 3 s
    // into the wave.
    Run(2.5);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_NEAR(Gap(spawnTimes, 2), 2.0, 0.05);
    // A slow kill keeps the interval.
    Run(0.5);
    spawned[1]->Kill();
    EXPECT_FALSE(waves->spawnImmediately);
    // Of the four units two are dead, one is alive and one has not spawned yet, so zombiesLeft
    // includes units still to come.
    EXPECT_EQ(waves->zombiesLeft, 2);
    EXPECT_EQ(waves->netZombiesKilled, 2);
}

TEST_F(WaveTest, TheShortestPauseIsTheMinimumDelay) {
    // 0.05 s is below the minimum of 0.1 s, so the minimum sets the pace and all four units are
    // out after about 0.3 s.
    waves->waves = {Wave(0.05f, {{{&goblin, 4}}})};
    waves->startWaveOnStart = true;
    Start();
    Run(1.0);
    ASSERT_EQ(spawned.size(), 4u);
    // Spawns fall on frame boundaries, so a gap may be off by up to one frame of 1 / 60 s.
    for (size_t i = 1; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(Gap(spawnTimes, i), 0.1, 1.0 / 60.0 + 1e-6);
}

TEST_F(WaveTest, EachSpawnedDeathCountsOnceAndClearsTheSubwave) {
    waves->waves = {Wave(0.2f, {{{&goblin, 2}}, {{&orc, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    Run(1.0);
    ASSERT_EQ(spawned.size(), 2u);
    spawned[0]->Kill();
    spawned[0]->RaiseDied();  // a second death event of the same unit
    EXPECT_EQ(waves->zombiesLeft, 1);
    // A unit the schedule did not spawn is none of its business.
    auto* stranger = units->GetTroop(&goblin, CharacterTeam::Enemy, 0);
    static_cast<WaveUnit*>(stranger)->Kill();
    EXPECT_EQ(waves->zombiesLeft, 1);
    spawned[1]->Kill();
    // The index advances inside Kill, without a step. The next subwave has not spawned yet, so
    // nothing is awaited during the pause.
    EXPECT_EQ(waves->currentSubwaveIndex, 1);
    EXPECT_FALSE(waves->awaitingKills());
    // Stray notifications between subwaves count for nothing.
    waves->CheckWaveStatus(nullptr);
    EXPECT_EQ(waves->netZombiesKilled, 2);
    Run(2.2);
    EXPECT_EQ(spawned.size(), 2u);  // the pause is 0.3 s + 2 s
    Run(0.2);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[2]->kind, &orc);
    // The orc is alive while zombiesLeft still reads 0, so that counter cannot tell whether a
    // subwave is finished; awaitingKills can.
    EXPECT_EQ(waves->zombiesLeft, 0);
    EXPECT_TRUE(waves->awaitingKills());
}

TEST_F(WaveTest, AClearedWaveWaitsForTheFightButtonAndTheLastOneWinsAtOnce) {
    waves->waves = {Wave(0.2f, {{{&goblin, 1}}}), Wave(0.2f, {{{&orc, 1}}})};
    waves->startWaveOnStart = true;
    std::vector<int> cleared;
    // Receives the zero-based index of the cleared wave. The last wave raises no such event, which
    // is why the list still holds just 0 at the end.
    waves->OnWaveCleared.Subscribe([&](int i) { cleared.push_back(i); });
    Start();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(waves->BlocksWipeOutWin());
    EXPECT_FALSE(waves->OnFightPressed());  // a wave runs: the press is ignored
    spawned[0]->Kill();
    // The first wave is cleared; the next one waits for the fight button.
    EXPECT_EQ(cleared, std::vector<int>{0});
    EXPECT_TRUE(waves->waveCleared());
    // The index stays on the cleared wave until the button is pressed, while the displayed number
    // already names the next one: index 0 shows as 2.
    EXPECT_EQ(waves->GetCurrentWaveIndex(), 0);
    EXPECT_EQ(waves->DisplayedWaveNumber(), 2);
    Run(3.0);
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_FALSE(gm->gameOver);
    EXPECT_TRUE(waves->BlocksWipeOutWin());
    // The first press starts the wave and spawns its unit within the call, with no step in
    // between. The second finds a wave running and is ignored.
    EXPECT_TRUE(waves->OnFightPressed());
    EXPECT_FALSE(waves->OnFightPressed());
    EXPECT_EQ(waves->GetCurrentWaveIndex(), 1);
    EXPECT_EQ(waves->GetWaveProgress(), "WAVE 2/2");
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(gm->state, GameState::Combat);
    spawned[1]->Kill();
    // The last wave wins without a pause and without a press.
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(cleared, std::vector<int>{0});
    EXPECT_TRUE(waves->AreAllWavesCompleted());
    // The block on winning by an empty enemy side lifts only once the schedule is complete; it
    // also held while the cleared wave waited for the button.
    EXPECT_FALSE(waves->BlocksWipeOutWin());
    // Notifications after the end read nothing past the last wave.
    waves->CheckWaveStatus(nullptr);
    EXPECT_EQ(waves->netZombiesKilled, 2);
    EXPECT_FALSE(waves->OnFightPressed());
}

TEST_F(WaveTest, AnEmptyEnemySideDoesNotWinWhileWavesRemain) {
    waves->waves = {Wave(0.2f, {{{&goblin, 1}}, {{&orc, 1}}})};
    waves->startWaveOnStart = true;
    // Runs the scene once before the match controller exists, so the fort can be killed with
    // nobody judging the match. From then on the schedule's units are the only enemies.
    rt.Step();
    enemyFort->Kill();  // while arranging: no test
    Start();
    ASSERT_EQ(gm->state, GameState::Combat);
    EXPECT_FALSE(gm->gameOver);
    ASSERT_EQ(spawned.size(), 1u);
    spawned[0]->Kill();  // the last real enemy of the side
    EXPECT_FALSE(gm->gameOver);
    // Outlasts the 2.3 s between subwaves, a stretch in which the enemy side is empty and the
    // match must go on.
    Run(2.5);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_FALSE(gm->gameOver);
    spawned[1]->Kill();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(waves->AreAllWavesCompleted());
}

TEST_F(WaveTest, ASubwaveWithNothingToSpawnMovesOnAtOnce) {
    waves->waves = {Wave(0.2f, {{{nullptr, 3}, {&goblin, 0}, {&orc, -2}}, {{&goblin, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    // The total is 0, so no death could ever end this subwave; the schedule passes it by itself
    // during Start. The usual pause still applies, hence the 2.4 s run before the goblin is
    // checked.
    EXPECT_EQ(waves->currentSubwaveIndex, 1);
    Run(2.4);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->kind, &goblin);
}

TEST_F(WaveTest, OnlyOneScheduleRunsWhateverStartsIt) {
    waves->waves = {Wave(1.0f, {{{&goblin, 3}}})};
    waves->startWaveOnStart = true;
    Start();
    // A schedule is already running, so both calls must do nothing. At 1 s per unit only the first
    // goblin is out after 0.5 s, and a second schedule would show up as extra spawns.
    waves->StartNextWave(false);
    waves->StartNextWave(false);
    Run(0.5);
    EXPECT_EQ(waves->enemiesSpawned, 1);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(WaveTest, NothingStartsOrSpawnsOnceTheMatchIsOver) {
    waves->waves = {Wave(0.2f, {{{&goblin, 1}}, {{&goblin, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    spawned[0]->Kill();
    // The kill has cleared the first subwave, so the match ends while the next one is pending. The
    // 3 s run goes past its due time of 2.3 s.
    gm->OnFail();
    Run(3.0);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(WaveTest, AUnitTakenBackWithoutDyingIsForgottenAndNoLongerAwaited) {
    waves->waves = {Wave(0.2f, {{{&goblin, 2}}, {{&orc, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    Run(0.5);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(waves->watchedUnitCount(), 2);
    WaveUnit* gone = spawned[0];
    units->ReturnEnemy(gone);
    // Returning the unit is not a death, so the manager gets a step to notice it. Both the watched
    // count and spawnedEnemy then drop from 2 to 1.
    rt.Step();
    EXPECT_EQ(waves->watchedUnitCount(), 1);
    EXPECT_EQ(waves->spawnedEnemy, 1);
    // Handed out again (say to a fort), its death is not the schedule's kill.
    WaveUnit* again = nullptr;
    // The pool may hand out other units first, so it is asked up to ten times until the returned
    // object comes back.
    for (int i = 0; i < 10 && again != gone; ++i)
        again = static_cast<WaveUnit*>(units->GetTroop(&goblin, CharacterTeam::Player, 1));
    ASSERT_EQ(again, gone);
    again->Kill();
    // spawned[1] is alive and no kill has counted so far, so zombiesLeft still reads 0. The
    // unchanged values show that the reused unit's death was ignored.
    EXPECT_EQ(waves->zombiesLeft, 0);
    EXPECT_EQ(waves->currentSubwaveIndex, 0);
    // The one that is left ends the subwave.
    spawned[1]->Kill();
    EXPECT_EQ(waves->currentSubwaveIndex, 1);
}

TEST_F(WaveTest, TheLastUnitTakenBackEndsItsSubwave) {
    waves->waves = {Wave(0.2f, {{{&goblin, 2}}, {{&orc, 1}}})};
    waves->startWaveOnStart = true;
    Start();
    Run(0.5);
    ASSERT_EQ(spawned.size(), 2u);
    spawned[0]->Kill();
    // One kill and one return together account for both goblins. No further death will arrive, so
    // the return itself has to close the subwave.
    units->ReturnEnemy(spawned[1]);
    rt.Step();
    EXPECT_EQ(waves->currentSubwaveIndex, 1);
    EXPECT_FALSE(waves->awaitingKills());
}

TEST_F(WaveTest, WithoutWavesNothingStarts) {
    Start();
    // Even an explicit start is refused when the list is empty: it logs the message and leaves the
    // match in its arranging state.
    waves->StartNextWave(false);
    EXPECT_TRUE(log.Contains("[WaveManager] No waves configured."));
    EXPECT_EQ(gm->state, GameState::CardsArrange);
}

TEST(WaveSchedules, TheWaveLevelLoadsAndBadEntriesNameTheirField) {
    const engine::DataDir data(FORTMERGE_DATA_DIR);
    auto troops = TroopCatalogue::Load(data);
    ASSERT_TRUE(troops) << troops.Error();
    // Levels are numbered from zero while files start at 001, so level 1 reads level_002.json. The
    // double dereference goes through the load result to the catalogue it holds, valid only after
    // the check above.
    auto schedule = WaveManager::Schedule::Load(data, WaveScheduleFileForLevel(1), **troops);
    ASSERT_TRUE(schedule) << schedule.Error();
    EXPECT_GE(schedule->waves.size(), 2u);
    EXPECT_FALSE(schedule->startWaveOnStart);
    // Equal pointers mean that entries refer to the catalogue's own items, so the catalogue must
    // outlive the schedule.
    EXPECT_EQ(schedule->waves[0].subwaves[0].enemies[0].itemData, (*troops)->Find("enemy_melee"));
    auto all = WaveManager::Schedule::LoadLevelSchedules(data, **troops);
    ASSERT_TRUE(all) << all.Error();
    EXPECT_EQ(all->count(1), 1u);
    EXPECT_EQ(all->count(99), 0u);  // a level without a file plays without waves

    const auto dir = std::filesystem::temp_directory_path() / "fortmerge_wave_schedule_test";
    std::filesystem::create_directories(dir / "waves");
    auto write = [&](const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load opens the file.
        std::ofstream(dir / "waves" / "bad.json") << text;
        return WaveManager::Schedule::Load(engine::DataDir(dir), "waves/bad.json", **troops);
    };
    auto unknown =
        write(R"({"waves": [{"subwaves": [{"enemies": [{"itemData": "nobody", "count": 1}]}]}]})");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.Error(),
              "waves/bad.json: waves[0].subwaves[0].enemies[0].itemData: unknown troop 'nobody'");
    auto negative = write(
        R"({"waves": [{"subwaves": [{"enemies": [{"itemData": "enemy_melee", "count": -1}]}]}]})");
    ASSERT_FALSE(negative);
    EXPECT_NE(negative.Error().find("enemies[0].count"), std::string::npos);
    auto none = write(R"({"waves": []})");
    ASSERT_FALSE(none);
    EXPECT_NE(none.Error().find("waves: must list at least one wave"), std::string::npos);
    auto typo = write(R"({"wave": []})");
    EXPECT_FALSE(typo);
    // bad.json still holds the misspelled key, yet the error is about its name, so the name is
    // judged before the content.
    auto misnamed = WaveManager::Schedule::LoadLevelSchedules(engine::DataDir(dir), **troops);
    ASSERT_FALSE(misnamed);
    EXPECT_EQ(misnamed.Error(),
              "waves/bad.json: name must be level_NNN.json with NNN from 001 (the first level)");
    // Files are numbered like the map arrays: there is no level 000.
    std::filesystem::remove(dir / "waves" / "bad.json");
    // A copy of a valid level leaves the number 000 as the only reason for rejection; renamed to
    // 001 below, the same content loads under key 0.
    std::filesystem::copy_file(std::string(FORTMERGE_DATA_DIR) + "/waves/level_001.json",
                               dir / "waves" / "level_000.json");
    auto zero = WaveManager::Schedule::LoadLevelSchedules(engine::DataDir(dir), **troops);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.Error(),
              "waves/level_000.json: name must be level_NNN.json with NNN from 001 (the first "
              "level)");
    std::filesystem::rename(dir / "waves" / "level_000.json", dir / "waves" / "level_001.json");
    auto first = WaveManager::Schedule::LoadLevelSchedules(engine::DataDir(dir), **troops);
    ASSERT_TRUE(first) << first.Error();
    EXPECT_EQ(first->count(0), 1u);
    EXPECT_EQ(WaveScheduleFileForLevel(0), "waves/level_001.json");
    std::filesystem::remove_all(dir);
}
