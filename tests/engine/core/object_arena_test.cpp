#include "engine/core/object_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr bool kArena = detail::kArenaActive;

// A block filled with a pattern of its own: overlapping blocks, or a block handed out twice,
// break some other block's pattern.
struct Block {
    void* p;
    size_t size;
    unsigned char tag;
};

void Fill(const Block& b) {
    std::memset(b.p, b.tag, b.size);
}

bool Intact(const Block& b) {
    const auto* c = static_cast<const unsigned char*>(b.p);
    for (size_t i = 0; i < b.size; ++i)
        if (c[i] != b.tag) return false;
    return true;
}

// Random sizes across every class and past the largest, freed and allocated in random order.
void Churn(uint32_t seed, int rounds) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> size(1, 5000);
    std::vector<Block> live;
    for (int i = 0; i < rounds; ++i) {
        if (!live.empty() && rng() % 3 == 0) {
            const size_t k = rng() % live.size();
            ASSERT_TRUE(Intact(live[k])) << "block " << k << " of size " << live[k].size;
            detail::ArenaFree(live[k].p, live[k].size);
            live[k] = live.back();
            live.pop_back();
        } else {
            Block b{nullptr, size(rng), static_cast<unsigned char>(rng())};
            b.p = detail::ArenaAllocate(b.size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.p) % 16, 0u);
            Fill(b);
            live.push_back(b);
        }
    }
    for (const Block& b : live) {
        ASSERT_TRUE(Intact(b));
        detail::ArenaFree(b.p, b.size);
    }
}

TEST(ObjectArena, BlocksNeverOverlapThroughRandomChurn) {
    Churn(1, 20000);
}

TEST(ObjectArena, AFreedBlockServesTheNextRequestOfItsClass) {
    void* a = detail::ArenaAllocate(40);
    void* b = detail::ArenaAllocate(40);
    detail::ArenaFree(a, 40);
    const detail::ArenaStats before = detail::ArenaStatsNow();
    // 33..48 bytes share a class; 40 freed first, so the next of that class takes it.
    void* c = detail::ArenaAllocate(48);
    const detail::ArenaStats after = detail::ArenaStatsNow();
    if (kArena) {
        EXPECT_EQ(c, a);
        EXPECT_EQ(after.reused, before.reused + 1);
    }
    detail::ArenaFree(b, 40);
    detail::ArenaFree(c, 48);
}

// Threads end while their blocks are still in use elsewhere, others free blocks they did not
// allocate: every block stays whole, and a later thread takes over what an ended one held.
TEST(ObjectArena, BlocksOutliveAndCrossTheirThreads) {
    std::vector<Block> handed;
    for (int t = 0; t < 4; ++t) {
        std::thread([&handed, t] {
            Churn(100 + static_cast<uint32_t>(t), 3000);
            for (int i = 0; i < 50; ++i) {
                Block b{nullptr, static_cast<size_t>(16 + 8 * i), static_cast<unsigned char>(t)};
                b.p = detail::ArenaAllocate(b.size);
                Fill(b);
                handed.push_back(b);
            }
        }).join();
    }
    // A new thread carries on with the state an ended one left, free blocks and all, and frees
    // what others allocated.
    detail::ArenaStats seen;
    bool intact = true;
    std::thread([&] {
        void* p = detail::ArenaAllocate(64);
        seen = detail::ArenaStatsNow();
        detail::ArenaFree(p, 64);
        for (const Block& b : handed) {
            intact = intact && Intact(b);
            detail::ArenaFree(b.p, b.size);
        }
    }).join();
    EXPECT_TRUE(intact);
    if (kArena) {
        EXPECT_GT(seen.served, 1u);
        EXPECT_GT(seen.reused, 0u);
    }
}

// Objects and components go through it: a scene full of them is built, torn down and built
// again, and handles resolve as before.
TEST(ObjectArena, ScenesOfObjectsAndComponentsRoundTrip) {
    struct Payload : Component {
        std::vector<int> values;
        int checksum = 0;
    };
    for (int round = 0; round < 3; ++round) {
        auto scene = std::make_unique<Scene>(0, "Arena");
        std::vector<Ref<Payload>> refs;
        for (int i = 0; i < 500; ++i) {
            GameObject* go = scene->CreateObject("o" + std::to_string(i));
            auto* p = go->AddComponent<Payload>();
            p->values.assign(static_cast<size_t>(i % 7), i);
            p->checksum = i;
            refs.emplace_back(p);
        }
        for (int i = 0; i < 500; ++i) {
            Payload* p = refs[static_cast<size_t>(i)].Get();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->checksum, i);
            EXPECT_EQ(p->values.size(), static_cast<size_t>(i % 7));
        }
        scene.reset();
        for (const auto& r : refs)
            EXPECT_EQ(r.Get(), nullptr);
    }
}

}  // namespace
}  // namespace engine
