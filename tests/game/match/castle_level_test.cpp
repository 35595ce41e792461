// The deciding castle of boss levels: read from the level's wave schedule, built on the enemy
// side by the match scene, attacked by player troops, and ending the match when it falls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/ui/graphic.h"
#include "game/board/board_layout.h"
#include "game/combat/unit_fixture.h"
#include "game/content/item_data.h"
#include "game/match/wave_manager.h"
#include "game/runner/session.h"

namespace game::testing {
namespace {

// Only labels the error messages; the JSON under test is built in memory and never read from this
// path.
constexpr const char* kFile = "waves/level_005.json";
// A bare member without outer braces, so that ParseError can join a castle value to it inside one
// object.
constexpr const char* kOneWave =
    R"("waves": [{"subwaves": [{"enemies": [{"itemData": "enemy_melee", "count": 1}]}]}])";

// Parses castle blocks without a scene. The real troop catalogue is loaded first because the
// schedule parser resolves enemy ids such as enemy_melee against it.
class CastleSchedule : public ::testing::Test {
  protected:
    const engine::DataDir data{FORTMERGE_DATA_DIR};
    std::shared_ptr<const TroopCatalogue> troops;

    void SetUp() override {
        auto loaded = TroopCatalogue::Load(data);
        ASSERT_TRUE(loaded) << loaded.Error();
        troops = *loaded;
    }

    // The schedule of `castle` (the text of its value) with one wave, or the load error.
    std::string ParseError(const std::string& castle, WaveManager::Schedule* out = nullptr) {
        // The castle text is pasted in as raw JSON, so a case may also pass something that is not
        // an object, such as 1500. Text that is not valid JSON throws here, outside the try, and
        // fails the test instead of being returned as a load error.
        const nlohmann::json json =
            nlohmann::json::parse("{" + std::string(kOneWave) + ", \"castle\": " + castle + "}");
        try {
            WaveManager::Schedule s =
                WaveManager::Schedule::Parse(engine::JsonReader(json, kFile), *troops, &data);
            // Written only after a successful parse, so a failing one leaves the caller's schedule
            // as it was. The empty string returned next is what marks success.
            if (out) *out = s;
            return {};
        } catch (const engine::DataError& e) {
            // Only data errors become text; another kind of exception escapes and fails the test.
            return e.what();
        }
    }
};

TEST_F(CastleSchedule, ACastleTakesItsDefaultsAndItsAuthoredValues) {
    WaveManager::Schedule s;
    ASSERT_EQ(ParseError(R"({"health": 250})", &s), "");
    ASSERT_TRUE(s.castle);
    // No position is a valid result: the schedule leaves the place open, and the match scene then
    // stands the castle behind the enemy grid.
    EXPECT_FALSE(s.castle->position);
    EXPECT_FLOAT_EQ(s.castle->health, 250);
    EXPECT_EQ(s.castle->armour, 0);
    EXPECT_TRUE(s.castle->winOnDeath);
    EXPECT_FALSE(s.castle->failOnDeath);
    EXPECT_EQ(s.castle->sprite, "castle_enemy");

    // Each value differs from its default, so a field that was parsed but dropped would show. The
    // whole schedule is replaced, so nothing carries over from the first parse.
    ASSERT_EQ(ParseError(R"({"health": 900, "armour": 30, "position": [4, 70, 0],
                             "winOnDeath": false, "failOnDeath": true,
                             "sprite": "castle_player", "size": 22})",
                         &s),
              "");
    ASSERT_TRUE(s.castle && s.castle->position);
    EXPECT_EQ(*s.castle->position, glm::vec3(4, 70, 0));
    EXPECT_EQ(s.castle->armour, 30);
    EXPECT_FALSE(s.castle->winOnDeath);
    EXPECT_TRUE(s.castle->failOnDeath);
    EXPECT_EQ(s.castle->sprite, "castle_player");
    EXPECT_FLOAT_EQ(s.castle->size, 22);
}

