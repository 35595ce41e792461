// Troop definitions as authored in data/troops/: every file loads, and a bad one is reported as
// "FILE: FIELD: problem".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/content/item_data.h"

using namespace game;

namespace {

// The authored troop files are loaded as they are, while bad ones are written into a throwaway
// data folder, so errors can be provoked without touching the real data. TempData creates the
// folder before each test and deletes it afterwards. Write puts a file where the catalogue looks
// for it, and a troop is then found by its file name without the extension.
class TempData : public ::testing::Test {
  protected:
    std::filesystem::path root;
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("fortmerge_troops_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "troops");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the catalogue reads it. Writing the same name again replaces the old content.
        std::ofstream(root / "troops" / name) << text;
    }
};

}  // namespace

TEST(TroopCatalogue, AuthoredDefinitionsLoadWithTheirStatsAndSkins) {
    auto troops = TroopCatalogue::Load(engine::DataDir(FORTMERGE_DATA_DIR));
    ASSERT_TRUE(troops) << troops.Error();
    const ItemData* sworder = (*troops)->Find("player_sworder");
    ASSERT_NE(sworder, nullptr);
    EXPECT_EQ(sworder->CharacterTeam, CharacterTeam::Player);
    EXPECT_EQ(sworder->combatType, CombatType::Melee);
    EXPECT_GT(sworder->buffsAndParams.TotalHealth, 0);
    ASSERT_TRUE(sworder->upgradableStatsParam);
    ASSERT_NE(sworder->GetSkinData(0), nullptr);
    // One past the last skin and -1 both give null; the lookup itself doesn't fall back to the
    // last skin.
    EXPECT_EQ(sworder->GetSkinData(static_cast<int>(sworder->SkinDatas.size())), nullptr);
    EXPECT_EQ(sworder->GetSkinData(-1), nullptr);
    // Every enemy the level map names has a definition.
    for (const char* id : {"enemy_melee", "enemy_shooter", "enemy_melee_mid", "enemy_shooter_mid",
                           "enemy_boss_melee", "enemy_boss_archer", "enemy_mega_boss",
                           "enemy_mega_boss_archer", "enemy_flying"}) {
        const ItemData* e = (*troops)->Find(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_TRUE(e->IsEnemy()) << id;
    }
}

TEST_F(TempData, BadDefinitionsNameTheFileAndTheField) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"combatType": "Wizard"})", "troops/a.json: combatType: unknown value \"Wizard\""},
        {R"({"ShootableType": 3})", "troops/a.json: ShootableType:"},
        {R"({"buffsAndParams": {"Armour": -1}})", "troops/a.json: buffsAndParams.Armour:"},
        {R"({"buffsAndParams": {"Helth": 10}})",
         "troops/a.json: buffsAndParams.Helth: unknown field"},
        {R"({"SkinDatas": [{"hed": "x"}]})", "troops/a.json: SkinDatas[0].hed: unknown field"},
    };
    for (const auto& c : cases) {
        Write("a.json", c.json);
        auto r = TroopCatalogue::Load(engine::DataDir(root));
        ASSERT_FALSE(r) << c.json;
        // Finding the text at position 0 means the message starts with it, so a case may give only
        // the file and field and leave the rest of the wording open.
        EXPECT_EQ(r.Error().rfind(c.error, 0), 0u) << r.Error();
    }
    Write("a.json", R"({"troopName": "A", "buffsAndParams": {"TotalHealth": 50}})");
    auto ok = TroopCatalogue::Load(engine::DataDir(root));
    ASSERT_TRUE(ok) << ok.Error();
    const ItemData* a = (*ok)->Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->troopName, "A");
    EXPECT_FLOAT_EQ(a->buffsAndParams.Health, 50);  // a template starts at full health
    // The file doesn't name this field, so it keeps its default.
    EXPECT_EQ(a->ShootableType, WeaponType::Stone);
}
