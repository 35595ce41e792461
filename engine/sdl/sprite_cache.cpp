// Sections, in order: helpers; image files (downsampling, SVG size); sources (lookup, the
// placeholder); textures (rasterising, the size buckets); the end of a frame (eviction).
#include "engine/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/data_loader.h"

namespace engine::sdl {

// ---- helpers ----------------------------------------------------------------------------------

namespace {

constexpr int kMinBucket = 8;
constexpr int kMaxBucket = 2048;

// The id becomes a file name, so path separators are refused, as are two dots in a row: "a.b"
// passes, "a..b" does not. The cast matters because isalnum is undefined for negative char values.
bool ValidId(std::string_view id) {
    if (id.empty() || id.size() > 200) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return id.find("..") == std::string_view::npos;
}

// The value of attribute name="..." inside the tag text.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // The name must start the tag or follow white space; otherwise a search for width would
        // match inside stroke-width.
        const bool boundary = pos == 0 || std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        size_t p = pos + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
            ++p;
        if (boundary && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
                ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const char quote = tag[p];
                const size_t end = tag.find(quote, p + 1);
                // The result is a view into the tag, so it lives only as long as that text. A
                // value without its closing quote is passed over and the search goes on.
                if (end != std::string_view::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

// The copy supplies the terminating zero strtof needs. Trailing units are ignored, so "24px" gives
// 24; text with no leading number gives 0, which SvgAspect treats as unusable.
float Number(std::string_view s) {
    std::string tmp(s);
    char* end = nullptr;
    const float v = std::strtof(tmp.c_str(), &end);
    return end != tmp.c_str() && std::isfinite(v) ? v : 0.0f;
}

// Works in place on 32-bit pixels and keeps alpha. The weights sum to 256, so the shift by 8 maps
// white to exactly 255.
void Desaturate(SDL_Surface* s) {
    if (SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            const Uint8 l = static_cast<Uint8>((r * 54 + g * 183 + b * 19) >> 8);
            row[x] = SDL_MapRGBA(s->format, l, l, l, a);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

// ---- image files ------------------------------------------------------------------------------

SDL_Surface* Downsample(const SDL_Surface* src, int w, int h) {
    // Channels are unpacked by fixed shifts below, so no other pixel format is accepted. The
    // source is left untouched, and the caller must free the returned surface.
    if (!src || w <= 0 || h <= 0 || src->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const int sw = src->w, sh = src->h;
    // Per destination column/row: the source span it covers and the weight of each source
    // pixel in it (fractional at the ends). Works for enlarging too (spans under one pixel).
    struct Tap {
        int first = 0, count = 0;
        std::vector<float> weights;
    };
    auto taps = [](int from, int to) {
        std::vector<Tap> t(static_cast<size_t>(to));
        // Going from 5 pixels to 2 gives a scale of 2.5: the first output pixel spans 0 to 2.5,
        // covering its sources by 1, 1 and 0.5, which normalise to 0.4, 0.4 and 0.2.
        const double scale = static_cast<double>(from) / to;
        for (int i = 0; i < to; ++i) {
            double a = i * scale, b = (i + 1) * scale;
            // Going from 2 pixels to 4, output pixel 1 is centred at 0.75, so its window runs from
            // 0.25 to 1.25 and blends the two sources 0.75 to 0.25. At the borders the window is
            // cut to the image.
            if (b - a < 1.0) {  // enlarging: a one-pixel window centred on the sample
                const double c = (a + b) * 0.5;
                a = std::max(0.0, c - 0.5);
                b = std::min(static_cast<double>(from), c + 0.5);
            }
            Tap& tap = t[static_cast<size_t>(i)];
            tap.first = static_cast<int>(std::floor(a));
            const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
            double total = 0.0;
            for (int s = tap.first; s <= last; ++s) {
                const double wgt = std::min<double>(b, s + 1) - std::max<double>(a, s);
                tap.weights.push_back(static_cast<float>(std::max(0.0, wgt)));
                total += std::max(0.0, wgt);
            }
            // Weights must sum to 1, or windows cut at a border would come out fainter than the
            // rest.
            for (float& wgt : tap.weights)
                wgt = total > 0 ? static_cast<float>(wgt / total) : 0.0f;
            tap.count = static_cast<int>(tap.weights.size());
        }
        return t;
    };
    const std::vector<Tap> tx = taps(sw, w), ty = taps(sh, h);
    // Horizontal pass into premultiplied floats, then vertical into the output.
    std::vector<float> mid(static_cast<size_t>(w) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                          y * src->pitch);
        for (int x = 0; x < w; ++x) {
            const Tap& t = tx[static_cast<size_t>(x)];
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const Uint32 p = row[t.first + k];
                // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                // bleeding into edges. Slot 0 accumulates alpha, the other three colour times
                // alpha.
                const float a = static_cast<float>(p >> 24) * t.weights[static_cast<size_t>(k)];
                acc[0] += a;
                acc[1] += static_cast<float>((p >> 16) & 0xFF) * a;
                acc[2] += static_cast<float>((p >> 8) & 0xFF) * a;
                acc[3] += static_cast<float>(p & 0xFF) * a;
            }
            std::copy(acc, acc + 4, mid.begin() + (static_cast<size_t>(y) * w + x) * 4);
        }
    }
    for (int y = 0; y < h; ++y) {
        const Tap& t = ty[static_cast<size_t>(y)];
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const float* m = &mid[(static_cast<size_t>(t.first + k) * w + x) * 4];
                const float wgt = t.weights[static_cast<size_t>(k)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += m[c] * wgt;
            }
            // Nothing visible was covered, and dividing by this alpha below would be a division by
            // zero.
            if (acc[0] <= 0.0f) {
                row[x] = 0;
                continue;
            }
            auto ch = [](float v) {
                return static_cast<Uint32>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            };
            // Dividing by alpha returns to straight colour. Opaque red averaged equally with a
            // transparent pixel gives alpha 128 and red still 255, not a darker red.
            row[x] = (ch(acc[0]) << 24) | (ch(acc[1] / acc[0]) << 16) | (ch(acc[2] / acc[0]) << 8) |
                     ch(acc[3] / acc[0]);
        }
    }
    return out;
}

float SvgAspect(std::string_view svg) {
    const size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return 0.0f;
    const size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return 0.0f;
    const std::string_view tag = svg.substr(start, end - start);
    // The viewBox wins over width and height. Commas become spaces so strtof can step through the
    // list: "0 0 64,32" gives 2. A list that breaks off leaves zeros behind and falls through to
    // the width and height attributes.
    if (std::string_view vb = Attribute(tag, "viewBox"); !vb.empty()) {
        std::string tmp(vb);
        for (char& c : tmp)
            if (c == ',') c = ' ';
        float v[4] = {0, 0, 0, 0};
        const char* p = tmp.c_str();
        for (float& x : v) {
            char* next = nullptr;
            x = std::strtof(p, &next);
            if (next == p) break;
            p = next;
        }
        if (v[2] > 0.0f && v[3] > 0.0f) return v[2] / v[3];
    }
    const float w = Number(Attribute(tag, "width"));
    const float h = Number(Attribute(tag, "height"));
    return w > 0.0f && h > 0.0f ? w / h : 0.0f;
}

// ---- sources ----------------------------------------------------------------------------------

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string spritesDir)
    : renderer_(renderer), dir_(std::move(spritesDir)) {}

// The cache owns its surfaces and textures but not the renderer. SDL frees a renderer's textures
// along with it, so the cache must be destroyed first.
SpriteCache::~SpriteCache() {
    for (auto& [id, src] : sources_)
        if (src.master) SDL_FreeSurface(src.master);
    for (auto& [key, stored] : textures_)
        if (stored.entry.texture) SDL_DestroyTexture(stored.entry.texture);
    if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
}

int SpriteCache::BucketWidth(float pixelW) {
    // NaN and infinity count as 1 and end up in the smallest bucket; the upper clamp keeps the
    // later conversion to int in range.
    const float want = std::isfinite(pixelW) ? std::clamp(pixelW, 1.0f, 1e6f) : 1.0f;
    // Steps of 2^(1/3): at most 26% more pixels than drawn, at most ~3 textures per octave.
    const float steps = std::ceil(std::log2(want / kMinBucket) * 3.0f - 1e-4f);
    // A width of 100 needs 10.93 steps above 8, rounded up to 11, which gives 102. The small
    // subtraction above keeps a width already on a step, such as 16, from moving to the next one.
    const int bucket =
        static_cast<int>(std::lround(kMinBucket * std::exp2(std::max(0.0f, steps) / 3.0f)));
    return std::clamp(bucket, kMinBucket, kMaxBucket);
}

// Loads a sprite on first request and remembers failures too, so a bad id costs one disk access
// and one warning. Sources are never erased, so the returned reference stays valid while the map
// grows, and the index taken from the map's size stays unique.
SpriteCache::Source& SpriteCache::SourceFor(std::string_view id) {
    if (auto it = sources_.find(id); it != sources_.end()) return it->second;
    std::string key(id);
    Source src;
    src.index = static_cast<uint32_t>(sources_.size() + 1);
    if (!ValidId(id)) {
        Log::Warn("Sprite", "sprite id '" + key + "' is not a file name; drawing a placeholder");
    } else {
        // Read through the data directory's confined path check: a sprite that is a link out
        // of the data directory is refused like any data file.
        const std::filesystem::path folder(dir_);
        // The root is the parent of the sprites folder, so the folder's own name has to be part of
        // the relative path.
        const DataDir root(folder.parent_path());
        const std::string relative = (folder.filename() / (key + ".svg")).string();
        const std::filesystem::path path = folder / (key + ".svg");
        auto resolved = root.ResolvePath(relative);
        std::error_code ec;
        auto text = resolved && std::filesystem::exists(*resolved, ec)
                        ? root.ReadFile(relative)
                        : DataResult<std::string>::Fail(resolved ? path.string() + ": missing"
                                                                 : resolved.Error());
        if (!text) {
            Log::Warn("Sprite", text.Error() + "; drawing a placeholder");
        } else {
            // The SVG text is kept because large sizes, and masters dropped by EndFrame, are
            // rasterised from it again without reading the disk.
            src.bytes.assign(text->begin(), text->end());
            const float aspect = SvgAspect(std::string_view(src.bytes.data(), src.bytes.size()));
            // Make divides by the aspect, so a source without a positive one must not be marked
            // ok.
            if (aspect <= 0.0f) {
                Log::Warn("Sprite",
                          path.string() + ": no <svg> size or viewBox; drawing a placeholder");
            } else {
                src.ok = true;
                src.aspect = aspect;
            }
        }
    }
    return sources_.emplace(std::move(key), std::move(src)).first->second;
}

// The first query for an id reads its file. The answer can later turn false, when Make fails to
// produce a texture.
bool SpriteCache::Exists(std::string_view id) {
    return SourceFor(id).ok;
}

float SpriteCache::Aspect(std::string_view id) {
    return SourceFor(id).aspect;
}

// Built on first need and shared by all failing sprites. If SDL cannot create the texture, the
// entry is still returned with a null texture, and the next call tries again.
const SpriteCache::Entry* SpriteCache::Placeholder() {
    if (!placeholder_.texture) {
        constexpr int kSize = 16;
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 0, 40, 255));
            SDL_Rect inner{1, 1, kSize - 2, kSize - 2};
            SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 0, 255, 255));
            placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, s);
            placeholder_.width = kSize;
            placeholder_.height = kSize;
            SDL_FreeSurface(s);
        }
        placeholder_.placeholder = true;
        placeholder_.flipBaked = true;  // symmetric
    }
    return &placeholder_;
}

