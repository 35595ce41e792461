// The saved match: its record and what refuses a damaged one, the store keys it moves together,
// and the keeper that captures a running match and puts a record back into one.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/services.h"
#include "engine/setup/standard_systems.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/saved_match.h"
#include "game/match/saved_match_keeper.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/standard_hooks.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// A valid record with its fields filled in. The player cells cover three forms: unlocked with a
// card, locked by 2 without one, and unlocked and empty. The fractions, such as 150.5 and 0.375,
// are exact in binary, so they can be compared for equality after a trip through text.
SavedMatchRecord Sample() {
    SavedMatchRecord r;
    r.dataVersion = "0123456789abcdef";
    r.level = 3;
    r.waveIndex = 1;
    r.playerCells = {{0, SavedCard{"sworder_player", 2, 150.5f}}, {2, std::nullopt}, {0, {}}};
    r.enemyCells = {{0, SavedCard{"archer_enemy", 1, 60}}};
    r.coins = 37.25f;
    r.buildPoints = 4;
    r.buildPointProgress = 0.375f;
    r.parameterValues = {1, 0.5f, 12};
    r.powerupLevels = {0, 2};
    r.powerupPrices = {10, 40};
    r.wavesFought = 1;
    r.shopOffer = {"archer_player", "", "frost_player"};
    r.rerollPrice = 15;
    r.rerollLevel = 1;
    r.enemyBuildPoints = 9;
    // The first word has its top bit set and needs all 64 bits, so passing it through a signed
    // integer or a double on the way would change or reject it.
    r.random = {0xfedcba9876543210ull, 1, 2, 3};
    return r;
}

}  // namespace

