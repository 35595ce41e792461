// A broken data set is refused at start-up with one line naming the file, the field and the
// problem. Each case copies the shipped data/ to a temporary directory, breaks one thing and
// loads it the way the game does when it starts.
#include <gtest/gtest.h>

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
#include "game/board/board_layout.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/match/wave_manager.h"
#include "game/scenes/game_content.h"
#include "game/scenes/launch_context.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every data file the game reads at start-up, in the order it reads them; the first problem.
std::string LoadAll(const fs::path& root) {
    const engine::DataDir dir(root);
    if (auto r = LoadGameContent(dir); !r) return r.Error();
    auto board = BoardContent::Load(dir);
    if (!board) return board.Error();
    if (auto r = CombatContent::Load(dir); !r) return r.Error();
    if (auto r = WaveManager::Schedule::LoadLevelSchedules(dir, *(*board)->buildings->troops()); !r)
        return r.Error();
    return {};
}

class BrokenData : public ::testing::Test {
  public:
    fs::path root;

    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("fortmerge_broken_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::copy(FORTMERGE_DATA_DIR, root, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    json Read(const std::string& file) const {
        std::ifstream in(root / file);
        return json::parse(in);
    }
    void Write(const std::string& file, const json& j) const { std::ofstream(root / file) << j; }
    // Changes one value (a JSON pointer such as "/upgrades/3/healthMul") of a data file.
    void Set(const std::string& file, const std::string& pointer, const json& value) const {
        json j = Read(file);
        j[json::json_pointer(pointer)] = value;
        Write(file, j);
    }
    void Erase(const std::string& file, const std::string& pointer) const {
        json j = Read(file);
        const json::json_pointer p(pointer);
        j[p.parent_pointer()].erase(p.back());
        Write(file, j);
    }
    // Puts a file of tests/fixtures/broken/ in place of a data file.
    void Replace(const std::string& file, const std::string& fixture) const {
        fs::copy_file(fs::path(FORTMERGE_TEST_FIXTURES) / "broken" / fixture, root / file,
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(BrokenData, TheUntouchedCopyLoads) {
    EXPECT_EQ(LoadAll(root), "");
}

struct Case {
    const char* name;
    std::function<void(const BrokenData&)> breakIt;
    // The start of the one line: "FILE: FIELD: " (the problem's wording may vary).
    const char* prefix;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BrokenCases : public BrokenData, public ::testing::WithParamInterface<Case> {};

TEST_P(BrokenCases, AreRefusedWithOneLineNamingFileAndField) {
    GetParam().breakIt(*this);
    const std::string error = LoadAll(root);
    EXPECT_EQ(error.rfind(GetParam().prefix, 0), 0u) << "got: " << error;
    EXPECT_GT(error.size(), std::string(GetParam().prefix).size()) << "no problem named";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // The game itself does not start on it, and says why in that same line.
    engine::LogCapture log;
    engine::Runtime rt;
    LaunchContext ctx;
    ctx.dataDir = root.string();
    ctx.savePath = ":memory:";
    ctx.headless = true;
    EXPECT_FALSE(RegisterScenes(rt, ctx));
    bool said = false;
    for (const engine::LogLine& l : log.Lines())
        said |= l.level == engine::LogLevel::Error && l.text.rfind(GetParam().prefix, 0) == 0;
    EXPECT_TRUE(said) << "no error line starting with " << GetParam().prefix;
}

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
         d.Set("LevelData/Map.json", "/enemyItems/MeleeMid", "enemy_melee");
     },
     "LevelData/Map.json: enemyItems.MeleeMid: "},
    {"PlayerTroopForAKind",
     [](const BrokenData& d) {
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
         d.Set("buildings/defs/archer_enemy.json", "/upgrades/5/spawnRateMul", 1.4);
     },
     "buildings/defs/archer_enemy.json: upgrades[5].spawnRateMul: "},
    {"MissingLevelFileInTheMiddle",
     [](const BrokenData& d) {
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
         std::swap(j["parameters"][3], j["parameters"][4]);
         d.Write("parameters/parameters.json", j);
     },
     "parameters/parameters.json: parameters[3].type: "},
    {"TruncatedFile",
     [](const BrokenData& d) { d.Replace("LevelData/Map.json", "truncated_map.json"); },
     "LevelData/Map.json: line "},
};

INSTANTIATE_TEST_SUITE_P(Table, BrokenCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
