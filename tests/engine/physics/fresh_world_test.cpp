// A world that everyone left hands out what a new one would: a scene built after another plays
// as it would have in a run that began with it (a replay starts matches in a fresh run).
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct FreshWorld : PhysicsFixture {
    // Bullets over a row of enemies: several pairs begin in the same step, in Box2D's order.
    Msgs Volley() {
        for (int i = 0; i < 6; ++i)
            Circle(Object("e" + std::to_string(i), {0.3f * static_cast<float>(i), 0.0f},
                          Layers::kEnemy),
                   0.5f);
        for (int i = 0; i < 4; ++i)
            Circle(Object("b" + std::to_string(i), {0.4f * static_cast<float>(i), 0.2f},
                          Layers::kPlayerBullet),
                   0.2f, true);
        return Steps(2);
    }
    void NewScene() {
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
    }
};

TEST_F(FreshWorld, AfterAnotherSceneMessagesComeInTheOrderOfAFirstOne) {
    const Msgs first = Volley();
    ASSERT_GE(first.size(), 8u);
    // Another scene with more colliders, some gone before the end, then the same volley again.
    NewScene();
    for (int i = 0; i < 30; ++i)
        Circle(
            Object("x" + std::to_string(i), {0.05f * static_cast<float>(i), 0.0f}, Layers::kEnemy),
            0.3f, i % 2 == 0);
    Steps(2);
    for (int i = 0; i < 30; i += 3)
        Destroy(scene->Find("x" + std::to_string(i)));
    Steps(1);
    NewScene();
    EXPECT_EQ(Volley(), first);
}

}  // namespace
}  // namespace physics_test
