// The guided level's data file: the shipped one reads, and a step that could never be done (its
// card not on its pick slot, too dear for the starting coins, a drop cell behind a lock) or a
// misspelt field is refused with one "FILE: FIELD: problem" line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"
#include "game/scenes/game_content.h"
#include "game/scenes/tutorial_builder.h"
#include "game/tutorial/tutorial_data.h"

using namespace game;

namespace {

// Loads the shipped content and builds from it the context the parser checks steps against. Tests
// change a copy of the shipped JSON, or the context, and compare the line Problem() returns.
class TutorialDataTest : public ::testing::Test {
  protected:
    // Owns the building data that context.buildings points into, so it must live as long as the
    // context is used.
    std::shared_ptr<const GameContent> content;
    MissionTutorialContext context;
    nlohmann::json shipped;

    void SetUp() override {
        engine::DataDir dir(FORTMERGE_DATA_DIR);
        auto loaded = LoadGameContent(dir);
        ASSERT_TRUE(loaded) << loaded.Error();
        content = *loaded;
        const BoardLayout& board = content->board->layout;
        // A plain pointer, kept valid by the content member.
        context.buildings = content->board->buildings.get();
        context.optionSlots = static_cast<int>(board.optionSlots.size());
        // One entry for each cell of the player's grid. The layout's lock list may be shorter than
        // columns times rows; cells past its end get 0, which means unlocked.
        for (int i = 0; i < board.player.columns * board.player.rows; ++i)
            context.playerLocks.push_back(static_cast<size_t>(i) < board.player.lockAmounts.size()
                                              ? board.player.lockAmounts[static_cast<size_t>(i)]
                                              : 0);
        context.startingCoins = content->gameData.defaultCoins;
        context.buttonNames = TutorialButtonNames();
        // The content loaded above holds only the parsed steps, so the same file is read again as
        // raw JSON that the tests can edit.
        auto json =
            dir.Load(kMissionTutorialPath, [](const engine::JsonReader& r) { return r.Json(); });
        ASSERT_TRUE(json) << json.Error();
        shipped = *json;
    }

