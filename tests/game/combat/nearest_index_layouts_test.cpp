// The indexed nearest-combatant query pinned against the registry's linear scan over a table of
// layouts (spread, dense, ties on a lattice, everyone on one point, a line, two far armies, a
// single unit, an empty side, points on cell borders, a crowd with an outlier, a cluster far from
// every query, huge and non-finite coordinates), each over many seeds, through rounds of deaths,
// deactivations, removals, destructions and moves between and within refresh epochs.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "combatants_fixture.h"

namespace game::testing {
namespace {

using Layout = std::function<glm::vec3(std::mt19937&)>;

struct LayoutCase {
    const char* name;
    int players, enemies;
    Layout at;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

glm::vec3 Uniform(std::mt19937& rng, float half) {
    std::uniform_real_distribution<float> u(-half, half);
    return {u(rng), u(rng), 0.0f};
}

glm::vec3 Lattice(std::mt19937& rng) {
    std::uniform_int_distribution<int> c(-6, 6);
    return {static_cast<float>(c(rng)), static_cast<float>(c(rng)), 0.0f};
}

// Mostly ordinary points, with some whose squared distances overflow, some spanning the whole
// float range (a box too wide to divide) and some not finite at all.
glm::vec3 Extreme(std::mt19937& rng) {
    const float inf = std::numeric_limits<float>::infinity();
    const float picks[] = {1e19f, -1e19f, 3e38f, -3e38f, inf, -inf, NAN};
    std::uniform_int_distribution<int> kind(0, 9), pick(0, 6);
    glm::vec3 p = Uniform(rng, 10.0f);
    if (kind(rng) < 3) p.x = picks[pick(rng)];
    if (kind(rng) < 3) p.y = picks[pick(rng)];
    if (kind(rng) == 0) p.z = picks[pick(rng)];
    return p;
}

const LayoutCase kLayouts[] = {
    {"very spread", 300, 250, [](std::mt19937& r) { return Uniform(r, 5000.0f); }},
    {"very dense", 1500, 1200, [](std::mt19937& r) { return Uniform(r, 0.25f); }},
    {"lattice ties", 400, 400, Lattice},
    {"one point", 60, 40, [](std::mt19937&) { return glm::vec3(3.0f, -2.0f, 0.0f); }},
    {"two points", 50, 50,
     [](std::mt19937& r) {
         return std::uniform_int_distribution<int>(0, 1)(r) ? glm::vec3(1, 0, 0)
                                                            : glm::vec3(-1, 0, 0);
     }},
    {"a line", 300, 300,
     [](std::mt19937& r) {
         return glm::vec3(0.0f, std::uniform_int_distribution<int>(-40, 40)(r) * 0.5f, 0.0f);
     }},
    {"off the plane", 200, 200,
     [](std::mt19937& r) {
         glm::vec3 p = Lattice(r);
         p.z = static_cast<float>(std::uniform_int_distribution<int>(-3, 3)(r));
         return p;
     }},
    {"two armies", 900, 900,
     [](std::mt19937& r) {
         glm::vec3 p = Uniform(r, 60.0f);
         p.y = p.y * 0.4f + (std::uniform_int_distribution<int>(0, 1)(r) ? 50.0f : -50.0f);
         return p;
     }},
    {"a single unit", 1, 1, [](std::mt19937& r) { return Uniform(r, 10.0f); }},
    {"an empty side", 200, 0, [](std::mt19937& r) { return Uniform(r, 30.0f); }},
    // Steps of an eighth over a box of 0..8: many points sit exactly where cells meet, and
    // midpoint queries tie across them.
    {"cell borders", 500, 500,
     [](std::mt19937& r) {
         std::uniform_int_distribution<int> c(0, 64);
         return glm::vec3(c(r) * 0.125f, c(r) * 0.125f, 0.0f);
     }},
    {"a crowd and an outlier", 400, 400,
     [](std::mt19937& r) {
         if (std::uniform_int_distribution<int>(0, 199)(r) == 0) return glm::vec3(900, -700, 0);
         return Uniform(r, 0.5f);
     }},
    {"far from every query", 300, 300,
     [](std::mt19937& r) { return Uniform(r, 3.0f) + glm::vec3(1e6f, -1e6f, 0.0f); }},
    {"huge and not finite", 300, 300, Extreme},
};

class NearestLayouts : public CombatantsFixture, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    std::mt19937 rng;

