// Combat feedback: when the health bar and the armour badge show, the boss marker, the badge a
// canvas builds for itself, damage numbers summed on one label, floating texts.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "game/combat/floating_text_manager.h"
#include "game/content/game_data.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Each test makes a unit or a hand-built canvas, changes its health or armour directly or through
// damage, and then reads what is on screen. The FeedbackCanvas tests run in a started fight with
// two distinct fill colours, so the colour of a bar tells which side it was drawn for. Values
// written straight into a unit's fields are followed by explicit refreshes before the canvas is
// read. The PerkTexts tests work on one unit's pool of labels: a trigger takes a label from the
// queue, and simulated time passing hides it and puts it back.
class FeedbackCanvas : public CombatFixture {
  protected:
    GameData data;
    void SetUp() override {
        CombatFixture::SetUp();
        StartFight();
        data.playerFillColor = {0, 0, 1, 1};
        data.enemyFillColor = {1, 0.5f, 0, 1};
        gameData = &data;
    }
};

// The first value goes into the set-up before the spawn. Health, armour and the forced flag are
// written over the live unit afterwards, and the last value is the expected state of the bar.
struct BarCase {
    float total;
    float health;
    int armour;
    bool forced;
    bool shown;
};

TEST_F(FeedbackCanvas, BarShowsFromSixtyWhenHurtArmouredOrForced) {
    // A maximum of 59 keeps the bar hidden even at 20 health, or when forced with 5 armour. From
    // 60 on, one reason is enough: 59 of 60 health, 1 point of armour, or the forced flag. A full,
    // unarmoured, unforced unit of 60 still shows nothing.
    const BarCase cases[] = {
        {59, 20, 0, false, false}, {59, 59, 5, true, false}, {60, 59, 0, false, true},
        {60, 60, 0, false, false}, {60, 60, 1, false, true}, {60, 60, 0, true, true},
    };
    for (const BarCase& c : cases) {
        UnitSetup s;
        s.health = c.total;
        auto* u = Spawn(s, {0, 0, 0});
        CharacterCanvas& canvas = *u->characterCanvas;
        canvas.forceVisibility = c.forced;
        u->buffsAndParams->Health = c.health;
        u->buffsAndParams->Armour = c.armour;
        // The two refreshes are checked separately. The health refresh leaves the badge hidden
        // even with armour present, and the armour refresh must not alter the bar. The badge has
        // no threshold of sixty: the case with 59 health and 5 armour shows it while the bar stays
        // hidden.
        canvas.RefreshHealthUI();
        EXPECT_EQ(canvas.barShown(), c.shown) << c.total << " " << c.health << " " << c.armour;
        EXPECT_EQ(canvas.armourShown(), false);
        canvas.RefreshArmourUI();
        EXPECT_EQ(canvas.barShown(), c.shown);
        EXPECT_EQ(canvas.armourShown(), c.armour > 0);
    }
}

TEST_F(FeedbackCanvas, FirstHitShowsTheBarWithTheValue) {
    UnitSetup s;
    s.health = 1500;
    auto* u = Spawn(s, {0, 0, 0});
    Steps(1);
    CharacterCanvas& canvas = *u->characterCanvas;
    EXPECT_FALSE(canvas.barShown());
    // 1500 - 300 leaves 1200, so the fill is 1200 / 1500 = 0.8 and the label is shortened to 1.2K.
    u->TakeDamage(300, nullptr, false);
    EXPECT_TRUE(canvas.barShown());
    EXPECT_FLOAT_EQ(canvas.fillBarImage->fillAmount, 0.8f);
    EXPECT_EQ(canvas.HealthText->text, "1.2K");
    EXPECT_EQ(canvas.fillBarImage->color, data.playerFillColor);
    // More than the 1200 left, so this blow kills, and a dead unit shows neither bar nor badge.
    u->TakeDamage(5000, nullptr, false);
    EXPECT_FALSE(canvas.barShown());
    EXPECT_FALSE(canvas.armourShown());
}

TEST_F(FeedbackCanvas, BossMarkerOnlyForEnemyBosses) {
    for (CharacterTeam team : {CharacterTeam::Player, CharacterTeam::Enemy}) {
        UnitSetup s;
        s.team = team;
        // Def returns a const definition. It is edited in place before the spawn, so the unit is a
        // boss from the moment it is made.
        ItemData& d = const_cast<ItemData&>(*Def(s));
        d.characterType = CharacterType::MegaBoss;
        auto* u = Spawn(&d, {0, 0, 0});
        EXPECT_EQ(u->characterCanvas->bossIcon->activeSelf(), team == CharacterTeam::Enemy);
        if (team == CharacterTeam::Enemy) {
            EXPECT_EQ(u->characterCanvas->fillBarImage->color, data.enemyFillColor);
        }
        u->TakeDamage(1000, nullptr, false);
        EXPECT_FALSE(u->characterCanvas->bossIcon->activeSelf());
    }
    EXPECT_TRUE(CharacterCanvas::IsBossType(CharacterType::BossArcher));
    EXPECT_FALSE(CharacterCanvas::IsBossType(CharacterType::Giant));
}