// Every bad castle must be refused with a message that starts with the file and the path of the
// field. Full messages are given where the wording matters; entries that end in a colon pin only
// the file and field and leave the rest free. The two sprite cases differ on purpose: a
// well-formed id without a picture is unknown, while one with path parts is not an id at all.
TEST_F(CastleSchedule, BadCastleFieldsNameTheFileAndTheField) {
    const struct {
        const char* castle;
        const char* error;
    } cases[] = {
        {R"({"health": 0})", "waves/level_005.json: castle.health: must be above 0"},
        {R"({"health": -5})", "waves/level_005.json: castle.health: must be above 0"},
        {R"({})", "waves/level_005.json: castle.health: missing"},
        {R"({"health": 10, "armour": -1})",
         "waves/level_005.json: castle.armour: must not be negative"},
        {R"({"health": 10, "size": 0})", "waves/level_005.json: castle.size: must be above 0"},
        {R"({"health": 10, "size": 500})",
         "waves/level_005.json: castle.size: must be at most 100"},
        {R"({"health": 10, "sprite": "castle_nowhere"})",
         "waves/level_005.json: castle.sprite: unknown sprite 'castle_nowhere' (no "
         "sprites/castle_nowhere.svg)"},
        {R"({"health": 10, "sprite": "../troops/hero"})",
         "waves/level_005.json: castle.sprite: '../troops/hero' is not a sprite id"},
        {R"({"health": 10, "position": [1, 2]})", "waves/level_005.json: castle.position:"},
        {R"({"health": 10, "winOnDeath": 1})", "waves/level_005.json: castle.winOnDeath:"},
        {R"({"health": 10, "hp": 3})", "waves/level_005.json: castle.hp: unknown field"},
        {R"(1500)", "waves/level_005.json: castle:"},
    };
    for (const auto& c : cases) {
        const std::string error = ParseError(c.castle);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.castle << " gave: " << error;
    }
}

TEST_F(CastleSchedule, BossLevelsShipCastlesThatGrowStrongerAndOtherLevelsNone) {
    auto all = WaveManager::Schedule::LoadLevelSchedules(data, *troops);
    ASSERT_TRUE(all) << all.Error();
    float previous = 0;
    // Indices start at 0, so the boss levels are every fifth one: 4 is the fifth level and 9 the
    // tenth.
    for (int level : {4, 9, 14, 19, 24, 29}) {
        // Stops the test here if the level has no schedule, since the lookup below would throw.
        ASSERT_EQ(all->count(level), 1u) << level;
        const WaveManager::Schedule& s = all->at(level);
        ASSERT_TRUE(s.castle) << level;
        EXPECT_TRUE(s.castle->winOnDeath) << level;
        EXPECT_FALSE(s.castle->failOnDeath) << level;
        // Strictly greater, so two boss levels with equal health fail as well. Starting from 0,
        // the first castle only needs positive health.
        EXPECT_GT(s.castle->health, previous) << level;
        previous = s.castle->health;
    }
    // Runs over all loaded schedules and tests both directions: a boss level without a castle
    // fails, and so does a castle on another level. For example 9 % 5 is 4, so a castle is
    // expected, while 10 % 5 is 0.
    for (const auto& [level, s] : *all) {
        const bool boss = level % 5 == 4;
        EXPECT_EQ(s.castle.has_value(), boss) << level;
    }
}

// ---- The castle in a fight

class CastleMatch : public CombatFixture {
  protected:
    // The castle that Build creates. Tests change its fields before calling Build, as the castle
    // is made from the values it holds at that moment.
    WaveManager::LevelCastle def;

    void SetUp() override {
        CombatFixture::SetUp();
        // Far below the 10000 damage the tests use as a killing blow, yet enough to stay standing
        // through a few hits of 20.
        def.health = 400;
    }

    // Overwrites def.position on each call, so one test can build several castles at different
    // places from the same definition.
    CastleHandler* Build(const glm::vec3& at = {0, 40, 0}) {
        def.position = at;
        return BuildLevelCastle(nullptr, def, {0, 0, 0});
    }

    // The controller in its fighting phase (the wipe-out test runs in it).
    void Fight() {
        // The match has to be started before the switch; tests therefore add the castle and troops
        // first, so that neither side is empty when the combat phase begins.
        StartFight();
        gm->SwitchGameState(GameState::Combat);
    }

    // A schedule whose waves have not run yet.
    WaveManager* PendingWaves() {
        // The same wave is used twice, three enemies each, so that enemies are still to come while
        // the test kills those on the field.
        WaveManager::Wave wave;
        wave.subwaves.push_back({{WaveManager::EnemyEntry{Def(EnemySetup()), 3}}});
        WaveManager::Schedule s;
        s.waves = {wave, wave};
        auto* waves = Add<WaveManager>("Waves");
        waves->Configure(s);
        waves->characterHandlerPool = unitPool;
        return waves;
    }

    // Only the team differs from the default setup, which the tests use for player troops.
    static UnitSetup EnemySetup() {
        UnitSetup e;
        e.team = CharacterTeam::Enemy;
        return e;
    }
};