    Combatant* Make(CharacterTeam team) { return MakeAt(team, GetParam().at(rng)); }
    Combatant* Pick() {
        for (int tries = 0; tries < 8 && !made.empty(); ++tries)
            if (Combatant* c =
                    made[std::uniform_int_distribution<size_t>(0, made.size() - 1)(rng)].Get())
                return c;
        return nullptr;
    }

    // Points of the layout, points on entries (distance 0, shared by duplicates), far points.
    glm::vec3 Query() {
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                if (Combatant* c = Pick()) return c->transform().position();
                [[fallthrough]];
            case 1:
                return GetParam().at(rng);
            case 2:
                return Uniform(rng, 20000.0f);
            default: {
                glm::vec3 p = GetParam().at(rng);
                return p + glm::vec3(0.5f, -0.5f, 0.0f);
            }
        }
    }

    // Each query of each side: the linear scan's answer, with and without a hint.
    void ExpectSameAnswers(const std::string& when, int queries = 60) {
        for (int i = 0; i < queries; ++i) {
            const glm::vec3 q = Query();
            for (CharacterTeam t : {CharacterTeam::Player, CharacterTeam::Enemy}) {
                Combatant* want = tm->GetClosestEntity(q, t);
                ASSERT_EQ(CombatQueries::GetClosestEntity(q, t), want)
                    << when << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
                ASSERT_EQ(CombatQueries::GetClosestEntity(q, t, Pick()), want)
                    << when << ", hinted, at (" << q.x << ", " << q.y << ", " << q.z << ")";
            }
        }
    }
};

TEST_P(NearestLayouts, AnswersAsTheLinearScanThroughChanges) {
    const LayoutCase& layout = GetParam();
    std::uniform_int_distribution<int> pct(0, 99);
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        for (const auto& r : made)
            if (Combatant* c = r.Get()) {
                if (tm->Contains(c, c->characterTeam)) Leave(c);
                engine::Destroy(&c->gameObject());
            }
        made.clear();
        rt.Step();
        for (int i = 0; i < layout.players; ++i)
            Join(Make(CharacterTeam::Player));
        for (int i = 0; i < layout.enemies; ++i)
            Join(Make(CharacterTeam::Enemy));
        rt.Step();
        ExpectSameAnswers("after registering");
        if (HasFatalFailure()) return;

        for (int round = 0; round < 6; ++round) {
            const std::string when = "round " + std::to_string(round);
            const int changes = 1 + static_cast<int>(made.size()) / 20;
            // Within the epoch: deaths, deactivations, removals, returns, destructions.
            for (int k = 0; k < changes; ++k) {
                Combatant* c = Pick();
                if (!c) break;
                const int o = pct(rng);
                if (o < 30)
                    c->IsCharacterAlive = !c->IsCharacterAlive;
                else if (o < 50)
                    c->gameObject().SetActive(!c->gameObject().activeSelf());
                else if (o < 75)
                    Leave(c);
                else if (o < 90)
                    Join(c);
                else
                    engine::Destroy(&c->gameObject());
            }
            ExpectSameAnswers(when + ", after changes in the epoch");
            if (HasFatalFailure()) return;
            // A new epoch: on even rounds a few move (a knockback or two), on odd ones most do.
            const int share = round % 2 ? 70 : 1;
            for (const auto& r : made)
                if (Combatant* c = r.Get(); c && pct(rng) < share)
                    c->transform().SetPosition(layout.at(rng));
            if (round % 3 == 2)
                rt.Step();
            else
                CombatQueries::MarkPositionsStale();
            ExpectSameAnswers(when + ", after moves");
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NearestLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

}  // namespace
}  // namespace game::testing
