/*
 * Covers the way from an SVG file to a cached texture: reading its aspect, choosing a width
 * bucket, rasterising, shrinking and caching. The fixture opens a 64 x 64 offscreen window and
 * writes one good 50 x 100 sprite and one broken file; tests then build a cache on the window's
 * renderer. Entries returned by Get are compared by address to tell a cache hit from a new
 * texture. EndFrame marks the frame boundary after which a repeated size earns an exact texture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/window.h"
#include "sdl_test_support.h"

namespace {

using engine::sdl::SpriteCache;
using engine::sdl::SvgAspect;

TEST(SvgAspectTest, ReadsViewBoxThenSize) {
    // The viewBox wins over width and height: 200 / 100 is 2, where 10 / 10 would give 1.
    EXPECT_FLOAT_EQ(SvgAspect(R"(<svg xmlns="x" viewBox="0 0 200 100" width="10" height="10">)"),
                    2.0f);
    // Without a viewBox the size attributes count, in either kind of quotes: 64 / 256 is 0.25.
    EXPECT_FLOAT_EQ(SvgAspect(R"(<?xml version="1.0"?><svg width="64" height='256'></svg>)"),
                    0.25f);
    // Commas separate viewBox numbers as well as spaces do.
    EXPECT_FLOAT_EQ(SvgAspect(R"(<svg viewBox="0,0,30,60"/>)"), 0.5f);
    // The search for width must not stop at stroke-width, and the px suffix is skipped: 3 / 6 is
    // 0.5.
    EXPECT_FLOAT_EQ(SvgAspect(R"(<svg stroke-width="3" width="3px" height="6px">)"), 0.5f);
    // Zero stands for "no usable aspect": no size given, a viewBox of zero width, or no svg
    // element.
    EXPECT_EQ(SvgAspect("<svg>"), 0.0f);
    EXPECT_EQ(SvgAspect(R"(<svg viewBox="0 0 0 10">)"), 0.0f);
    EXPECT_EQ(SvgAspect("not svg at all"), 0.0f);
}

TEST(SpriteBucketTest, BucketsCoverTheDrawnSizeWithLittleWaste) {
    int previous = 0;
    // Steps of 7% sample the range closely enough to meet widths on both sides of bucket edges.
    for (float w = 1.0f; w < 3000.0f; w *= 1.07f) {
        const int b = SpriteCache::BucketWidth(w);
        // A larger drawn width never gets a smaller bucket.
        EXPECT_GE(b, previous) << w;
        if (w <= 2048.0f) {
            // The bucket may fall short by half a pixel at most, which leaves room for rounding.
            EXPECT_GE(b, std::min(2048.0f, w) - 0.5f) << w;
            // Tiny widths are exempt from the waste limit, as they share a small fixed bucket.
            // Above that, a width of 100 may cost at most 127.
            if (w > 8.0f) {
                EXPECT_LE(b, w * 1.27f) << w;
            }
        }
        previous = b;
    }
    // Huge widths stop at the largest bucket; NaN and negative widths get the smallest instead of
    // an undefined conversion to int.
    EXPECT_EQ(SpriteCache::BucketWidth(1e9f), 2048);
    EXPECT_EQ(SpriteCache::BucketWidth(std::nanf("")), 8);
    EXPECT_EQ(SpriteCache::BucketWidth(-5.0f), 8);
}

class SpriteCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        engine::sdl::WindowConfig c;
        c.offscreen = true;
        c.width = c.height = 64;
        ASSERT_TRUE(window_.Open(c, nullptr));
        data_.AddSolidSprite("tall", "#123456", 50, 100);
        // The file exists and is readable but holds no svg element, so it fails in parsing rather
        // than in lookup.
        data_.Write("sprites/broken.svg", "<html>nothing here</html>");
    }
    sdltest::TempDataDir data_;
    // Caches are locals of the test bodies, so they and their textures are gone before this window
    // closes its renderer.
    engine::sdl::Window window_;
};

TEST_F(SpriteCacheTest, RasterisesPerSizeBucketKeepingTheAspect) {
    SpriteCache cache(window_.renderer(), data_.path() + "/sprites");
    const auto* small = cache.Get("tall", 20, 40);
    ASSERT_FALSE(small->placeholder);
    // The request has the sprite's own 1:2 shape, so the bucket for 20 decides the width and the
    // height follows at twice that, give or take a rounded pixel.
    EXPECT_EQ(small->width, SpriteCache::BucketWidth(20));
    EXPECT_NEAR(small->height, small->width * 2, 1);
    EXPECT_EQ(cache.Get("tall", 19, 38), small) << "same bucket, same texture";
    // Stretched wider than its aspect: rasterised wide enough for the width...
    EXPECT_GE(cache.Get("tall", 100, 40)->width, 100);
    // ...or tall enough for the height.
    EXPECT_GE(cache.Get("tall", 10, 300)->height, 300);
    EXPECT_FLOAT_EQ(cache.Aspect("tall"), 0.5f);
    // Five or fewer lookups share three textures: 20 and 19 use one, and the two stretched
    // requests add one each. No frame has ended, so no exact sizes are among them.
    EXPECT_EQ(cache.textureCount(), 3u);
}

TEST_F(SpriteCacheTest, SteadySizeGetsAnExactTextureOnTheSecondFrame) {
    SpriteCache cache(window_.renderer(), data_.path() + "/sprites");
    const auto* first = cache.Get("tall", 33, 66);
    EXPECT_NE(first->width, 33) << "a one-off size is served from its bucket";
    cache.EndFrame();
    // Sizes are compared in whole pixels: 33.2 x 65.8 rounds to 33 x 66 and so repeats the size of
    // the previous frame.
    const auto* second = cache.Get("tall", 33.2f, 65.8f);
    EXPECT_EQ(second->width, 33);
    EXPECT_EQ(second->height, 66);
    cache.EndFrame();
    // The exact texture is kept and found again, not rebuilt each frame.
    EXPECT_EQ(cache.Get("tall", 33, 66), second);
    // Stretched sizes get exact textures as well.
    cache.Get("tall", 40, 20);
    cache.EndFrame();
    const auto* stretched = cache.Get("tall", 40, 20);
    // The exact texture takes the drawn shape, 40 x 20, although the sprite's aspect would give 40
    // x 80.
    EXPECT_EQ(stretched->width, 40);
    EXPECT_EQ(stretched->height, 20);
}

TEST_F(SpriteCacheTest, FlippedAndGreyCopiesAreSeparateTextures) {
    // Only the left half is filled and the right half stays transparent, so mirroring shows in the
    // pixels.
    data_.Write(
        "sprites/half.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
        R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)");
    SpriteCache cache(window_.renderer(), data_.path() + "/sprites");
    const auto* plain = cache.Get("half", 20, 10);
    // In these flags the second asks for the mirrored copy and the first, on the next line, for
    // the grey one.
    const auto* flipped = cache.Get("half", 20, 10, {false, true, false});
    const auto* grey = cache.Get("half", 20, 10, {true, false, false});
    EXPECT_NE(plain, flipped);
    EXPECT_NE(plain, grey);
    EXPECT_TRUE(flipped->flipBaked);
    // Read the flipped texture back by drawing it unscaled into the canvas.
    SDL_Renderer* r = window_.renderer();
    // Transparent parts leave the canvas as it is, so on black they read back as 0.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Same size as the texture, so each texel lands on one pixel without scaling.
    const SDL_Rect dst{0, 0, flipped->width, flipped->height};
    SDL_RenderCopy(r, flipped->texture, nullptr, &dst);
    // The shift drops alpha from the RGBA value and leaves 0xRRGGBB.
    EXPECT_EQ(window_.ReadPixel(2, 5) >> 8, 0x000000u) << "left half is empty once flipped";
    EXPECT_EQ(window_.ReadPixel(flipped->width - 3, 5) >> 8, 0xFF0000u);
    // This copy is not mirrored, so its filled half covers x = 2, which was empty a moment ago.
    SDL_RenderCopy(r, grey->texture, nullptr, &dst);
    const unsigned g = window_.ReadPixel(2, 5) >> 8;
    // Grey means that red, green and blue are equal.
    EXPECT_EQ(g >> 16, (g >> 8) & 0xFF) << std::hex << g;
    EXPECT_EQ(g >> 16, g & 0xFF) << std::hex << g;
}

TEST(DownsampleTest, AveragesInPremultipliedAlpha) {
    // 4 x 2: a red opaque pixel next to a transparent black one, in every 2 x 2 block.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(src->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px[y * src->pitch / 4 + x] = x % 2 == 0 ? 0xFFFF0000u : 0x00000000u;
    // Each output pixel covers a 2 x 2 block with two opaque and two clear pixels. Alpha averages
    // to (255 + 255) / 4 = 127.5. Colour is weighted by alpha, so red stays 255; a plain average
    // would darken it to about 127.
    SDL_Surface* out = engine::sdl::Downsample(src, 2, 1);
    ASSERT_NE(out, nullptr);
    const Uint32 p = static_cast<Uint32*>(out->pixels)[0];
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1) << "half covered";
    EXPECT_EQ((p >> 16) & 0xFF, 255u) << "still pure red: the transparent pixel adds no black";
    EXPECT_EQ(p & 0xFFFF, 0u);
    // A target larger than the source must work too.
    SDL_Surface* up = engine::sdl::Downsample(src, 8, 4);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->w, 8);
    // Results are surfaces of their own, separate from the source, and the caller frees them.
    SDL_FreeSurface(up);
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST_F(SpriteCacheTest, BrokenOrMissingFilesGivePlaceholderAndOneWarningEach) {
    engine::LogCapture log;
    SpriteCache cache(window_.renderer(), data_.path() + "/sprites");
    // Failures are remembered: four ids asked for three times make twelve lookups but four
    // warnings.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cache.Get("broken", 32, 32)->placeholder);
        EXPECT_TRUE(cache.Get("absent", 32, 32)->placeholder);
        EXPECT_TRUE(cache.Get("", 32, 32)->placeholder);
        // An id that climbs out of the sprite directory is treated like a missing sprite.
        EXPECT_TRUE(cache.Get("../../etc/passwd", 32, 32)->placeholder);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(log.ContainsSubstring("broken.svg"));
    EXPECT_TRUE(log.ContainsSubstring("absent.svg: missing"));
    EXPECT_FALSE(cache.Exists("absent"));
}

// A sprite is read through the same confined path check as the JSON files: a link that leads
// out of the data directory is refused even though the picture behind it is fine.
TEST_F(SpriteCacheTest, ASpriteLinkedFromOutsideTheDataDirectoryIsRefused) {
    // A sibling of the data directory, so its path begins with the same text but lies outside.
    const std::filesystem::path outside = data_.path() + "-outside";
    std::filesystem::create_directories(outside / "sprites");
    std::filesystem::copy_file(data_.path() + "/sprites/tall.svg",
                               outside / "sprites/elsewhere.svg");
    std::filesystem::create_symlink(outside / "sprites/elsewhere.svg",
                                    data_.path() + "/sprites/linked.svg");
    engine::LogCapture log;
    SpriteCache cache(window_.renderer(), data_.path() + "/sprites");
    EXPECT_TRUE(cache.Get("linked", 16, 16)->placeholder);
    EXPECT_TRUE(log.ContainsSubstring("sprites/linked.svg: path leads outside the data directory"));
    // The same file loads when its own directory is the root, which shows that the refusal above
    // is about location, not content.
    SpriteCache direct(window_.renderer(), (outside / "sprites").string());
    EXPECT_FALSE(direct.Get("elsewhere", 16, 16)->placeholder) << "the picture itself is fine";
    // TempDataDir removes its own path only, so this sibling is deleted by hand.
    std::filesystem::remove_all(outside);
}

TEST_F(SpriteCacheTest, EveryShippedSpriteRasterises) {
    engine::LogCapture log;
    SpriteCache cache(window_.renderer(), std::string(FORTMERGE_DATA_DIR) + "/sprites");
    int checked = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(FORTMERGE_DATA_DIR) + "/sprites")) {
        if (entry.path().extension() != ".svg") continue;
        const std::string id = entry.path().stem().string();
        // A non-fatal check, so one run names every sprite that fails.
        EXPECT_FALSE(cache.Get(id, 48, 48)->placeholder) << id;
        ++checked;
    }
    // Also catches a sprite that yields a texture but logs a warning on the way.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    (void)checked;
}

}  // namespace
