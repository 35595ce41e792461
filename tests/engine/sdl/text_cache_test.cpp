/*
 * Checks that a TextCache renders a text once per key, drops entries that go unused, and measures
 * wrapped text as it renders it. The tests use a real font on an offscreen window's renderer, so
 * they compare sizes and entry addresses, not exact pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/text_cache.h"
#include "engine/sdl/window.h"
#include "sdl_test_support.h"

namespace {

using engine::sdl::TextCache;
using engine::sdl::TextKey;

class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        engine::sdl::WindowConfig c;
        c.offscreen = true;
        c.width = c.height = 64;
        ASSERT_TRUE(window_.Open(c, nullptr));
    }
    engine::sdl::Window window_;
};

TEST_F(TextCacheTest, RendersEachKeyOnceAndDropsIdleOnes) {
    TextCache cache(window_.renderer());
    ASSERT_TRUE(cache.Open("/no/such/font.ttf")) << "falls back to the system font";
    std::string label = "Coins: 12";
    TextKey key{label, 24};
    const auto* first = cache.Get(key);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->texture, nullptr);
    EXPECT_GT(first->width, first->height);
    label[7] = '9';  // the cache keeps its own copy of the text it was given
    // The key refers to label's characters, so the same key now reads "Coins: 92" and needs a new
    // texture.
    EXPECT_NE(cache.Get(key), first);
    label = "Coins: 12";
    EXPECT_EQ(cache.Get(key), first);
    // Three lookups, two renders: "12" and "92" once each, and the return to "12" is a hit.
    EXPECT_EQ(cache.rendersThisFrame(), 2);
    TextKey bold = key;
    bold.bold = true;
    EXPECT_NE(cache.Get(bold), first);
    EXPECT_EQ(cache.size(), 3u);
    // 200 frames without a lookup pass the limit of 90, so all three entries go.
    for (int i = 0; i < 200; ++i)
        cache.EndFrame(90);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextCacheTest, MeasuredBlockMatchesTheRenderedOne) {
    TextCache cache(window_.renderer());
    ASSERT_TRUE(cache.Open());
    TextKey key{"the quick brown fox jumps over the lazy dog", 20};
    key.wrapWidth = 150;
    int w = 0, h = 0;
    ASSERT_TRUE(cache.MeasureBlock(key, &w, &h));
    const auto* e = cache.Get(key);
    ASSERT_NE(e, nullptr);
    EXPECT_LE(w, 150);
    // Half a line of slack absorbs small differences but not a different line count.
    EXPECT_NEAR(h, e->height, cache.LineHeight(20, false) / 2);
    // Proves that the text really wrapped, here into three lines or more.
    EXPECT_GE(h, 3 * cache.LineHeight(20, false));
}

}  // namespace