TEST(SavedMatchRecordTest, ReadsBackWhatItWroteAndItsHashFollowsEveryField) {
    const SavedMatchRecord r = Sample();
    std::string why;
    // Going through dump and parse tests the text that would be stored, not just the JSON object
    // in memory.
    auto back = SavedMatchRecord::FromJson(nlohmann::json::parse(r.ToJson().dump()), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
    EXPECT_EQ(back->Hash(), r.Hash());
    EXPECT_EQ(r.Hash().size(), 16u);
    SavedMatchRecord other = r;
    other.playerCells[0].card->health = 150.0f;
    EXPECT_NE(other.Hash(), r.Hash());
    // Back to the original first, so that the next hash differs because of the random word alone
    // and not because of the health changed above.
    other = r;
    other.random[3] = 4;
    EXPECT_NE(other.Hash(), r.Hash());
}

// Each case makes one edit to a valid record and names a fragment of the reason it expects.
// Checking the fragment matters: a record refused for some other reason would otherwise pass
// unnoticed.
TEST(SavedMatchRecordTest, ADamagedRecordIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"another format", [](auto& j) { j["format"] = 1; }, "format 1"},
        {"levels without prices", [](auto& j) { j["powerupPrices"].erase(1); }, "pair up"},
        {"a negative powerup level", [](auto& j) { j["powerupLevels"][0] = -1; }, "powerup level"},
        {"no coins", [](auto& j) { j.erase("coins"); }, "no \"coins\""},
        {"coins as text", [](auto& j) { j["coins"] = "many"; }, "\"coins\" is not a number"},
        {"a negative lock", [](auto& j) { j["playerCells"][1]["lock"] = -1; }, "negative"},
        {"a card of level 0", [](auto& j) { j["enemyCells"][0]["card"]["level"] = 0; }, "card"},
        {"a card without building", [](auto& j) { j["playerCells"][0]["card"].erase("building"); },
         "no \"building\""},
        {"three random words", [](auto& j) { j["random"].erase(3); }, "4 words"},
        {"a random word that is not hex", [](auto& j) { j["random"][1] = "zz00000000000000"; },
         "hex"},
        {"an all-zero random state",
         [](auto& j) {
             // Each word is well-formed hex by itself, so only a check over all four together can
             // refuse this state.
             for (auto& w : j["random"])
                 w = "0000000000000000";
         },
         "all zero"},
        {"a level out of range", [](auto& j) { j["level"] = 1e12; }, "\"level\""},
        {"not an object", [](auto& j) { j = nlohmann::json::array(); }, "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so damage does not add up from one to the next.
        nlohmann::json j = Sample().ToJson();
        c.damage(j);
        std::string why;
        EXPECT_FALSE(SavedMatchRecord::FromJson(j, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(SavedMatchStoreTest, SavedTogetherClearedTogetherAndOtherDataIsRefused) {
    auto store = game::testing::OpenMemoryStore();
    // The saved_match functions take no store argument; they work on the one bound here for the
    // length of the test.
    ScopedSaveStore bind(*store);
    engine::LogCapture log;
    const SavedMatchRecord r = Sample();
    ASSERT_TRUE(saved_match::Save(r));
    // The marker holds the level of the saved match, 3 in the sample, and -1 when there is none.
    EXPECT_EQ(store->GetInt("GameSaved"), 3);
    EXPECT_TRUE(saved_match::Exists());
    auto loaded = saved_match::Load(r.dataVersion);
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(*loaded.record, r);
    EXPECT_TRUE(loaded.warning.empty());

    // Saved with other data: discarded with a warning.
    loaded = saved_match::Load("ffffffffffffffff");
    EXPECT_FALSE(loaded.record);
    EXPECT_NE(loaded.warning.find("other game data"), std::string::npos);
    // A refused record is removed along with its marker, so the next start does not run into it
    // again.
    EXPECT_FALSE(store->HasKey(saved_match::kRecordKey));
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
    EXPECT_TRUE(log.Contains(
        "[Save] the saved match could not be continued: it was saved with other game data "
        "(0123456789abcdef, now ffffffffffffffff); it was discarded"));

    // A marker that does not match its record, a record that is not JSON, a marker alone.
    ASSERT_TRUE(saved_match::Save(r));
    // The record says level 3 and the marker now says 5; the two have to agree for the match to be
    // continued.
    store->SetInt("GameSaved", 5);
    EXPECT_FALSE(saved_match::Load(r.dataVersion).record);
    EXPECT_FALSE(saved_match::Exists());
    // A text cut off in the middle. The marker has to be set again as well, since the refusal
    // before this one cleared it.
    store->SetString(saved_match::kRecordKey, "{\"format\":1,");
    store->SetInt("GameSaved", 3);
    loaded = saved_match::Load(r.dataVersion);
    EXPECT_FALSE(loaded.record);
    EXPECT_NE(loaded.warning.find("not valid JSON"), std::string::npos);
    // The record went with the last refusal, so this marker stands alone. That still gives a
    // warning, unlike a store where nothing was saved.
    store->SetInt("GameSaved", 2);
    loaded = saved_match::Load(r.dataVersion);
    EXPECT_FALSE(loaded.record);
    EXPECT_FALSE(loaded.warning.empty());
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
    // Nothing saved: nothing to say.
    EXPECT_TRUE(saved_match::Load(r.dataVersion).warning.empty());
}

namespace {

// The real match scene of level 0, opened on a fresh store.
class SavedMatchKeeperTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::KeyValueStore> store = game::testing::OpenMemoryStore();
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    std::unique_ptr<engine::Runtime> rt;
    SavedMatchKeeper* keeper = nullptr;

    void SetUp() override {
        // A fixed seed makes the match that boot opens, and so the captured state, the same on
        // each run.
        engine::Random::Seed(3);
        rt = std::make_unique<engine::Runtime>();
        engine::InstallStandardSystems(*rt);
        auto content = LoadGameContent(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(content) << content.Error();
        RegisterScenes(*rt, *content, *store, MakeStandardHooks(*content));
        rt->scenes.LoadScene(kBootSceneIndex);
        // Long enough for the boot scene to fade out and the match scene, build index 2, to open
        // and begin its first arranging phase.
        rt->StepSeconds(0.8);
        ASSERT_EQ(rt->scenes.activeBuildIndex(), 2);
        keeper = rt->scenes.activeScene()->FindObjectOfType<SavedMatchKeeper>();
        ASSERT_NE(keeper, nullptr);
    }
    void TearDown() override {
        // The scenes go first, while the store is still bound, so whatever runs during their
        // teardown can still reach it.
        rt.reset();
        BindSaveStore(nullptr);
    }
};

}  // namespace

TEST_F(SavedMatchKeeperTest, TheArrangingPhaseIsSavedAndARecordPutsItsStateBack) {
    // The first arranging phase was written as it began.
    EXPECT_EQ(keeper->saves(), 1);
    auto stored = saved_match::Peek();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Hash(), keeper->lastSavedHash());
    // Level 0 is a real saved level here, which is why an absent match is marked by -1 and not by
    // 0.
    EXPECT_EQ(store->GetInt("GameSaved"), 0);
    EXPECT_EQ(stored->playerCells.size(), 12u);
    EXPECT_EQ(stored->shopOffer.size(), 3u);

    // Any phase the record describes comes back field for field.
    SavedMatchRecord wanted = keeper->Capture();
    // The edits start from a captured record, so the number of cells, the parameters and the data
    // version already fit this match; only values change.
    wanted.playerCells[0].card = SavedCard{"sworder_player", 3, 40.0f};
    wanted.playerCells[0].lockAmount = 0;
    // A cell locked by 2 and without a card, the opposite of cell 0, so that both directions of
    // the lock are applied.
    wanted.playerCells[5] = {2, std::nullopt};
    wanted.enemyCells[1] = {0, SavedCard{"archer_enemy", 2, 75.0f}};
    wanted.coins = 77.5f;
    wanted.buildPoints = 5;
    wanted.buildPointProgress = 0.25f;
    ASSERT_FALSE(wanted.parameterValues.empty());
    wanted.parameterValues[0] = 3.0f;
    wanted.shopOffer = {"frost_player", "archer_player", "sworder_player"};
    wanted.rerollPrice = 20;
    wanted.rerollLevel = 2;
    wanted.enemyBuildPoints = 13;
    wanted.random = {11, 22, 33, 44};
    ASSERT_TRUE(keeper->Apply(wanted));
    // Comparing the whole record includes the random state, so neither rebuilding the cards nor
    // capturing may leave the generator anywhere but at 11, 22, 33, 44.
    EXPECT_EQ(keeper->Capture(), wanted);
    // Looks at the board itself as well, because a record that compares equal does not show that
    // the cell holds a real card with that level and health.
    GridParent* grid = keeper->playerGrid.Get();
    FortInstance* card = grid->gridHolders[0]->AttachedCard.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardLevel, 3);
    EXPECT_FLOAT_EQ(card->currentHealth, 40.0f);
    EXPECT_TRUE(grid->gridHolders[5]->isLocked);

    // A record of another shape changes nothing.
    SavedMatchRecord bad = wanted;
    // Eleven player cells instead of twelve. The coins differ too, so a partial Apply that set
    // them before checking the shape would show in the next Capture.
    bad.playerCells.pop_back();
    bad.coins = 1;
    EXPECT_FALSE(keeper->Apply(bad));
    EXPECT_EQ(keeper->Capture(), wanted);
    bad = wanted;
    // The count of offers is right this time and only a name is unknown, so the names have to be
    // checked too.
    bad.shopOffer[1] = "no_such_building";
    EXPECT_FALSE(keeper->Apply(bad));
    EXPECT_TRUE(log.Contains(
        "[Save] the saved match does not fit this match: its shop offers an unknown building "
        "\"no_such_building\"; it is played from the start"));
}

// A lost match must not be offered again. The record is checked to exist first, since its absence
// at the end would otherwise prove nothing.
TEST_F(SavedMatchKeeperTest, AFinishedMatchClearsTheRecord) {
    ASSERT_TRUE(saved_match::Exists());
    GameManager::Instance()->OnFail();
    rt->Step();
    EXPECT_FALSE(saved_match::Exists());
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
}
