/*
 * Checks the naming of layers, the masks built from those names and the matrix that says which
 * layers meet. The name and mask tests call static functions directly, with no runtime set up. The
 * matrix tests derive from the fixture instead, so each starts with a physics system installed and
 * an empty scene loaded. Where a call is expected to complain, a log capture is opened just before
 * it and then searched or counted.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(PhysicsLayers, NamesAndMasks) {
    for (const char* name : {"Default", "Ignore Raycast", "UI", "Player", "Enemy", "PlayerBullet",
                             "EnemyBullet", "Grid", "Card"}) {
        int id = Layers::NameToLayer(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_EQ(Layers::LayerToName(id), name);
    }
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::LayerToName(-1), "");
    // The first value past the valid ids gives an empty name, just as a negative one does.
    EXPECT_EQ(Layers::LayerToName(Layers::kCount), "");
    EXPECT_EQ(LayerMask::GetMask({"Player", "Enemy"}),
              (1 << Layers::kPlayer) | (1 << Layers::kEnemy));
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, Layers::kIgnoreRaycast));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, Layers::kGrid));

    LogCapture capture;
    // A misspelt name adds no bit but does not spoil the rest of the mask, so the Grid bit
    // survives and the typo shows up only in the log.
    EXPECT_EQ(LayerMask::GetMask({"Grid", "Gird"}), 1 << Layers::kGrid);
    EXPECT_TRUE(capture.Contains("[Physics] LayerMask: unknown layer \"Gird\""));
}

TEST(PhysicsLayers, DefineTakesTheFirstFreeId) {
    int id = Layers::Define("Pickup");
    EXPECT_GT(id, Layers::kCard);
    // Defining is repeatable: a known name gives back its existing id, built in or added, and an
    // empty name is refused with -1.
    EXPECT_EQ(Layers::Define("Pickup"), id);
    EXPECT_EQ(Layers::Define("Enemy"), Layers::kEnemy);
    EXPECT_EQ(Layers::Define(""), -1);
    EXPECT_EQ(Layers::NameToLayer("Pickup"), id);
}

struct PhysicsMatrix : PhysicsFixture {};

TEST_F(PhysicsMatrix, GameDefaultsAreSymmetric) {
    struct Row {
        int a, b;
        bool collide;
    };
    const Row rows[] = {
        {Layers::kPlayer, Layers::kPlayerBullet, false},
        {Layers::kEnemy, Layers::kEnemyBullet, false},
        {Layers::kPlayerBullet, Layers::kEnemyBullet, false},
        {Layers::kPlayerBullet, Layers::kPlayerBullet, false},
        {Layers::kGrid, Layers::kEnemy, false},
        {Layers::kCard, Layers::kPlayer, false},
        {Layers::kPlayer, Layers::kEnemyBullet, true},
        {Layers::kEnemy, Layers::kPlayerBullet, true},
        {Layers::kCard, Layers::kEnemyBullet, true},  // bullets still reach forts
        {Layers::kPlayer, Layers::kEnemy, true},
        {Layers::kDefault, Layers::kDefault, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Physics2D::GetLayerCollision(r.a, r.b), r.collide) << r.a << "/" << r.b;
        // Each row is read in both orders, because callers may pass the two layers either way
        // round.
        EXPECT_EQ(Physics2D::GetLayerCollision(r.b, r.a), r.collide) << r.b << "/" << r.a;
    }
    // Set with UI first and read with Default first, so one write has to cover both orders.
    Physics2D::SetLayerCollision(Layers::kUI, Layers::kDefault, false);
    EXPECT_FALSE(Physics2D::GetLayerCollision(Layers::kDefault, Layers::kUI));
    LogCapture capture;
    Physics2D::SetLayerCollision(40, 0, false);
    // Counted before the read below, so the single error belongs to the setter alone.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_FALSE(Physics2D::GetLayerCollision(40, 0));
}

TEST_F(PhysicsMatrix, OutOfRangeLayerActsAsDefaultWithOneWarning) {
    LogCapture capture;
    GameObject* odd = Object("odd", {0, 0}, 42);
    Circle(odd, 0.5f);
    Circle(Object("plain", {0.2f, 0}), 0.5f, true);
    // Layer 42 has to behave as Default for this pair to meet. Three steps still give one enter
    // per side, and the warning is not repeated each step.
    EXPECT_EQ(Sorted(Steps(3)), (Msgs{"odd enter plain", "plain enter odd"}));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