TEST_F(CastleMatch, ItsFallWinsWhileWavesRemainAndItKeepsTheEnemySideFromBeingEmpty) {
    WaveManager* waves = PendingWaves();
    CastleHandler* castle = Build();
    // Keeps the player side occupied, so that an end of the match can only come from the enemy
    // side.
    Spawn(UnitSetup{}, {0, -40, 0});
    UnifiedCharacterHandler* guard = Spawn(EnemySetup(), {30, 60, 0});
    Fight();
    Steps(1);
    ASSERT_TRUE(troops->Contains(castle, CharacterTeam::Enemy));
    // With the guard dead the castle is the only enemy left. It counts as a member of the enemy
    // side, so the wipe-out test must not find that side empty.
    guard->TakeDamage(10000, nullptr, false);
    Steps(2);
    EXPECT_FALSE(gm->gameOver);  // the castle still stands

    castle->TakeDamage(10000, nullptr, false);
    // Waves are still pending when the match ends, so the win comes from winOnDeath and not from a
    // cleared field. No step runs in between: the result is set within the damage call.
    EXPECT_FALSE(waves->AreAllWavesCompleted());
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_FALSE(fail->gameObject().activeSelf());
}

TEST_F(CastleMatch, ACastleThatDecidesNothingOnlyEndsTheMatchAsTheLastEnemy) {
    // With this off, the castle's death has no effect of its own and it counts like any other
    // enemy. It is the last one and no wave manager was added, so the side is empty and the player
    // wins.
    def.winOnDeath = false;
    CastleHandler* castle = Build();
    Spawn(UnitSetup{}, {0, -40, 0});
    Fight();
    Steps(1);
    EXPECT_FALSE(gm->gameOver);
    castle->TakeDamage(10000, nullptr, false);
    EXPECT_TRUE(gm->gameOver);  // by the wipe-out test: no waves hold it
    EXPECT_TRUE(win->gameObject().activeSelf());
}

TEST_F(CastleMatch, PlayerTroopsBesideItAttackItAndItsBarFollows) {
    const struct {
        const char* name;
        CombatType combat;
        WeaponType weapon;
        float range;
    } attackers[] = {
        {"melee", CombatType::Melee, WeaponType::Melee, 2.6f},
        {"archer", CombatType::Shooter, WeaponType::Arrow, 10.0f},
    };
    StartFight();
    float x = -30;
    for (const auto& a : attackers) {
        CastleHandler* castle = Build({x, 40, 0});
        // Moves the next castle from x = -30 to x = 30, away from the place of the first round.
        x += 60;
        UnitSetup s;
        s.combat = a.combat;
        s.weapon = a.weapon;
        s.range = a.range;
        s.attack = 20;
        s.interval = 0.5f;
        Steps(1);
        CharacterCanvas* bars = castle->characterCanvas.Get();
        ASSERT_TRUE(bars) << a.name;
        EXPECT_TRUE(bars->barShown()) << a.name;  // shown at full health too
        EXPECT_FLOAT_EQ(bars->fillBarImage->fillAmount, 1.0f) << a.name;
        // Below the castle, a little short of its gate.
        const glm::vec3 gate = castle->TargetTransform().position();
        // A range of 2.6 starts the unit 2.08 under the gate and a range of 10 starts it 8 under,
        // so both begin within reach of it. The offset is taken from the gate, the point units aim
        // at, and not from the castle's centre.
        UnifiedCharacterHandler* unit = Spawn(s, gate - glm::vec3(0, a.range * 0.8f, 0));

        // Long enough for several attacks at an interval of half a second.
        Seconds(4);
        EXPECT_EQ(unit->currentTarget.Get(), castle) << a.name;
        EXPECT_LT(castle->currentHealth, castle->totalHealth) << a.name;
        EXPECT_LT(bars->fillBarImage->fillAmount, 1.0f) << a.name;
        // The bar shows the plain ratio of health left: 380 of 400 would read 0.95.
        EXPECT_FLOAT_EQ(bars->fillBarImage->fillAmount, castle->currentHealth / castle->totalHealth)
            << a.name;
        castle->TakeDamage(10000, nullptr, false);
        EXPECT_FALSE(bars->barShown()) << a.name;
        // Removes the attacker too, so it takes no part in the next round.
        unit->TakeDamage(10000, nullptr, false);
    }
}