// ---- textures ---------------------------------------------------------------------------------

namespace {

// Texture keys: source index, size, whether the size is exact or a bucket, and the variant.
uint64_t Key(uint32_t index, int w, int h, bool exact, SpriteVariant v) {
    // Width and height get 12 bits each, enough for 4095, so the 2048 limits on exact sizes and
    // buckets keep fields from overlapping. Bucket keys carry height 0 and a clear exact bit, so
    // they never match an exact key.
    return (uint64_t(index) << 32) | (uint64_t(w & 0xFFF) << 20) | (uint64_t(h & 0xFFF) << 8) |
           (uint64_t(exact) << 3) | (uint64_t(v.greyscale) << 2) | (uint64_t(v.flipX) << 1) |
           uint64_t(v.flipY);
}

// Works in place on 32-bit pixels. Rows are stepped by pitch, since they may be padded beyond the
// width. With an odd height the middle row stays where it is.
void Flip(SDL_Surface* s, bool fx, bool fy) {
    if ((!fx && !fy) || SDL_LockSurface(s) != 0) return;
    const int pitch = s->pitch / 4;
    auto* px = static_cast<Uint32*>(s->pixels);
    if (fx)
        for (int y = 0; y < s->h; ++y)
            std::reverse(px + y * pitch, px + y * pitch + s->w);
    if (fy)
        for (int y = 0; y < s->h / 2; ++y)
            std::swap_ranges(px + y * pitch, px + y * pitch + s->w, px + (s->h - 1 - y) * pitch);
    SDL_UnlockSurface(s);
}

}  // namespace