    // The problem line the file gives, or "" when it reads.
    std::string Problem(const nlohmann::json& j) const {
        // Only DataError is turned into text; an exception of another type escapes and fails the
        // test.
        try {
            ParseMissionTutorial(engine::JsonReader(j, kMissionTutorialPath), context);
        } catch (const engine::DataError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(TutorialDataTest, TheShippedStepsReadAndTheGameLoadsThem) {
    ASSERT_NE(content->tutorial, nullptr);
    const MissionTutorialData& d = *content->tutorial;
    ASSERT_EQ(d.steps.size(), 4u);
    for (const auto& s : d.steps) {
        // Steps are optional because the file may leave one out as null; the shipped file has all
        // four.
        ASSERT_TRUE(s.has_value());
        EXPECT_FALSE(s->hint.empty()) << s->name;
        EXPECT_EQ(s->shopOverrideCards.size(), 3u) << s->name;
    }
    EXPECT_EQ(d.steps[0]->pick.kind, TutorialPickData::Kind::ShopSlot);
    EXPECT_FALSE(d.steps[0]->allowMerge);
    EXPECT_TRUE(d.steps[1]->mergeGuide);
    EXPECT_EQ(d.steps[2]->pick.kind, TutorialPickData::Kind::Tray);
    ASSERT_EQ(d.buttonTutorials.size(), 2u);
    EXPECT_EQ(d.buttonTutorials[0].after, 0);
    EXPECT_EQ(d.buttonTutorials[0].buttons, std::vector<std::string>{"FightButton"});
    EXPECT_EQ(d.buttonTutorials[1].after, 2);
    EXPECT_EQ(d.buttonTutorials[1].buttons, std::vector<std::string>{"RerollButton"});
    EXPECT_FALSE(d.onboardingHint.empty());
    // The unedited file must pass through the same helper, otherwise a refusal in the tests below
    // could come from something other than their edit.
    EXPECT_EQ(Problem(shipped), "");
}

TEST_F(TutorialDataTest, AStepThatCouldNeverBeDoneIsRefusedWithItsField) {
    // An edit changes the JSON copy it is given, or the fixture's context through a captured this.
    // The expected text is only the start of the line, so a case may stop after the field name and
    // leave the wording open.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        std::string problem;  // the start of the line
    };
    const std::string f = std::string(kMissionTutorialPath) + ": ";
    const Case cases[] = {
        {"pick slot beyond the forced roll",
         [](nlohmann::json& j) {
             // The braces make an array with one object, so the roll fills slot 0 only, while step
             // 1 still picks from slot 1.
             j["steps"][1]["shopOverrideCards"] = {{{"buildingType", "Sworder"}}};
         },
         f + "steps[1].pick.shopSlot: slot 1 is not filled by the step's forced roll"},
        {"pick slot left empty by the roll",
         [](nlohmann::json& j) {
             // Here the entry exists but spawns no card, which is a different refusal from a slot
             // past the end of the roll.
             j["steps"][0]["shopOverrideCards"][0] = {{"dontSpawnCard", true}};
         },
         f + "steps[0].pick.shopSlot: slot 0 of the step's forced roll is empty"},
        {"a card the starting coins cannot pay",
         [this](nlohmann::json&) { context.startingCoins = 15; },
         f + "steps[1].pick.shopSlot: the card costs 12 coins, and the level's 15 starting coins "
             "leave 5 after the earlier steps"},
        {"a drop cell behind a lock", [](nlohmann::json& j) { j["steps"][0]["drop"]["cell"] = 4; },
         f + "steps[0].drop.cell: cell 4 is locked at the start (lock 1)"},
        {"a drop cell off the grid", [](nlohmann::json& j) { j["steps"][3]["drop"]["cell"] = 12; },
         f + "steps[3].drop.cell: "},
        {"a tray card the tray does not sell",
         [](nlohmann::json& j) { j["steps"][2]["pick"]["tray"] = "sworder_enemy"; },
         f + "steps[2].pick.tray: \"sworder_enemy\" has no tray button"},
        {"two places to pick from", [](nlohmann::json& j) { j["steps"][0]["pick"]["cell"] = 0; },
         f + "steps[0].pick: names one of shopSlot, tray or cell"},
        {"a roll of four",
         [](nlohmann::json& j) {
             // The shipped roll has 3 entries, so one more makes the 4 named in the message.
             j["steps"][0]["shopOverrideCards"].push_back({{"buildingType", "Archer"}});
         },
         f + "steps[0].shopOverrideCards: has 4 entries; a shop roll has at most 3 slots"},
        {"a step without a roll before one with",
         [](nlohmann::json& j) { j["steps"][2].erase("shopOverrideCards"); },
         f + "steps[2]: has no forced shop roll"},
        {"an unknown building type",
         [](nlohmann::json& j) {
             j["steps"][0]["shopOverrideCards"][1]["buildingType"] = "Wizard";
         },
         f + "steps[0].shopOverrideCards[1].buildingType: "},
        {"a button the match does not have",
         [](nlohmann::json& j) { j["buttonTutorials"][0]["buttons"][0] = "FigthButton"; },
         f + "buttonTutorials[0].buttons[0]: "},
        {"two sequences on one stored key",
         [](nlohmann::json& j) { j["buttonTutorials"][1]["index"] = 0; },
         f + "buttonTutorials[1].index: another button tutorial stores its progress under "
             "\"Steps0\""},
        {"a misspelt field", [](nlohmann::json& j) { j["steps"][0]["hnit"] = "x"; },
         f + "steps[0].hnit: unknown field (did you mean \"hint\"?)"},
        {"more than four steps", [](nlohmann::json& j) { j["steps"].push_back(j["steps"][0]); },
         f + "steps: has 5 entries; the chain has 1 to 4 steps"},
        {"an arc of no segments", [](nlohmann::json& j) { j["mergeGuide"]["curveResolution"] = 0; },
         f + "mergeGuide.curveResolution: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so edits do not add up.
        nlohmann::json j = shipped;
        // The coins case edits the context and not the JSON, so it is saved and put back for the
        // next case. There, 15 starting coins less the 10 spent by the earlier step leave 5, too
        // few for the card of 12.
        const MissionTutorialContext saved = context;
        c.edit(j);
        const std::string problem = Problem(j);
        context = saved;
        // rfind() with position 0 matches only at the very start, so file and field must come
        // first in the line.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << "got: " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
}

TEST_F(TutorialDataTest, AbsentStepsAndAnEmptyPickSlotElsewhereAreFine) {
    nlohmann::json j = shipped;
    // Step 1 absent: the chain goes from step 0 to step 2.
    j["steps"][1] = nullptr;
    // An empty slot the step does not pick from.
    j["steps"][0]["shopOverrideCards"][2] = {{"dontSpawnCard", true}};
    EXPECT_EQ(Problem(j), "");
    // Problem() drops the parsed result, so the same JSON is parsed again to look at the steps.
    const MissionTutorialData d =
        ParseMissionTutorial(engine::JsonReader(j, kMissionTutorialPath), context);
    // An absent step keeps its place as an empty optional, so the later steps keep their indices
    // and a button tutorial's "after": 2 still means the same step.
    ASSERT_EQ(d.steps.size(), 4u);
    EXPECT_FALSE(d.steps[1].has_value());
    // Step 0 picks from slot 0, so an empty slot 2 is accepted, while the same entry in slot 0 is
    // refused above.
    EXPECT_TRUE(d.steps[0]->shopOverrideCards[2].dontSpawnCard);
}

}  // namespace