TEST_F(FeedbackCanvas, CanvasWithoutABadgeBuildsOneAndFindsItsPartsByName) {
    auto* castle = Castle(CharacterTeam::Enemy, {5, 0, 0}, 200);
    // A bar of bare objects: a fill image and a text under the slider, and no armour badge.
    // InitCanvas has to find the first two and add the third.
    engine::GameObject* root = scene->CreateObject("Bars");
    engine::GameObject* bar = scene->CreateObject("Slider", &root->transform());
    engine::GameObject* fill = scene->CreateObject("Fill", &bar->transform());
    fill->AddComponent<engine::Image>();
    engine::GameObject* label = scene->CreateObject("Label", &bar->transform());
    label->AddComponent<engine::Text>();
    auto* canvas = root->AddComponent<CharacterCanvas>();
    Steps(1);
    canvas->InitCanvas(castle);
    ASSERT_TRUE(canvas->armourPanel);
    EXPECT_EQ(canvas->armourPanel->name, "Armour");
    EXPECT_FALSE(canvas->armourShown());
    EXPECT_EQ(canvas->fillBarImage.Get(), fill->GetComponent<engine::Image>());
    EXPECT_EQ(canvas->HealthText.Get(), label->GetComponent<engine::Text>());
    // Written directly, without damage, so the two refreshes below have to pick the values up. 50
    // of the castle's 200 gives a fill of 0.25.
    castle->currentHealth = 50;
    castle->armour = 3;
    canvas->RefreshHealthUI();
    canvas->RefreshArmourUI();
    EXPECT_TRUE(canvas->barShown());
    EXPECT_FLOAT_EQ(canvas->fillBarImage->fillAmount, 0.25f);
    EXPECT_EQ(canvas->HealthText->text, "50");
    EXPECT_TRUE(canvas->armourShown());
    EXPECT_EQ(canvas->ArmourText->text, "3");
    castle->CharacterDied(true);
    // Only the health refresh follows the death, yet the badge has to be gone as well.
    canvas->RefreshHealthUI();
    EXPECT_FALSE(canvas->barShown());
    EXPECT_FALSE(canvas->armourShown());
}

class PerkTexts : public CombatFixture {
  protected:
    PerksVisualizer* perks = nullptr;
    void SetUp() override {
        CombatFixture::SetUp();
        auto* u = Spawn(UnitSetup{}, {0, 0, 0});
        perks = u->characterCanvas->perkVisualizer.Get();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use the pointer unchecked.
        ASSERT_TRUE(perks);
        Steps(1);
    }
    // Texts of the active labels, sorted as strings, so that expectations don't depend on which
    // label of the pool was used.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& t : perks->TextsArray)
            if (t->gameObject().activeSelf()) out.push_back(t->text);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PerkTexts, HitsWithinASecondSumOnOneLabelCriticalsStandAlone) {
    const glm::vec4 white(1), red(1, 0, 0, 1);
    perks->TriggerDamage(2, white, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"2"});
    Seconds(0.3);
    perks->TriggerDamage(3.5f, white, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"5.5"});
    perks->TriggerDamage(7, red, true);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"5.5", "7"}));
    Seconds(0.8);  // the summing label's timer restarted at the second hit
    perks->TriggerDamage(4, white, false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"7", "9.5"}));
    Seconds(0.3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"9.5"}) << "the critical hid after its second";
    Seconds(0.75);
    EXPECT_TRUE(Shown().empty());
    // Hidden labels must return to the queue, or the pool would shrink with each hit.
    EXPECT_EQ(perks->TestsQueue.size(), perks->TextsArray.size());
    perks->TriggerDamage(1, white, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"1"}) << "a new sum starts";
}

