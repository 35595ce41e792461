// A new fort card of a kind of its own and a new level, added from data alone as
// docs/data-format.md walks a designer through it (tests/fixtures/designer_kit/): the data
// check finds nothing, the game counts the level and names the kind, and the new level plays
// with the new card in the tray.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/data_loader.h"
#include "game/board/board_layout.h"
#include "game/content/building_data.h"
#include "game/content/map_array_loader.h"
#include "game/match/init.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"
#include "game/scenes/game_content.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kKit = fs::path(FORTMERGE_TEST_FIXTURES) / "designer_kit";

class DesignerKit : public ::testing::Test {
  protected:
    fs::path root;
    engine::LogCapture log;

    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("fortmerge_kit_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::copy(FORTMERGE_DATA_DIR, root, fs::copy_options::recursive);
        // The new files as they stand, then the edits of existing ones.
        fs::copy(kKit / "add", root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ifstream editsFile(kKit / "edits.json");
        const json edits = json::parse(editsFile);
        for (const auto& [file, list] : edits.items()) {
            std::ifstream in(root / file);
            json j = json::parse(in);
            in.close();
            for (const json& e : list)
                j[json::json_pointer(e["pointer"].get<std::string>())] = e["value"];
            std::ofstream(root / file) << j.dump(2);
        }
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(DesignerKit, TheNewCardAndLevelPassEveryCheck) {
    const std::vector<std::string> problems = CheckDataDirectory(engine::DataDir(root));
    for (const std::string& p : problems)
        ADD_FAILURE() << p;

    auto content = LoadGameContent(engine::DataDir(root));
    ASSERT_TRUE(content) << content.Error();
    ASSERT_EQ((*content)->levels->mapArrays.size(), 31u);
    EXPECT_EQ((*content)->levels->mapArrays[30]->mapName, "Frostfen Crossing");
    EXPECT_EQ((*content)->waves->count(30), 1u);  // waves/level_031.json is level index 30

    // A kind of its own, after the shipped ones; the existing kinds keep their values.
    const BuildingsDataAll& catalogue = *(*content)->board->buildings;
    const BuildingTeamData& row = catalogue.buildings.back();
    EXPECT_EQ(static_cast<int>(row.type), static_cast<int>(catalogue.buildings.size()) - 1);
    EXPECT_EQ(catalogue.TypeName(row.type), "Slinger");
    EXPECT_EQ(catalogue.TypeName(BuildingType::Sworder), "Sworder");
    EXPECT_EQ(catalogue.TypeName(BuildingType::Archer), "Archer");
    ASSERT_NE(row.playerBuilding, nullptr);
    EXPECT_EQ(row.playerBuilding->TypeName(), "Slinger");
    EXPECT_EQ(catalogue.GetBuildingData(row.type, CharacterTeam::Player), row.playerBuilding);
    EXPECT_EQ(row.playerBuilding->GetBuildingSprite(5), "fort_slinger_player");
}

TEST_F(DesignerKit, TheNewLevelPlaysWithTheNewCardInTheTray) {
    std::string error;
    auto temp = runner::TempStore::Create(error);
    ASSERT_TRUE(temp) << error;
    runner::SessionConfig config;
    config.dataDir = root.string();
    config.savePath = temp->path();
    config.seed = 3;
    // As --level 30 does: the store selects the new level before the game boots.
    config.beforeBoot = [] {
        Init::SetLevelUnlocked(30);
        Init::SetCurrentLevelSelected(30);
    };
    runner::Session session(std::move(config));
    ASSERT_TRUE(session.error().empty()) << session.error();
    std::istringstream script(
        "{\"do\":\"boot\"}\n"
        "{\"do\":\"wait_until\",\"phase\":\"CardsArrange\"}\n"
        "{\"do\":\"wait\",\"seconds\":16}\n"
        "{\"do\":\"drag\",\"from\":\"tray:9\",\"to\":\"cell:player:0\"}\n"
        "{\"do\":\"wait\",\"seconds\":0.5}\n");
    std::ostringstream answers;
    EXPECT_EQ(session.RunScript(script, answers), 0) << answers.str();

    const runner::Json s = session.Snapshot();
    EXPECT_EQ(s["level"], 30);
    ASSERT_EQ(s["tray"].size(), 10u) << "one button per player building, the new one included";
    EXPECT_EQ(s["tray"][9]["building"], "Slinger");
    EXPECT_EQ(s["tray"][9]["cost"], 14);
    const runner::Json& cell = s["grids"]["player"][0]["card"];
    ASSERT_TRUE(cell.is_object()) << s["grids"]["player"][0].dump();
    EXPECT_EQ(cell["building"], "Slinger");
    EXPECT_EQ(cell["level"], 1);
}

}  // namespace
}  // namespace game
