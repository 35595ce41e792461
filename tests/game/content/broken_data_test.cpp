// A broken data set is refused at start-up with one line naming the file, the field and the
// problem, and the data check (fortmerge --check-data) lists that same line. Each case copies
// the shipped data/ to a temporary directory, breaks one thing and loads it the way the game
// does when it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "game/scenes/game_content.h"
#include "game/scenes/launch_context.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every data file the game reads at start-up, in the order it reads them; the first problem.
std::string LoadAll(const fs::path& root) {
    // Success becomes an empty string and failure the loader's message, so callers can compare
    // text alone.
    auto r = LoadGameContent(engine::DataDir(root));
    return r ? std::string() : r.Error();
}

// Gives each test its own writable copy of the data and helpers to damage it. The members are
// public because the table's functions receive the fixture from outside the class.
class BrokenData : public ::testing::Test {
  public:
    fs::path root;

    void SetUp() override {
        // The process id keeps parallel test processes apart, and the counter keeps tests within
        // one process apart.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("fortmerge_broken_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Clears what an aborted run with the same process id may have left, so stale files cannot
        // mix with the fresh copy.
        fs::remove_all(root);
        fs::copy(FORTMERGE_DATA_DIR, root, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // Parsing throws on a missing or malformed file, so a wrong file name in a case fails that
    // test instead of going unnoticed.
    json Read(const std::string& file) const {
        std::ifstream in(root / file);
        return json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // loader opens it.
    void Write(const std::string& file, const json& j) const { std::ofstream(root / file) << j; }
    // Changes one value (a JSON pointer such as "/upgrades/3/healthMul") of a data file.
    void Set(const std::string& file, const std::string& pointer, const json& value) const {
        json j = Read(file);
        // Indexing with a pointer creates members that do not exist. A misspelt pointer therefore
        // adds a new field instead of failing, and the case then reports an error at the wrong
        // place.
        j[json::json_pointer(pointer)] = value;
        Write(file, j);
    }
    void Erase(const std::string& file, const std::string& pointer) const {
        json j = Read(file);
        const json::json_pointer p(pointer);
        // Erasing goes through the parent with the last part of the pointer as a key. This suits
        // object members; array elements are erased by index in the cases that need it.
        j[p.parent_pointer()].erase(p.back());
        Write(file, j);
    }
    // Puts a file of tests/fixtures/broken/ in place of a data file.
    void Replace(const std::string& file, const std::string& fixture) const {
        // The target already exists in the copy, and copy_file reports an error for that unless
        // told to overwrite.
        fs::copy_file(fs::path(FORTMERGE_TEST_FIXTURES) / "broken" / fixture, root / file,
                      fs::copy_options::overwrite_existing);
    }
};

// The baseline for the table: if the shipped data had a problem of its own, a broken case could
// fail, or pass, for the wrong reason.
TEST_F(BrokenData, TheUntouchedCopyLoads) {
    EXPECT_EQ(LoadAll(root), "");
}

struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Receives the fixture as const: a case changes files under root, never the fixture itself.
    std::function<void(const BrokenData&)> breakIt;
    // The start of the one line: "FILE: FIELD: " (the problem's wording may vary).
    const char* prefix;
    // Words the problem must hold (what it collides with, the nearest name...); may be empty.
    const char* mentions = "";
};

// GoogleTest finds this by argument lookup and prints the case's name; without it, a failure would
// show the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Joins the temporary copy to the table: SetUp makes a fresh one for each row, so one row's damage
// cannot reach the next.
class BrokenCases : public BrokenData, public ::testing::WithParamInterface<Case> {};

TEST_P(BrokenCases, AreRefusedWithOneLineNamingFileAndField) {
    GetParam().breakIt(*this);
    const std::string error = LoadAll(root);
    EXPECT_EQ(error.rfind(GetParam().prefix, 0), 0u) << "got: " << error;
    // The prefix ends after the field, so a message no longer than that would name the place but
    // not the problem.
    EXPECT_GT(error.size(), std::string(GetParam().prefix).size()) << "no problem named";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A row without mentions has an empty string here, which is found at position 0, so the check
    // passes.
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;

    // The data check lists the same line.
    const std::vector<std::string> all = CheckDataDirectory(engine::DataDir(root));
    // The check may list several problems for one break, so the loader's line is searched for
    // among them and must match in full.
    EXPECT_NE(std::find(all.begin(), all.end(), error), all.end()) << "the check misses " << error;

    // The game itself does not start on it, and says why in that same line.
    engine::LogCapture log;
    engine::Runtime rt;
    LaunchContext ctx;
    ctx.dataDir = root.string();
    // An in-memory save keeps the test from touching a save file on disk.
    ctx.savePath = ":memory:";
    ctx.headless = true;
    EXPECT_FALSE(RegisterScenes(rt, ctx));
    bool said = false;
    // Both must hold for the same line: error level and the expected start. A warning with the
    // right text does not count.
    for (const engine::LogLine& l : log.Lines())
        said |= l.level == engine::LogLevel::Error && l.text.rfind(GetParam().prefix, 0) == 0;
    EXPECT_TRUE(said) << "no error line starting with " << GetParam().prefix;
}

// A row holds a name, the damage, the start of the expected line and, optionally, words it must
// contain. The damage is kept to one fault where possible, because LoadAll returns only the first
// problem it meets and a second one could hide the intended one.
const Case kCases[] = {
    {"MissingField",
     [](const BrokenData& d) {
         d.Erase("LevelData/MapArrays/Level_005_MapArray.json", "/mapName");
     },
     "LevelData/MapArrays/Level_005_MapArray.json: mapName: "},
    {"WrongType",
     [](const BrokenData& d) { d.Set("game/game_data.json", "/defaultCoins", "forty"); },
     "game/game_data.json: defaultCoins: "},
    {"WrongTypeInAStatBlock",
     [](const BrokenData& d) {
         // The value inside the array would be fine as a plain number; only the wrapping makes it
         // wrong. Nested fields are joined with dots in the message.
         d.Set("troops/player_archer.json", "/buffsAndParams/TotalHealth", json::array({70}));
     },
     "troops/player_archer.json: buffsAndParams.TotalHealth: "},
    {"NegativePrice",
     [](const BrokenData& d) { d.Set("buildings/defs/archer_player.json", "/buildingCost", -5); },
     "buildings/defs/archer_player.json: buildingCost: "},
    {"NegativeRerollCost",
     [](const BrokenData& d) { d.Set("game/game_data.json", "/rerollCost", -10); },
     "game/game_data.json: rerollCost: "},
    {"UnknownSpriteOfABattlefield",
     [](const BrokenData& d) {
         d.Set("LevelData/MapArrays/Level_003_MapArray.json", "/mapData/baseImage", "ground_moon");
     },
     "LevelData/MapArrays/Level_003_MapArray.json: mapData.baseImage: "},
    {"UnknownSpriteOfASkin",
     [](const BrokenData& d) {
         d.Set("LevelData/MapArrays/Level_012_MapArray.json",
               "/LevelEnemySkinData/Shooter/weaponFront", "weapon_laser");
     },
     "LevelData/MapArrays/Level_012_MapArray.json: LevelEnemySkinData.Shooter.weaponFront: "},
    {"UnknownSpriteOfATroop",
     [](const BrokenData& d) {
         // The pointer's /SkinDatas/4 appears as SkinDatas[4] in the message, and both count from
         // 0.
         d.Set("troops/player_sworder.json", "/SkinDatas/4/head", "unit_dragon_head");
     },
     "troops/player_sworder.json: SkinDatas[4].head: "},
    {"UnknownSpriteOfAFortLevel",
     [](const BrokenData& d) {
         d.Set("buildings/defs/sworder_enemy.json", "/buildingSprites/6", "fort_sworder_7_ogre");
     },
     "buildings/defs/sworder_enemy.json: buildingSprites[6]: "},
    {"UnknownKindOfATroop",
     [](const BrokenData& d) { d.Set("troops/enemy_melee.json", "/characterType", "Dragon"); },
     "troops/enemy_melee.json: characterType: "},
    {"UnknownKindInTheMap",
     [](const BrokenData& d) {
         json j = d.Read("LevelData/Map.json");
         // Adds a new key with a troop that exists, so the unknown kind is the only thing wrong.
         j["enemyItems"]["Dragon"] = "enemy_melee";
         d.Write("LevelData/Map.json", j);
     },
     "LevelData/Map.json: enemyItems.Dragon: "},
    {"UnknownTroopForAKind",
     [](const BrokenData& d) {
         d.Set("LevelData/Map.json", "/enemyItems/MeleeMid", "enemy_ghost");
     },
     "LevelData/Map.json: enemyItems.MeleeMid: "},
    {"UnknownTroopInAWave",
     [](const BrokenData& d) {
         d.Set("waves/level_005.json", "/waves/1/subwaves/0/enemies/0/itemData", "enemy_ghost");
     },
     "waves/level_005.json: waves[1].subwaves[0].enemies[0].itemData: "},
    {"EnemyOfAnotherKindForAKind",
     [](const BrokenData& d) {
         // enemy_melee is a real enemy troop, so this passes the name lookup and must be caught by
         // comparing its kind with the key.
         d.Set("LevelData/Map.json", "/enemyItems/MeleeMid", "enemy_melee");
     },
     "LevelData/Map.json: enemyItems.MeleeMid: "},
    {"PlayerTroopForAKind",
     [](const BrokenData& d) {
         // Here the troop exists but belongs to the player's side.
         d.Set("LevelData/Map.json", "/enemyItems/Shooter", "player_archer");
     },
     "LevelData/Map.json: enemyItems.Shooter: "},
    {"LevelStepOutOfOrder",
     // A step below 1 makes the next level weaker than the one before it.
     [](const BrokenData& d) {
         d.Set("buildings/defs/sworder_player.json", "/upgrades/3/healthMul", 0.5);
     },
     "buildings/defs/sworder_player.json: upgrades[3].healthMul: "},
    {"LevelStepSlowingProduction",
     [](const BrokenData& d) {
         // A spawnRateMul of 1.4 makes the next level produce more slowly, although the name reads
         // like a rate.
         d.Set("buildings/defs/archer_enemy.json", "/upgrades/5/spawnRateMul", 1.4);
     },
     "buildings/defs/archer_enemy.json: upgrades[5].spawnRateMul: "},
    {"MissingLevelFileInTheMiddle",
     [](const BrokenData& d) {
         // Later levels still exist, so the gap cannot be taken for the end of the list.
         fs::remove(d.root / "LevelData/MapArrays/Level_010_MapArray.json");
     },
     "LevelData/MapArrays/Level_010_MapArray.json: "},
    {"LevelFileNamedWithoutItsLeadingZero",
     // Never read: the game looks for Level_020_MapArray.json.
     [](const BrokenData& d) {
         fs::rename(d.root / "LevelData/MapArrays/Level_020_MapArray.json",
                    d.root / "LevelData/MapArrays/Level_20_MapArray.json");
     },
     "LevelData/MapArrays/Level_20_MapArray.json: "},
    {"NoSpriteFolder", [](const BrokenData& d) { fs::remove_all(d.root / "sprites"); },
     "sprites: "},
    {"ParametersOutOfKindOrder",
     [](const BrokenData& d) {
         json j = d.Read("parameters/parameters.json");
         // Both records stay valid in themselves; only their order is wrong, and the first
         // displaced one, at index 3, is reported.
         std::swap(j["parameters"][3], j["parameters"][4]);
         d.Write("parameters/parameters.json", j);
     },
     "parameters/parameters.json: parameters[3].type: "},
    {"TruncatedFile",
     [](const BrokenData& d) { d.Replace("LevelData/Map.json", "truncated_map.json"); },
     "LevelData/Map.json: line "},

    // What the game used to accept and play although the data was wrong.
    {"PlayerTroopInAnEnemyWave",
     // The enemy side could never run out.
     [](const BrokenData& d) {
         d.Set("waves/level_003.json", "/waves/0/subwaves/0/enemies/0/itemData", "player_archer");
     },
     "waves/level_003.json: waves[0].subwaves[0].enemies[0].itemData: ", "player troop"},
    {"NegativeMapBuff",
     [](const BrokenData& d) {
         d.Set("LevelData/Map.json", "/mapBuffData/mapBuffs/2/HPbuffNet", -1);
     },
     "LevelData/Map.json: mapBuffData.mapBuffs[2].HPbuffNet: ", "above 0"},
    {"ZeroAttackBuff",
     [](const BrokenData& d) {
         // Zero is refused as well as negative values, so the bound is above 0, not at least 0.
         d.Set("LevelData/Map.json", "/mapBuffData/mapBuffs/0/AttackBuffNet", 0);
     },
     "LevelData/Map.json: mapBuffData.mapBuffs[0].AttackBuffNet: "},
    {"MissingEnemySkin",
     // The enemy forts field Melee troops, which carry no skins of their own.
     [](const BrokenData& d) {
         d.Erase("LevelData/MapArrays/Level_004_MapArray.json", "/LevelEnemySkinData/Melee");
     },
     "LevelData/MapArrays/Level_004_MapArray.json: LevelEnemySkinData.Melee: ", "enemy_melee"},
    {"LevelWithoutAMapBuff",
     [](const BrokenData& d) {
         json j = d.Read("LevelData/Map.json");
         // Buffs are matched to levels by position, so dropping the last one leaves level 30
         // without its own.
         j["mapBuffData"]["mapBuffs"].erase(j["mapBuffData"]["mapBuffs"].size() - 1);
         d.Write("LevelData/Map.json", j);
     },
     "LevelData/Map.json: mapBuffData.mapBuffs: ", "Level_030_MapArray.json"},
    {"ContinuationGrowingPastItsRange",
     [](const BrokenData& d) { d.Set("LevelData/Map.json", "/continuation/enemyGrowth", 2.5); },
     "LevelData/Map.json: continuation.enemyGrowth: "},
    {"NegativeEnemyBudget",
     [](const BrokenData& d) { d.Set("waves/level_012.json", "/waves/1/enemyBudget", -5); },
     "waves/level_012.json: waves[1].enemyBudget: "},
    {"CriticalStepThatWeakens",
     [](const BrokenData& d) {
         d.Set("buildings/defs/lancer_player.json", "/upgrades/0/troopCriticalMul", 0.5);
     },
     "buildings/defs/lancer_player.json: upgrades[0].troopCriticalMul: "},
    {"WaveFileOfNoLevel",
     [](const BrokenData& d) {
         // The copy is a sound wave file, but there is no map file numbered 31 for it to belong
         // to.
         fs::copy_file(d.root / "waves/level_030.json", d.root / "waves/level_031.json");
     },
     "waves/level_031.json: ", "Level_031_MapArray.json"},
    {"MapIndexDisagreeingWithItsFile",
     [](const BrokenData& d) {
         // mapIndex counts from 0 while file names count from 1, so Level_007 must hold 6.
         d.Set("LevelData/MapArrays/Level_007_MapArray.json", "/mapIndex", 3);
     },
     "LevelData/MapArrays/Level_007_MapArray.json: mapIndex: ", "must be 6"},
    {"DuplicateLevelName",
     [](const BrokenData& d) {
         // The name itself is valid. Of the two levels sharing it, the later file is blamed and
         // the earlier one is mentioned.
         d.Set("LevelData/MapArrays/Level_009_MapArray.json", "/mapName",
               d.Read("LevelData/MapArrays/Level_001_MapArray.json")["mapName"]);
     },
     "LevelData/MapArrays/Level_009_MapArray.json: mapName: ", "Level_001_MapArray.json"},
    {"EmptyLevelName",
     [](const BrokenData& d) {
         // A single space counts as empty, so a check of the length alone would not do.
         d.Set("LevelData/MapArrays/Level_002_MapArray.json", "/mapName", " ");
     },
     "LevelData/MapArrays/Level_002_MapArray.json: mapName: "},
    {"LevelThatLooksLikeAnother",
     // Ground, props and the Melee and Shooter enemy heads of level 2 on level 12.
     [](const BrokenData& d) {
         const json two = d.Read("LevelData/MapArrays/Level_002_MapArray.json");
         json twelve = d.Read("LevelData/MapArrays/Level_012_MapArray.json");
         // Ground and props come over together with mapData. The heads are copied as well, because
         // the resemblance is judged on the scenery and these enemies together.
         twelve["mapData"] = two["mapData"];
         for (const char* kind : {"Melee", "Shooter"})
             twelve["LevelEnemySkinData"][kind]["head"] = two["LevelEnemySkinData"][kind]["head"];
         d.Write("LevelData/MapArrays/Level_012_MapArray.json", twelve);
     },
     "LevelData/MapArrays/Level_012_MapArray.json: mapData: ", "Level_002_MapArray.json"},
    {"SameGroundAsTheLevelBefore",
     [](const BrokenData& d) {
         // Levels 5 and 6 are neighbours; this rule is about the ground image alone, even if the
         // rest of the scenery differs.
         d.Set("LevelData/MapArrays/Level_006_MapArray.json", "/mapData/baseImage",
               d.Read("LevelData/MapArrays/Level_005_MapArray.json")["mapData"]["baseImage"]);
     },
     "LevelData/MapArrays/Level_006_MapArray.json: mapData.baseImage: ", "Level_005_MapArray.json"},
    {"LevelWithoutGround",
     [](const BrokenData& d) {
         d.Erase("LevelData/MapArrays/Level_003_MapArray.json", "/mapData");
     },
     "LevelData/MapArrays/Level_003_MapArray.json: mapData: "},
    {"NoMapRecord",
     // The game used to fall back to a map without enemies or buffs.
     [](const BrokenData& d) { fs::remove(d.root / "LevelData/Map.json"); },
     "LevelData/Map.json: ", "file not found"},
    {"NoHero", [](const BrokenData& d) { fs::remove(d.root / "troops/hero.json"); },
     "troops/hero.json: ", "file not found"},
    {"NoBoardLayout", [](const BrokenData& d) { fs::remove(d.root / "layouts/board.json"); },
     "layouts/board.json: ", "file not found"},
    {"UnknownAnimatorOverride",
     [](const BrokenData& d) {
         // "hevy" is close enough to a known override to get a suggestion; "giant" in the next
         // case is not, so that message lists the allowed values.
         d.Set("troops/player_sworder.json", "/SkinDatas/3/overrideAnimator", "hevy");
     },
     "troops/player_sworder.json: SkinDatas[3].overrideAnimator: ", "did you mean \"heavy\""},
    {"UnknownAnimatorOverrideOfALevelSkin",
     [](const BrokenData& d) {
         d.Set("LevelData/MapArrays/Level_008_MapArray.json",
               "/LevelEnemySkinData/BossMelee/overrideAnimator", "giant");
     },
     "LevelData/MapArrays/Level_008_MapArray.json: LevelEnemySkinData.BossMelee.overrideAnimator: ",
     "allowed: heavy"},
    {"SpriteLinkedFromOutsideTheData",
     [](const BrokenData& d) {
         // The link points at a real picture in the shipped data, which lies outside the temporary
         // copy. The picture would open, so it is the location that must be refused.
         fs::create_symlink(FORTMERGE_DATA_DIR "/sprites/coin.svg", d.root / "sprites/outside.svg");
     },
     "sprites/outside.svg: ", "leads outside the data directory"},

    // Forts and their troops.
    {"FortWithoutATroop",
     [](const BrokenData& d) { d.Erase("buildings/defs/ninja_player.json", "/spawnedItem"); },
     "buildings/defs/ninja_player.json: spawnedItem: "},
    {"FortMakingTheOtherSidesTroop",
     [](const BrokenData& d) {
         // The troop exists but fights for the enemy, which a player's fort may not produce.
         d.Set("buildings/defs/sworder_player.json", "/spawnedItem", "enemy_melee");
     },
     "buildings/defs/sworder_player.json: spawnedItem: ", "Enemy"},
    {"FortWithAPictureMissingForItsTopLevel",
     [](const BrokenData& d) {
         json j = d.Read("buildings/defs/frost_player.json");
         // Drops the last picture, so the top level has none while the levels below keep theirs.
         j["buildingSprites"].erase(j["buildingSprites"].size() - 1);
         d.Write("buildings/defs/frost_player.json", j);
     },
     "buildings/defs/frost_player.json: buildingSprites: "},
    {"FortThatOpensNoLock",
     [](const BrokenData& d) {
         d.Set("buildings/defs/rocket_player.json", "/allowedDirections", json::array());
     },
     "buildings/defs/rocket_player.json: allowedDirections: "},
    {"DefinitionNoRowUses",
     [](const BrokenData& d) {
         // The copy is valid by itself; it is refused because no catalogue row refers to it.
         fs::copy_file(d.root / "buildings/defs/ninja_player.json",
                       d.root / "buildings/defs/ninja_copy.json");
     },
     "buildings/defs/ninja_copy.json: ", "catalogue"},
    {"TypoInTheTypeOfARowsDefinition",
     [](const BrokenData& d) { d.Set("buildings/defs/archer_player.json", "/type", "Archr"); },
     "buildings/catalogue.json: buildings[1].playerBuilding: ", "\"Archr\""},
    {"FortTroopWithoutALookAtTheTopLevel",
     [](const BrokenData& d) {
         json j = d.Read("troops/player_ninja.json");
         // Dropping the last look leaves the troop without one at the fort's top level, which the
         // message gives as 10.
         j["SkinDatas"].erase(j["SkinDatas"].size() - 1);
         d.Write("troops/player_ninja.json", j);
     },
     "troops/player_ninja.json: SkinDatas: ", "level 10"},
    {"FortTroopLookWithoutAHead",
     [](const BrokenData& d) { d.Set("troops/player_archer.json", "/SkinDatas/3/head", ""); },
     "troops/player_archer.json: SkinDatas[3].head: "},
    {"CriticalShotNotTwoToThreeTimesANormalOne",
     [](const BrokenData& d) {
         d.Set("troops/player_archer.json", "/buffsAndParams/CriticalDamage", 110);
     },
     "troops/player_archer.json: buffsAndParams.CriticalDamage: ", "2 to 3 times"},
    {"CriticalShotFallingBehindAtAFortLevel",
     [](const BrokenData& d) {
         // A factor of 1.0 does not weaken the critical shot, but it no longer keeps pace with the
         // normal one. Step index 3 leads from level 4 to level 5, hence the level in the message.
         d.Set("buildings/defs/archer_player.json", "/upgrades/3/troopCriticalMul", 1.0);
     },
     "buildings/defs/archer_player.json: upgrades[3].troopCriticalMul: ", "at level 5"},
    {"FieldedTroopWithoutHealth",
     [](const BrokenData& d) { d.Erase("troops/enemy_melee.json", "/buffsAndParams/TotalHealth"); },
     "troops/enemy_melee.json: buffsAndParams.TotalHealth: "},
    {"ShooterWhoseWeaponHasNoRecord",
     [](const BrokenData& d) { d.Set("weapons/weapons.json", "/weapons/0", nullptr); },
     "troops/player_archer.json: ShootableType: ", "Arrow"},
    {"WeaponWithoutAProjectilePicture",
     [](const BrokenData& d) {
         // An empty list passes as JSON of the right type; it is wrong because a fielded shooter
         // fires this weapon and would have no picture for the projectile.
         d.Set("weapons/weapons.json", "/weapons/14/BulletSprites", json::array());
     },
     "weapons/weapons.json: weapons[14].BulletSprites: ", "enemy_shooter"},
    {"UnknownSpriteOfAWeapon",
     [](const BrokenData& d) {
         d.Set("weapons/weapons.json", "/weapons/11/BulletSprites/0", "proj_missile");
     },
     "weapons/weapons.json: weapons[11].BulletSprites[0]: "},
    {"UnknownSpriteOfAParameter",
     [](const BrokenData& d) {
         d.Set("parameters/parameters.json", "/parameters/6/icon", "fx_crit");
     },
     "parameters/parameters.json: parameters[6].icon: "},
    {"FreezeOfNoSeconds",
     [](const BrokenData& d) { d.Set("weapons/weapons.json", "/weapons/5/ExtraStat", 0); },
     "weapons/weapons.json: weapons[5].ExtraStat: ", "Freeze"},
    {"RicochetOfTenBounces",
     [](const BrokenData& d) { d.Set("weapons/weapons.json", "/weapons/10/ExtraStat", 10); },
     "weapons/weapons.json: weapons[10].ExtraStat: ", "at most 3"},
    {"StraightBoomerang",
     [](const BrokenData& d) { d.Set("weapons/weapons.json", "/weapons/2/trajactory", false); },
     "weapons/weapons.json: weapons[2].trajactory: "},
    {"TwoTroopsSharingAnUpgradeSlot",
     [](const BrokenData& d) { d.Set("troops/player_sworder.json", "/upgradeIndex", 1); },
     "troops/player_sworder.json: upgradeIndex: ", "player_archer.json"},

    // The first arranging phase and the board.
    {"TooFewStartingCoins",
     [](const BrokenData& d) { d.Set("game/game_data.json", "/defaultCoins", 15); },
     "game/game_data.json: defaultCoins: "},
    {"NoBuildPoints", [](const BrokenData& d) { d.Set("game/game_data.json", "/BuildingRate", 0); },
     "game/game_data.json: BuildingRate: "},
    {"TooFewOptionSlots",
     [](const BrokenData& d) {
         json j = d.Read("layouts/board.json");
         // Removes the third slot by its index, leaving the list too short.
         j["optionSlots"].erase(2);
         d.Write("layouts/board.json", j);
     },
     "layouts/board.json: optionSlots: "},
    {"EveryCellLocked",
     [](const BrokenData& d) {
         // Twelve entries of 1 lock the enemy's whole board, leaving no cell to build on.
         d.Set("layouts/board.json", "/enemy/lockAmounts", json(std::vector<int>(12, 1)));
     },
     "layouts/board.json: enemy.lockAmounts: "},
    {"LockedCellNoMergeReaches",
     // Every player building opens only its Up neighbour: nothing lies below the first column.
     [](const BrokenData& d) {
         // All the listed buildings must change: if one kept another direction, a merge with it
         // might still open the cell and the data would be valid.
         for (const char* def :
              {"sworder_player", "archer_player", "frost_player", "ninja_player", "rocket_player",
               "boomerang_player", "lancer_player", "pyro_player", "guardian_player"})
             d.Set(std::string("buildings/defs/") + def + ".json", "/allowedDirections",
                   json::array({"Up"}));
         // A lock amount above 0 closes the cell. Cell 0 has no neighbour that could open it
         // upwards.
         d.Set("layouts/board.json", "/player/lockAmounts/0", 1);
     },
     "layouts/board.json: player.lockAmounts[0]: "},

    // Numbers out of their range.
    {"SpawnPaddingLeavingNoAngle",
     [](const BrokenData& d) { d.Set("waves/level_002.json", "/horizontalSpawnPadding", 1.6); },
     "waves/level_002.json: horizontalSpawnPadding: "},
    {"WaveWithoutSubwaves",
     [](const BrokenData& d) { d.Set("waves/level_002.json", "/waves/1/subwaves", json::array()); },
     "waves/level_002.json: waves[1].subwaves: "},
    {"HugeEnemyCount",
     [](const BrokenData& d) {
         // Two billion still fits a signed 32-bit integer, whose maximum is 2147483647, so a range
         // check must refuse it, not an overflow.
         d.Set("waves/level_002.json", "/waves/0/subwaves/0/enemies/0/count", 2000000000);
     },
     "waves/level_002.json: waves[0].subwaves[0].enemies[0].count: "},
    {"NoWalkingWave",
     [](const BrokenData& d) { d.Set("waves/level_002.json", "/waves/0/WalkSpeedBuff", 0); },
     "waves/level_002.json: waves[0].WalkSpeedBuff: "},
    {"TroopOfZeroScale", [](const BrokenData& d) { d.Set("troops/enemy_melee.json", "/scale", 0); },
     "troops/enemy_melee.json: scale: "},
    {"AttackEveryFrame",
     [](const BrokenData& d) {
         d.Set("troops/enemy_melee.json", "/buffsAndParams/TimeBetweenAttacks", 0);
     },
     "troops/enemy_melee.json: buffsAndParams.TimeBetweenAttacks: "},
    {"AbsurdWalkSpeed",
     [](const BrokenData& d) {
         // 3e38 is just below the largest float, about 3.4e38. It stays finite when converted, so
         // a test for infinity alone would let it through.
         d.Set("troops/enemy_melee.json", "/buffsAndParams/WalkSpeed", 3e38);
     },
     "troops/enemy_melee.json: buffsAndParams.WalkSpeed: "},
    {"NumberPastTheDoubleRange",
     [](const BrokenData& d) {
         // Written as raw text because a json value holds a double, which ends near 1.8e308 and
         // cannot carry 1e400. Parsing fails before any field is read, so the message has no field
         // name.
         std::ofstream(d.root / "game/game_data.json") << R"({"BuildingRate": 1e400})";
     },
     "game/game_data.json: parse error: ", "number overflow parsing '1e400'"},
    {"ColourPartAboveOne",
     [](const BrokenData& d) {
         // Only the second part, 2, is out of range; colour parts run from 0 to 1.
         d.Set("game/game_data.json", "/playerFillColor", json::array({0, 2, 0, 1}));
     },
     "game/game_data.json: playerFillColor: "},
    {"FortOfNoHealth",
     [](const BrokenData& d) { d.Set("buildings/defs/sworder_enemy.json", "/health", 0); },
     "buildings/defs/sworder_enemy.json: health: "},

    // Typos: the nearest known name, or the allowed values.
    {"TypoInAFieldName",
     [](const BrokenData& d) {
         json j = d.Read("troops/player_ninja.json");
         // Renames the field by copying its value and then erasing the old key. The file now has
         // an unknown field and lacks a known one; the unknown one must be reported, since it
         // carries the hint.
         j["troopNmae"] = j["troopName"];
         j.erase("troopName");
         d.Write("troops/player_ninja.json", j);
     },
     "troops/player_ninja.json: troopNmae: ", "did you mean \"troopName\""},
    {"TypoInAValue",
     [](const BrokenData& d) { d.Set("troops/player_ninja.json", "/combatType", "Shoter"); },
     "troops/player_ninja.json: combatType: ", "allowed: Melee, Shooter"},
};

INSTANTIATE_TEST_SUITE_P(Table, BrokenCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Uses the row's name in place of GoogleTest's default index, so a
                             // failing case can be recognised and run alone by name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