TEST_F(PerkTexts, PerkLabelsUseTheirStyleAndRunOutWithAWarning) {
    perks->TriggerPerk(PerksVisualizer::ShowPerk::Miss);
    perks->TriggerPerk(PerksVisualizer::ShowPerk::healthSteal, "+7");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"+7", "Miss"}));
    // Starts at 2 because the two labels above are already taken. The loop uses up exactly the
    // rest without a warning, and the next trigger is the first to find the queue empty.
    for (size_t i = 2; i < perks->TextsArray.size(); ++i)
        perks->TriggerPerk("x", glm::vec4(1));
    EXPECT_FALSE(log.Contains("No perk text available in the queue."));
    perks->TriggerPerk("c", glm::vec4(1));
    EXPECT_TRUE(log.Contains("No perk text available in the queue."));
    perks->DeactivateAllTexts();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PerksVisualizer::FormatDamage(12), "12");
    // Below ten one decimal is kept and a zero decimal dropped: 2.04 becomes 2, and 9.96 rounds up
    // to 10. From ten on the number is whole. 0.25 lies exactly halfway and goes to 0.2, not 0.3.
    EXPECT_EQ(PerksVisualizer::FormatDamage(0.25f), "0.2");
    EXPECT_EQ(PerksVisualizer::FormatDamage(9.96f), "10");
    EXPECT_EQ(PerksVisualizer::FormatDamage(2.04f), "2");
    EXPECT_EQ(PerksVisualizer::FormatDamage(10.4f), "10");
    EXPECT_EQ(PerksVisualizer::FormatDamage(37.62f), "38");
}

TEST_F(PerkTexts, AnEmptyQueueWarnsAtMostOncePerCharacterPerSecond) {
    auto warnings = [&] {
        int n = 0;
        for (const auto& l : log.Lines())
            n += l.text == "No perk text available in the queue." ? 1 : 0;
        return n;
    };
    // Stops as soon as the last label is taken, so draining never triggers on an empty queue
    // itself.
    while (!perks->TestsQueue.empty())
        perks->TriggerPerk("x", glm::vec4(1));
    log.Clear();
    for (int i = 0; i < 200; ++i)
        perks->TriggerPerk("c", glm::vec4(1));
    EXPECT_EQ(warnings(), 1) << "200 perks in one frame";
    Seconds(0.5);
    for (int i = 0; i < 50; ++i)
        perks->TriggerPerk("c", glm::vec4(1));
    EXPECT_EQ(warnings(), 1);
    // The labels shown above hide after their second; keep the queue empty while time passes.
    Seconds(0.6);
    // 1.1 seconds have passed since the first warning, and the labels taken at the start are back
    // in the queue. They are drained again so that the next trigger has to warn.
    while (!perks->TestsQueue.empty())
        perks->TriggerPerk("x", glm::vec4(1));
    perks->TriggerPerk("c", glm::vec4(1));
    EXPECT_EQ(warnings(), 2) << "a second later it warns again";

    auto* other = Spawn(UnitSetup{}, {2, 0, 0})->characterCanvas->perkVisualizer.Get();
    ASSERT_TRUE(other);
    Steps(1);
    while (!other->TestsQueue.empty())
        other->TriggerPerk("x", glm::vec4(1));
    other->TriggerPerk("c", glm::vec4(1));
    EXPECT_EQ(warnings(), 3) << "another character has its own second";
}

TEST_F(PerkTexts, ScaleCompensationKeepsTextSize) {
    // The text's own scale becomes the inverse, 1 / 2 = 0.5. Zero has no inverse, so the second
    // call must leave the 0.5 in place.
    perks->CompensateScale(2);
    EXPECT_FLOAT_EQ(perks->transform().localScale.x, 0.5f);
    perks->CompensateScale(0);
    EXPECT_FLOAT_EQ(perks->transform().localScale.x, 0.5f);
}

TEST_F(PerkTexts, FloatingTextsComeFromTheirQueue) {
    auto* ftm = Add<FloatingTextManager>("Texts");
    // No item is defined yet, so the request only logs.
    ftm->SpawnText({0, 0, 0}, "x", glm::vec4(1));
    EXPECT_TRUE(log.Contains("No FloatingTet available in the queue."));
    engine::GameObject* item = scene->CreateObject("Item");
    auto* tet = item->AddComponent<FloatingTet>();
    tet->text = item->AddComponent<engine::Text>();
    ftm->floatingtextsDefined.emplace_back(tet);
    Steps(1);  // starts: queues the items
    ftm->SpawnText({10, 0, 0}, "+5", glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(item->activeSelf());
    EXPECT_EQ(tet->text->text, "+5");
    // The text appears 3 units away from the requested point. Only the distance is checked, which
    // leaves the direction open.
    EXPECT_NEAR(glm::distance(item->transform().position(), glm::vec3(10, 0, 0)), 3.0f, 1e-4f);
    Seconds(1.05);
    EXPECT_FALSE(item->activeSelf());
    EXPECT_EQ(ftm->floatingTets.size(), 1u);
}

TEST_F(PerkTexts, YSortWarnsWithoutARenderer) {
    // No step is run, so the warning has to come while the component is being added.
    scene->CreateObject("Bare")->AddComponent<YSort2D>();
    EXPECT_TRUE(log.Contains("[YSort2D] Bare needs a sorting group or a sprite renderer"));
}

}  // namespace
}  // namespace game::testing
