// Trigger pairs are only looked for again around colliders that changed; everything else is
// carried over from the last step. Random churn (moves small and large, shapes, trigger flags,
// layers, the layer matrix, ignored pairs, enabling and the simulated switch) checked step by
// step against pairs worked out from scratch with circle geometry: the messages must keep the
// set of touching pairs exactly that, in registration order, and area queries must see it too.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Actor {
    GameObject* go = nullptr;
    CircleCollider2D* circle = nullptr;
    Rigidbody2D* rb = nullptr;  // kinematic, for the simulated switch
    int reg = 0;                // when its collider was last enabled: the order pairs sort by
};

struct PhysicsTriggerChurn : PhysicsFixture {
    std::vector<Actor> actors;
    std::map<std::string, int> index;
    std::mt19937 rng;
    int nextReg = 0;

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    void Build(int count, float side) {
        const int layers[] = {Layers::kDefault, Layers::kPlayer, Layers::kEnemy,
                              Layers::kPlayerBullet};
        for (int i = 0; i < count; ++i) {
            Actor a;
            const std::string name = "o" + std::to_string(i);
            a.go = Object(name, {Uniform(0, side), Uniform(0, side)}, layers[rng() % 4]);
            // A few larger than a grid cell, which the grid keeps apart.
            a.circle =
                Circle(a.go, i % 12 == 0 ? Uniform(2.5f, 4.0f) : Uniform(0.2f, 0.8f), Chance(0.5f));
            a.reg = nextReg++;
            if (i % 3 == 0) a.rb = Body(a.go, Rigidbody2D::BodyType::Kinematic);
            index[name] = i;
            actors.push_back(a);
        }
    }

    bool Live(const Actor& a) const { return a.circle->enabled() && (!a.rb || a.rb->simulated); }
    float Gap(const Actor& a, const Actor& b) const {
        glm::vec2 d = glm::vec2(a.go->transform().position() - b.go->transform().position());
        return glm::length(d) - (a.circle->radius + b.circle->radius);
    }
    static constexpr float kEdge = 1e-3f;  // pairs this close to touching are not judged

    // Pairs (lower index first) that must touch now, and those too close to call.
    void Expected(std::set<std::pair<int, int>>& touching, std::set<std::pair<int, int>>& unsure) {
        touching.clear();
        unsure.clear();
        for (size_t i = 0; i < actors.size(); ++i) {
            for (size_t j = i + 1; j < actors.size(); ++j) {
                const Actor &a = actors[i], &b = actors[j];
                if (!Live(a) || !Live(b) || !(a.circle->isTrigger || b.circle->isTrigger)) continue;
                if (!physics->GetLayerCollision(a.go->layer, b.go->layer) ||
                    Physics2D::GetIgnoreCollision(*a.circle, *b.circle))
                    continue;
                const float gap = Gap(a, b);
                if (std::abs(gap) < kEdge)
                    unsure.insert({int(i), int(j)});
                else if (gap < 0.0f)
                    touching.insert({int(i), int(j)});
            }
        }
    }

    // Ends a collider's pairs the way the system does when it leaves: without messages.
    void Forget(std::set<std::pair<int, int>>& heard, int i) {
        std::erase_if(heard, [i](const auto& p) { return p.first == i || p.second == i; });
    }

    void Churn(float side) {
        for (size_t i = 0; i < actors.size(); ++i) {
            Actor& a = actors[i];
            if (Chance(0.3f)) {
                // Mostly within a step's walk (inside the grid's slack), now and then a jump.
                const float reach = Chance(0.2f) ? side : 0.05f;
                glm::vec3 p = a.go->transform().position();
                MoveTo(a.go, {std::clamp(p.x + Uniform(-reach, reach), -side, 2 * side),
                              std::clamp(p.y + Uniform(-reach, reach), -side, 2 * side)});
            }
            if (Chance(0.02f)) a.circle->isTrigger = !a.circle->isTrigger;
            if (Chance(0.02f)) a.circle->radius *= Uniform(0.7f, 1.4f);
            if (Chance(0.01f)) a.go->layer = Chance(0.5f) ? Layers::kEnemy : Layers::kPlayer;
        }
    }
};