// A castle's bar is sized from its picture: for a size of 20 the 100 canvas units span 18 world
// units. A unit's bar grows with the unit, but its perk texts must stay at the same size on every
// unit.
TEST_F(CastleMatch, BarsKeepTheirCanvasScaleWhileTheTextsUndoTheUnitScale) {
    StartFight();
    CastleHandler* castle = Build();
    UnitSetup s;
    s.scale = 1.25f;
    UnifiedCharacterHandler* unit = Spawn(s, {0, 0, 0});
    Steps(1);
    // A castle's bar spans most of its picture's width (100 canvas units).
    EXPECT_FLOAT_EQ(castle->characterCanvas->transform().lossyScale().x * 100, 0.9f * def.size);
    CharacterCanvas* bars = unit->characterCanvas.Get();
    ASSERT_TRUE(bars && bars->perkVisualizer);
    EXPECT_FLOAT_EQ(bars->transform().lossyScale().x, UnitTemplateOptions{}.canvasScale * 1.25f);
    // The unit's 1.25 is cancelled for the texts: a factor of 0.8 on top of canvasScale * 1.25
    // gives canvasScale again.
    EXPECT_FLOAT_EQ(bars->perkVisualizer->transform().lossyScale().x,
                    UnitTemplateOptions{}.canvasScale);
}

// ---- The match scene

class CastleScene : public ::testing::Test {
  protected:
    engine::LogCapture log;

    // Boots the game into the match of `level` and returns its castles once it is arranging.
    std::vector<CastleHandler*> EnterLevel(runner::Session& session) {
        std::string why;
        EXPECT_TRUE(session.Boot(&why)) << why;
        // Bounded so that a boot that never reaches the arranging phase fails the check below
        // instead of hanging. The controller may not exist yet during the first steps, hence the
        // null test on each pass.
        for (int i = 0; i < 600; ++i) {
            GameManager* gm = GameManager::Instance();
            if (gm && gm->started() && gm->state == GameState::CardsArrange) break;
            session.Step();
        }
        // Looked up again because the loop can also end by running out of steps.
        GameManager* gm = GameManager::Instance();
        EXPECT_TRUE(gm && gm->state == GameState::CardsArrange);
        return session.runtime().scenes.activeScene()->FindObjectsOfType<CastleHandler>();
    }

    static runner::SessionConfig Config(int level) {
        runner::SessionConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.savePath = ":memory:";
        // Runs ahead of the boot, so the session finds the level already unlocked and selected.
        // The level is captured by value because the callback outlives this function's parameter.
        c.beforeBoot = [level] {
            Init::SetLevelUnlocked(level);
            Init::SetCurrentLevelSelected(level);
        };
        return c;
    }
};

TEST_F(CastleScene, ABossLevelStandsItsCastleBehindTheEnemyGridAndItsFallWins) {
    runner::Session session(Config(4));
    const std::vector<CastleHandler*> castles = EnterLevel(session);
    ASSERT_EQ(castles.size(), 1u);
    CastleHandler* castle = castles[0];
    EXPECT_EQ(castle->characterTeam, CharacterTeam::Enemy);
    EXPECT_TRUE(castle->winOnDeath);
    EXPECT_FLOAT_EQ(castle->currentHealth, castle->totalHealth);
    EXPECT_GE(castle->totalHealth, 1000);
    EXPECT_TRUE(TroopManager::Instance()->Contains(castle, CharacterTeam::Enemy));
    ASSERT_TRUE(castle->characterCanvas);
    EXPECT_TRUE(castle->characterCanvas->barShown());

    // The layout is loaded separately from the same data, so the expected place does not depend on
    // the running scene.
    auto board = BoardContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
    ASSERT_TRUE(board) << board.Error();
    const BoardLayout& layout = (*board)->layout;
    const glm::vec3 at = castle->transform().position();
    // The last row lies half the grid's depth beyond its centre: with 5 columns and a gap of 10 it
    // is 20 above position.y.
    const float backRow = layout.enemy.position.y +
                          layout.enemy.yGap * static_cast<float>(layout.enemy.columns - 1) / 2;
    EXPECT_GT(at.y, backRow);  // behind the enemy grid, away from the player's
    EXPECT_EQ(at, CastlePositionBehindGrid(layout, 16));
    // The gate it is attacked at lies inside the walkable area.
    const glm::vec3 gate = castle->TargetTransform().position();
    EXPECT_LT(gate.y, at.y);
    // The castle itself may stand beyond the walkable area, but its gate may not, or melee troops
    // could not reach it.
    EXPECT_LE(gate.y, CombatSetup{}.walkableMax.y);

    // Exactly the full health is enough to bring it down.
    castle->TakeDamage(castle->totalHealth, nullptr, false);
    GameManager* gm = GameManager::Instance();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(gm->winPanel->gameObject().activeSelf());
    EXPECT_EQ(session.Read().result.value_or(""), "win");
}

// Index 3 is the level just before the first boss level, so an off-by-one in the schedule lookup
// would show up here as a castle.
TEST_F(CastleScene, ALevelWithoutACastleInItsScheduleHasNone) {
    runner::Session session(Config(3));
    EXPECT_TRUE(EnterLevel(session).empty());
}

}  // namespace
}  // namespace game::testing