// The stream reads src.bytes without copying, so the bytes must outlive it. A height of 0 lets the
// SVG's own aspect decide. The caller owns the surface, which is null on failure.
SDL_Surface* SpriteCache::RasteriseSvg(const Source& src, int w, int h) const {
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
    // Both sizes given: the largest fit keeping the aspect.
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // The software renderer blends fastest when a texture has the canvas's format.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = argb;
    }
    return surface;
}

const SpriteCache::Entry* SpriteCache::Make(Source& src, std::string_view id, uint64_t key, int w,
                                            int h, SpriteVariant v) {
    // Bucket requests pass height 0: width 102 at aspect 2 becomes 102 x 51. At least one row is
    // kept for very flat sprites.
    if (h <= 0) h = std::max(1, static_cast<int>(std::lround(w / src.aspect)));
    src.lastUsed = frame_;
    SDL_Surface* surface = nullptr;
    if (std::max(w, h) <= kMasterSize) {
        if (!src.master) {
            // Puts kMasterSize on the longer side: at aspect 0.5 the width is 128, so the height
            // comes to 256.
            const int mw = src.aspect >= 1.0f
                               ? kMasterSize
                               : std::max(1, static_cast<int>(kMasterSize * src.aspect));
            src.master = RasteriseSvg(src, mw, 0);
            ++rasterisedThisFrame_;
        }
        // The master stays unflipped and in colour, and variants are applied to the copy, so one
        // master serves every size and variant up to kMasterSize.
        if (src.master) surface = Downsample(src.master, w, h);
    } else {
        surface = RasteriseSvg(src, w, h);
        ++rasterisedThisFrame_;
        // Stretched beyond its aspect: the fit came out smaller on one side.
        if (surface && (surface->w != w || surface->h != h)) {
            SDL_Surface* stretched = Downsample(surface, w, h);
            SDL_FreeSurface(surface);
            surface = stretched;
        }
    }
    Stored stored;
    stored.lastUsed = frame_;
    if (surface) {
        if (v.greyscale) Desaturate(surface);
        Flip(surface, v.flipX, v.flipY);
        stored.entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        stored.entry.width = surface->w;
        stored.entry.height = surface->h;
        stored.entry.flipBaked = true;
        SDL_FreeSurface(surface);
        if (stored.entry.texture)
            SDL_SetTextureBlendMode(stored.entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (!stored.entry.texture) {
        Log::Warn("Sprite", "sprite '" + std::string(id) + "' cannot be rasterised: " +
                                IMG_GetError() + "; drawing a placeholder");
        // Get checks this flag first, so a failing sprite is neither retried nor warned about
        // again. Nothing sets it back to true.
        src.ok = false;
        return Placeholder();
    }
    // The map keeps element addresses when it grows, so the pointer holds until EndFrame erases
    // the entry.
    return &textures_.emplace(key, stored).first->second.entry;
}

const SpriteCache::Entry* SpriteCache::Get(std::string_view id, float pixelW, float pixelH,
                                           SpriteVariant v) {
    Source& src = SourceFor(id);
    if (!src.ok) return Placeholder();
    const float aw = std::abs(pixelW), ah = std::abs(pixelH);
    // Sizes are capped before rounding to avoid overflow. A non-finite size becomes 0, which skips
    // the exact path and leaves the choice to the buckets.
    const int ew = std::isfinite(aw) ? static_cast<int>(std::lround(std::min(aw, 1e6f))) : 0;
    const int eh = std::isfinite(ah) ? static_cast<int>(std::lround(std::min(ah, 1e6f))) : 0;
    if (ew > 0 && eh > 0 && ew <= kMaxSize && eh <= kMaxSize) {
        const uint64_t key = Key(src.index, ew, eh, true, v);
        if (auto it = textures_.find(key); it != textures_.end()) {
            it->second.lastUsed = frame_;
            src.lastUsed = frame_;
            return &it->second.entry;
        }
        Candidate& c = candidates_[key];
        // A size first seen in frame 10 gets streak 1 and a bucket texture; seen again in frame 11
        // it reaches 2 and qualifies for an exact one. Further draws within one frame leave the
        // streak alone, and a skipped frame restarts it at 1.
        if (c.lastSeen + 1 == frame_)
            ++c.streak;
        else if (c.lastSeen != frame_)
            c.streak = 1;
        c.lastSeen = frame_;
        // The budget is checked before the work, so one costly texture may overrun it. A size
        // turned away keeps its streak and can qualify in the next frame if it is drawn again.
        if (c.streak >= 2 && exactMsThisFrame_ < kExactBudgetMs) {
            // This ends the life of the reference c, which must not be used below.
            candidates_.erase(key);
            const Uint64 t0 = SDL_GetPerformanceCounter();
            const Entry* e = Make(src, id, key, ew, eh, v);
            exactMsThisFrame_ += 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - t0) /
                                 static_cast<double>(SDL_GetPerformanceFrequency());
            return e;
        }
    }
    // The width that covers the drawn rectangle at the sprite's own aspect.
    const int bucket = BucketWidth(std::max(aw, ah * src.aspect));
    const uint64_t key = Key(src.index, bucket, 0, false, v);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        src.lastUsed = frame_;
        return &it->second.entry;
    }
    // Bucket textures ignore the time budget, because the caller needs something to draw in this
    // frame.
    return Make(src, id, key, bucket, 0, v);
}

// ---- the end of a frame -----------------------------------------------------------------------

void SpriteCache::EndFrame() {
    ++frame_;
    rasterisedThisFrame_ = 0;
    exactMsThisFrame_ = 0.0;
    // Sweeping only every 120 frames keeps the cost low; an item unused for more than 600 frames
    // is therefore gone by the time it has been idle for 720.
    if (frame_ % 120 != 0) return;
    // Only the master goes; the source entry and its SVG bytes remain, so Make can rebuild the
    // master when a small size is next needed.
    for (auto& [id, src] : sources_)
        if (src.master && frame_ - src.lastUsed > 600) {
            SDL_FreeSurface(src.master);
            src.master = nullptr;
        }
    // Entry pointers handed out by Get may dangle after this loop. Erasing returns the next
    // iterator, so the loop advances itself only when it keeps an item.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > 600) {
            if (it->second.entry.texture) SDL_DestroyTexture(it->second.entry.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // A streak continues only from the frame just before, so older candidates are of no use: at
    // frame 120, those last seen in frame 117 or earlier are dropped.
    std::erase_if(candidates_, [&](const auto& kv) { return kv.second.lastSeen + 2 < frame_; });
}

}  // namespace engine::sdl
