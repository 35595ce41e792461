// The tutorial's parts on their own, in an empty scene without a match: the merge guide's curve,
// the button sequences with their stored progress, the mission's forced rolls, the placement
// gate, the step chain with steps missing or finished, the reroll shortcut and the readiness
// waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/line_renderer.h"
#include "engine/ui/selectable.h"
#include "game/board/grid_holder.h"
#include "game/core/save_store.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/scenes/game_content.h"
#include "game/tutorial/merge_tutorial.h"
#include "game/tutorial/mission_tutorials.h"
#include "game/tutorial/swipe_tutorial.h"
#include "game/tutorial/tutorial_types.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// ---- The merge guide ------------------------------------------------------------------------

class MergeGuideTest : public game::testing::RuntimeFixture {
  protected:
    MergeTutorial* guide = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::Transform* hand = nullptr;

    void SetUp() override {
        RuntimeFixture::SetUp();
        guide = Add<MergeTutorial>("Guide");
        line = scene->CreateObject("Arc")->AddComponent<engine::LineRenderer>();
        guide->lineRenderer = line;
        guide->startArrow = &scene->CreateObject("Tail")->transform();
        guide->endArrow = &scene->CreateObject("Head")->transform();
        hand = &scene->CreateObject("Hand")->transform();
        guide->hand = hand;
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_LT(glm::distance(a, b), 1e-4f)
        << what << ": (" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST_F(MergeGuideTest, TheArcRunsBetweenTheLoweredPointsForAnyResolution) {
    // From (0, 0) to (10, 0): the ends are lowered by 0.5, the arc bulges by the arc height.
    guide->arcHeight = 2.0f;
    const glm::vec3 start(0.0f, -0.5f, 0.0f), end(10.0f, -0.5f, 0.0f);
    struct Case {
        int resolution;
        size_t points;
    };
    // Below 1 is one segment: t = i / resolution would divide by zero.
    for (const Case c : {Case{0, 2}, Case{-3, 2}, Case{1, 2}, Case{8, 9}}) {
        SCOPED_TRACE("resolution " + std::to_string(c.resolution));
        guide->curveResolution = c.resolution;
        guide->Initialize(glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, 0.0f));
        ASSERT_EQ(line->points.size(), c.points);
        ExpectNear(line->points.front(), start, "first point");
        ExpectNear(line->points.back(), end, "last point");
        ExpectNear(guide->startArrow->position(), start, "tail");
        ExpectNear(guide->endArrow->position(), end, "head");
        for (const glm::vec3& p : line->points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    // With 8 segments the hand starts at point 4, the top of the arc: B(0.5) is 0.75 of the
    // arc height above the ends.
    ExpectNear(hand->position(), line->points[4], "hand");
    ExpectNear(line->points[4], glm::vec3(5.0f, -0.5f + 1.5f, 0.0f), "top of the arc");
    // The arrow's up axis points along the arc, to its neighbour.
    const glm::vec3 up = guide->endArrow->rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 toward = glm::normalize(line->points[7] - line->points[8]);
    EXPECT_GT(glm::dot(up, toward), 0.999f);
    EXPECT_TRUE(guide->HandAnimating());
    guide->DeactivateTutorial();
    EXPECT_FALSE(guide->HandAnimating());
    EXPECT_EQ(line->points.size(), 9u);  // the arc stays drawn
}

TEST_F(MergeGuideTest, WithoutHeightOrSpreadTheArcIsTheStraightSegment) {
    guide->arcHeight = 0.0f;
    guide->horizontalExpand = 0.0f;
    guide->Initialize(glm::vec3(1.0f, 2.0f, 0.0f), glm::vec3(5.0f, 6.0f, 0.0f));
    ASSERT_EQ(line->points.size(), 31u);
    EXPECT_EQ(guide->Segments(), 30);
    const glm::vec3 a(1.0f, 1.5f, 0.0f), b(5.0f, 5.5f, 0.0f);
    for (size_t i = 0; i < line->points.size(); ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        const float u = 1.0f - t;
        // The cubic with both inner points on the ends: weights u³ + 3u²t and 3ut² + t³.
        const glm::vec3 expected =
            a * (u * u * u + 3 * u * u * t) + b * (3 * u * t * t + t * t * t);
        ExpectNear(line->points[i], expected, "point");
    }
    ExpectNear(hand->position(), line->points[15], "hand at point 15");
    // The same two points: no direction, no bulge, nothing that is not a number.
    guide->arcHeight = 3.0f;
    guide->Initialize(glm::vec3(2.0f), glm::vec3(2.0f));
    for (const glm::vec3& p : line->points)
        ExpectNear(p, glm::vec3(2.0f, 1.5f, 2.0f), "degenerate arc");
}

// ---- The mission in an empty scene ----------------------------------------------------------

class MissionPiecesTest : public game::testing::RuntimeFixture {
  protected:
    MissionTutorials* mission = nullptr;

    void SetUp() override {
        RuntimeFixture::SetUp();
        mission = Add<MissionTutorials>("Mission");
        mission->startDelay = 1000.0f;  // the chain is started by hand here
        rt.Step();
    }

    SwipeTutorial& AddStep(const std::string& name) {
        auto step = std::make_unique<SwipeTutorial>();
        step->name = name;
        return mission->AddStep(std::move(step));
    }

    engine::Button* AddButton(const std::string& name) {
        return scene->CreateObject(name)->AddComponent<engine::Button>();
    }

    GridHolder* AddCell(const std::string& name) { return Add<GridHolder>(name.c_str()); }
};

TEST_F(MissionPiecesTest, AButtonSequenceResumesAtItsStoredStepAndIsNotShownOnceDone) {
    engine::Button* a = AddButton("A");
    engine::Button* b = AddButton("B");
    engine::Button* c = AddButton("C");
    auto seq = std::make_unique<TutorialTypes>();
    seq->index = 4;
    seq->targetButtons = {a, b, c};
    int finished = 0;
    seq->OnFinished = [&] { ++finished; };
    TutorialTypes& t = mission->SetButtonTutorial(1, std::move(seq));

    ASSERT_TRUE(t.InitializeMasks());
    EXPECT_TRUE(t.activated);
    EXPECT_EQ(t.CurrentButton(), a);
    // Out of order: B and C do nothing yet.
    b->Press();
    c->Press();
    EXPECT_EQ(store->GetInt("Steps4"), 0);
    EXPECT_EQ(t.CurrentButton(), a);
    a->Press();
    EXPECT_EQ(store->GetInt("Steps4"), 1);
    EXPECT_EQ(t.CurrentButton(), b);
    // Interrupted (the match went on): nothing more is stored, and the next activation resumes
    // at B.
    t.Interrupt();
    EXPECT_FALSE(t.activated);
    a->Press();
    EXPECT_EQ(store->GetInt("Steps4"), 1);
    ASSERT_TRUE(t.InitializeMasks());
    EXPECT_EQ(t.CurrentButton(), b);
    // A button that cannot be pressed when its turn comes hides the overlay and stores nothing.
    b->Press();
    c->interactable = false;
    EXPECT_EQ(store->GetInt("Steps4"), 2);
    mission->Update();
    EXPECT_FALSE(t.activated);
    EXPECT_EQ(store->GetInt("Steps4"), 2);
    EXPECT_EQ(finished, 0);
    c->interactable = true;
    ASSERT_TRUE(t.InitializeMasks());
    c->Press();
    EXPECT_EQ(store->GetInt("Steps4"), 3);
    EXPECT_FALSE(t.activated);
    EXPECT_EQ(finished, 1);
    // Done once: never shown again, here or after a restart on the same save.
    EXPECT_FALSE(t.InitializeMasks());
    auto again = std::make_unique<TutorialTypes>();
    again->index = 4;
    again->targetButtons = {a, b, c};
    EXPECT_FALSE(mission->SetButtonTutorial(2, std::move(again)).InitializeMasks());
    // Without buttons there is nothing to show.
    EXPECT_FALSE(
        mission->SetButtonTutorial(3, std::make_unique<TutorialTypes>()).InitializeMasks());
}

TEST_F(MissionPiecesTest, ForcedRollsKeepThreeSlotsAndWarnWithTheSlotNumber) {
    auto content = LoadGameContent(engine::DataDir(FORTMERGE_DATA_DIR));
    ASSERT_TRUE(content) << content.Error();
    auto* selector = Add<GearSelectorManager>("Roll");
    selector->buildingsDataAll = (*content)->board->buildings.get();

    using Ref = TutorialCardReference;
    const Ref empty{true, BuildingType::Sworder};
    const Ref sworder{false, BuildingType::Sworder};
    const Ref archer{false, BuildingType::Archer};

    // [empty slot, card]: two slots and the warning about their number.
    auto roll = MissionTutorials::BuildTutorialShopRoll({empty, archer}, selector, "Mine");
    ASSERT_EQ(roll.size(), 2u);
    EXPECT_EQ(roll[0], nullptr);
    ASSERT_NE(roll[1], nullptr);
    EXPECT_EQ(roll[1]->type, BuildingType::Archer);
    EXPECT_TRUE(log.Contains(
        "MissionTutorials: tutorial override roll 'Mine' resolved to 2 slots. Expected 3."));
    // More than three: the first three.
    log.Clear();
    roll = MissionTutorials::BuildTutorialShopRoll({sworder, archer, empty, archer}, selector, "X");
    ASSERT_EQ(roll.size(), 3u);
    EXPECT_EQ(roll[2], nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // A reference nothing resolves: an empty slot, warned with its 1-based number.
    roll = MissionTutorials::BuildTutorialShopRoll({empty, sworder, archer}, nullptr, "Lost");
    ASSERT_EQ(roll.size(), 3u);
    EXPECT_EQ(roll[1], nullptr);
    EXPECT_TRUE(
        log.Contains("MissionTutorials: tutorial override roll 'Lost' has an unresolved "
                     "card reference at slot 2."));
    EXPECT_TRUE(
        log.Contains("MissionTutorials: tutorial override roll 'Lost' has an unresolved "
                     "card reference at slot 3."));

    // Queued once per step with a roll, labelled by name or "Swipe Step {index}"; a later
    // request does not queue them again while they are queued.
    AddStep("First").shopOverrideCards = {sworder, archer, sworder};
    AddStep("  ").shopOverrideCards = {archer};
    AddStep("Third");
    mission->gearSelector = selector;
    EXPECT_TRUE(mission->HasConfiguredShopOverrideRolls());
    log.Clear();
    mission->EnsureTutorialShopOverridesQueued();
    EXPECT_EQ(selector->overrideRollQueue.size(), 2u);
    EXPECT_TRUE(
        log.Contains("MissionTutorials: tutorial override roll 'Swipe Step 1' resolved to 1 slots. "
                     "Expected 3."));
    mission->EnsureTutorialShopOverridesQueued();
    EXPECT_EQ(selector->overrideRollQueue.size(), 2u);
    // Once the group is complete they are not queued again in this match, or the shop would
    // keep offering the tutorial's cards.
    mission->CompleteSwipeGroup();
    EXPECT_TRUE(selector->overrideRollQueue.empty());
    EXPECT_FALSE(mission->shopOverridesQueued());
    mission->QueueShopOverridesIfNeeded(*selector);
    EXPECT_TRUE(selector->overrideRollQueue.empty());
}

TEST_F(MissionPiecesTest, WhileAStepRunsOnlyItsTargetAndItsSourceTakeACard) {
    GridHolder* source = AddCell("Source");
    GridHolder* target = AddCell("Target");
    GridHolder* other = AddCell("Other");
    struct Case {
        const char* what;
        bool running;
        GridHolder *from, *to, *asked;
        bool allowed;
    };
    const Case cases[] = {
        {"no step runs", false, source, target, other, true},
        {"no cell asked about", true, source, target, nullptr, true},
        {"the target", true, source, target, target, true},
        {"back to the source", true, source, target, source, true},
        {"any other cell", true, source, target, other, false},
        {"a step without cells", true, nullptr, nullptr, other, true},
        {"a tray step (no source)", true, nullptr, target, other, false},
        {"a tray step's target", true, nullptr, target, target, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mission->EndSwipeRestriction();
        if (c.running) mission->BeginSwipeRestriction(nullptr, c.from, c.to, true);
        EXPECT_EQ(mission->SwipeSequenceActive(), c.running);
        EXPECT_EQ(mission->IsPlacementAllowed(c.asked), c.allowed);
        // The cell attach rule asks the registered gate.
        ASSERT_EQ(IPlacementGate::Current(), mission);
    }
}

TEST_F(MissionPiecesTest, TheChainSkipsMissingAndFinishedStepsAndWaitsForTheShop) {
    // Steps 0 and 2 only (1 and 3 absent); step 0 already done.
    AddStep("Zero").finished = true;
    mission->AddMissingStep();
    SwipeTutorial& two = AddStep("Two");
    mission->AddMissingStep();
    mission->DelayedMainTutorial();
    // Step 0 counts as finished at once; step 1 is absent, so the chain waits for the shop to
    // open for step 2.
    EXPECT_FALSE(mission->PendingShopSubscription(1));
    EXPECT_TRUE(mission->PendingShopSubscription(2));
    EXPECT_EQ(mission->stepInProgress(), -1);
    // The shop opens: step 2 starts, but without cells it stops there with the warning.
    UIGearPurchase::OShopActive().Invoke();
    EXPECT_FALSE(mission->PendingShopSubscription(2));
    EXPECT_TRUE(
        log.Contains("MissionTutorials: step 2 is missing pick/drop GridHolder references."));
    EXPECT_FALSE(two.activated);
    EXPECT_FALSE(mission->groupCompleted());

    // With cells it runs; finishing it completes the group (step 3 is absent).
    GridHolder* pick = AddCell("Pick");
    GridHolder* drop = AddCell("Drop");
    two.pickHolder = pick;
    two.dropHolder = drop;
    two.cardWaitSeconds = 0.2f;
    mission->StartSwipeStep(
        2, nullptr, nullptr, [this] { mission->CompleteSwipeGroup(); }, false);
    EXPECT_EQ(mission->stepInProgress(), 2);
    // No card ever stands on the pick cell: the step gives up with a warning and the chain
    // goes on, so the player is not left with every drag refused.
    rt.StepSeconds(1.0);
    EXPECT_TRUE(log.Contains("SwipeTutorial 'Two' could not find draggable card on pick holder."));
    EXPECT_TRUE(two.finished);
    EXPECT_TRUE(two.skipped);
    EXPECT_FALSE(mission->SwipeSequenceActive());
    EXPECT_EQ(mission->stepInProgress(), -1);
    EXPECT_TRUE(mission->groupCompleted());
    // A finished step is not started again.
    int calls = 0;
    mission->StartSwipeStep(
        2, pick, drop, [&] { ++calls; }, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mission->stepInProgress(), -1);
}

TEST_F(MissionPiecesTest, TheRerollShortcutStartsTheWaitingStepOnceAFrameLater) {
    AddStep("Zero").finished = true;
    SwipeTutorial& one = AddStep("One");
    one.pickHolder = AddCell("Pick");
    one.dropHolder = AddCell("Drop");
    one.cardWaitSeconds = 100.0f;
    mission->DelayedMainTutorial();
    ASSERT_TRUE(mission->PendingShopSubscription(1));
    // Pressed twice, and the shop opens in the same frame.
    mission->OnRerollButtonClicked();
    mission->OnRerollButtonClicked();
    UIGearPurchase::OShopActive().Invoke();
    EXPECT_EQ(mission->stepInProgress(), 1);
    rt.Step();
    rt.Step();
    EXPECT_EQ(mission->stepInProgress(), 1);
    // Started by the shop's opening: it waits at least 0.6 s for the screen.
    rt.StepSeconds(0.5);
    EXPECT_FALSE(one.activated);
    rt.StepSeconds(0.3);
    EXPECT_TRUE(one.activated);
    // Nothing waits any more: another press does nothing.
    EXPECT_FALSE(mission->PendingShopSubscription(1));
    mission->OnRerollButtonClicked();
    rt.Step();
    EXPECT_EQ(mission->stepInProgress(), 1);
}

TEST_F(MissionPiecesTest, ARerollPressStartsTheWaitingStepWithoutTheWaveDelay) {
    AddStep("Zero").finished = true;
    SwipeTutorial& one = AddStep("One");
    one.pickHolder = AddCell("Pick");
    one.dropHolder = AddCell("Drop");
    one.cardWaitSeconds = 100.0f;
    mission->DelayedMainTutorial();
    mission->OnRerollButtonClicked();
    EXPECT_EQ(mission->stepInProgress(), -1);  // one frame later
    rt.Step();
    EXPECT_EQ(mission->stepInProgress(), 1);
    EXPECT_FALSE(mission->PendingShopSubscription(1));
    rt.StepFrames(3);
    EXPECT_TRUE(one.activated);
    // The shop opening afterwards finds no handler left to start it again.
    UIGearPurchase::OShopActive().Invoke();
    EXPECT_EQ(mission->stepInProgress(), 1);
}

TEST_F(MissionPiecesTest, TheArrangingScreenIsAwaitedAtMostItsTimeout) {
    // The readiness rule: a step after a wave waits at least the delay.
    EXPECT_FALSE(mission->CardsArrangeUiReady(true, 0.3f));
    EXPECT_TRUE(mission->CardsArrangeUiReady(true, 0.6f));
    EXPECT_TRUE(mission->CardsArrangeUiReady(false, 0.0f));
    // The camera test: within 0.08 of the preset's place and aspect-corrected size.
    EXPECT_TRUE(
        MissionTutorials::CameraMatchesPreset({0.05f, -0.05f}, 93.3f, {0, 0}, 93.23f, 0.08f));
    EXPECT_FALSE(
        MissionTutorials::CameraMatchesPreset({0.1f, 0.0f}, 93.23f, {0, 0}, 93.23f, 0.08f));
    EXPECT_FALSE(MissionTutorials::CameraMatchesPreset({0, 0}, 93.4f, {0, 0}, 93.23f, 0.08f));

    // A camera that never arrives: the step starts anyway after 2.5 s.
    mission->cameraReady = [] { return false; };
    SwipeTutorial& zero = AddStep("Zero");
    zero.pickHolder = AddCell("Pick");
    zero.dropHolder = AddCell("Drop");
    zero.cardWaitSeconds = 100.0f;
    mission->DelayedMainTutorial();
    rt.StepSeconds(2.3);
    EXPECT_FALSE(zero.activated);
    rt.StepSeconds(0.4);
    EXPECT_TRUE(zero.activated);
}

}  // namespace
