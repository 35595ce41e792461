// Sprites are SVG files data/sprites/<id>.svg, rasterised at the size they are drawn at.
// Parsing an SVG costs milliseconds, so each sprite is rasterised once to a master image
// (kMasterSize on its long side) and smaller textures are box-filtered down from it; only
// bigger ones go back to the SVG. A sprite drawn at the same pixel size two frames running
// gets a texture of exactly that size (the software renderer blends unscaled copies more than
// twice as fast as scaled ones); sizes that keep changing (tweens, particles) share textures
// per size bucket and are scaled. Flipped copies are baked too, for the same reason. A missing
// or broken sprite becomes a magenta placeholder and one warning per id, never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

struct SpriteVariant {
    bool greyscale = false;  // the "Greyscale" UI material
    bool flipX = false;
    bool flipY = false;
};

class SpriteCache {
  public:
    static constexpr int kMaxSize = 2048;
    static constexpr int kMasterSize = 256;
    // Time per frame spent making exact-size textures; the rest wait on a bucket texture.
    static constexpr double kExactBudgetMs = 2.0;

    SpriteCache(SDL_Renderer* renderer, std::string spritesDir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool placeholder = false;
        bool flipBaked = false;  // the texture already holds the requested flips
    };

    // A texture for drawing the sprite at about pixelW x pixelH; never null (the placeholder
    // stands in for a missing sprite). Valid until EndFrame.
    const Entry* Get(std::string_view id, float pixelW, float pixelH, SpriteVariant variant = {});
    // Width / height of the sprite's own canvas (1 for a missing sprite).
    float Aspect(std::string_view id);
    bool Exists(std::string_view id);

    // The rasterisation width chosen for a requested width: the next step of a ~1.26x series.
    static int BucketWidth(float pixelW);

    // Drops textures not drawn for a while (a sprite shown once at a huge size, say).
    void EndFrame();
    size_t textureCount() const { return textures_.size(); }
    int rasterisedThisFrame() const { return rasterisedThisFrame_; }

  private:
    struct Source {
        bool ok = false;
        uint32_t index = 0;
        std::vector<char> bytes;
        float aspect = 1.0f;
        SDL_Surface* master = nullptr;  // ARGB8888, made on first use
        uint64_t lastUsed = 0;
    };
    struct Stored {
        Entry entry;
        uint64_t lastUsed = 0;
    };
    struct Candidate {  // an exact size seen recently, not yet rasterised
        uint64_t lastSeen = 0;
        int streak = 0;
    };
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    Source& SourceFor(std::string_view id);
    const Entry* Placeholder();
    // Exactly w x h (h = 0: w wide at the sprite's aspect).
    const Entry* Make(Source& src, std::string_view id, uint64_t key, int w, int h,
                      SpriteVariant v);
    SDL_Surface* RasteriseSvg(const Source& src, int w, int h) const;

    SDL_Renderer* renderer_;
    std::string dir_;
    std::unordered_map<std::string, Source, IdHash, std::equal_to<>> sources_;
    std::unordered_map<uint64_t, Stored> textures_;
    std::unordered_map<uint64_t, Candidate> candidates_;
    Entry placeholder_;
    uint64_t frame_ = 1;
    int rasterisedThisFrame_ = 0;
    double exactMsThisFrame_ = 0.0;
};

// Box-filters (area-averages, in premultiplied alpha) an ARGB8888 image to w x h. Exposed for
// tests.
SDL_Surface* Downsample(const SDL_Surface* src, int w, int h);

// Reads the canvas aspect (width / height) from an SVG's root element: its viewBox, else its
// width and height. Returns 0 when neither is usable.
float SvgAspect(std::string_view svg);

}  // namespace engine::sdl