TEST_F(PhysicsTriggerChurn, CarriedPairsMatchPairsWorkedOutFromScratch) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        constexpr float kSide = 14.0f;
        Build(48, kSide);
        std::set<std::pair<int, int>> heard;  // (receiver, other) from the messages
        std::set<std::pair<int, int>> touching, unsure;
        for (int step = 0; step < 250; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            Expected(touching, unsure);
            const Msgs msgs = Steps();
            // Messages come in pairs, earlier registered side first, pairs in registration
            // order of their earlier then their later collider.
            ASSERT_EQ(msgs.size() % 2, 0u);
            std::pair<int, int> lastKey{-1, -1};
            for (size_t m = 0; m < msgs.size(); m += 2) {
                std::istringstream first(msgs[m]), second(msgs[m + 1]);
                std::string self, what, other, self2, what2, other2;
                first >> self >> what >> other;
                second >> self2 >> what2 >> other2;
                ASSERT_EQ(self, other2) << msgs[m];
                ASSERT_EQ(other, self2) << msgs[m];
                ASSERT_EQ(what, what2) << msgs[m];
                const Actor &lo = actors[size_t(index[self])], &hi = actors[size_t(index[other])];
                ASSERT_LT(lo.reg, hi.reg) << msgs[m];
                const std::pair<int, int> key{lo.reg, hi.reg};
                ASSERT_LT(lastKey, key) << msgs[m];
                lastKey = key;
                const int a = index[self], b = index[other];
                for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
                    if (what == "enter")
                        EXPECT_TRUE(heard.insert({x, y}).second) << msgs[m];
                    else
                        EXPECT_EQ(heard.erase({x, y}), 1u) << msgs[m];
                }
            }
            size_t sure = 0;
            for (auto [i, j] : heard) {
                if (i > j) continue;
                if (unsure.contains({i, j})) continue;
                ++sure;
                EXPECT_TRUE(touching.contains({i, j})) << "o" << i << " and o" << j << " apart";
            }
            for (auto [i, j] : touching)
                EXPECT_TRUE(heard.contains({i, j})) << "o" << i << " and o" << j << " touch";
            if (HasFailure()) return;
            EXPECT_GE(physics->touchingPairCount(), int(sure));

            // An area query sees the colliders where the step put them.
            const glm::vec2 at{Uniform(0, kSide), Uniform(0, kSide)};
            const float radius = Uniform(0.5f, 3.0f);
            std::set<std::string> found, want;
            for (Collider2D* c : Physics2D::OverlapCircleAll(at, radius))
                found.insert(c->gameObject().name);
            for (const Actor& a : actors) {
                if (!a.circle->enabled()) continue;
                const float gap = glm::length(glm::vec2(a.go->transform().position()) - at) -
                                  (radius + a.circle->radius);
                if (std::abs(gap) < kEdge)
                    found.erase(a.go->name);
                else if (gap < 0.0f)
                    want.insert(a.go->name);
            }
            EXPECT_EQ(found, want);

            Churn(kSide);
            for (size_t i = 0; i < actors.size(); ++i) {
                Actor& a = actors[i];
                if (Chance(0.02f)) {
                    a.circle->SetEnabled(!a.circle->enabled());
                    Forget(heard, int(i));
                    if (a.circle->enabled()) a.reg = nextReg++;
                }
                if (a.rb && Chance(0.02f)) {
                    a.rb->simulated = !a.rb->simulated;
                    Forget(heard, int(i));
                }
            }
            if (step % 20 == 10) {
                const int x = Chance(0.5f) ? Layers::kPlayer : Layers::kEnemy;
                const int y = Chance(0.5f) ? Layers::kPlayerBullet : Layers::kDefault;
                physics->SetLayerCollision(x, y, !physics->GetLayerCollision(x, y));
            }
            if (step % 7 == 3) {
                Actor& a = actors[rng() % actors.size()];
                Actor& b = actors[rng() % actors.size()];
                Physics2D::IgnoreCollision(*a.circle, *b.circle,
                                           !Physics2D::GetIgnoreCollision(*a.circle, *b.circle));
            }
        }
        for (Actor& a : actors)
            Destroy(a.go);
        actors.clear();
        index.clear();
        Steps();
        physics->ResetLayerCollisions();
    }
}

}  // namespace
