// Text drawn with SDL_ttf. Each distinct (text, pixel size, weight, wrap width, alignment) is
// rendered once, in white, to a texture that is tinted at draw time; entries unused for a
// while are dropped so changing labels (timers, counters) do not pile up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

enum class TextAlign : uint8_t { Left, Center, Right };

// What to render. `text` only has to live for the call: the cache keeps its own copy.
struct TextKey {
    std::string_view text;
    int pixelSize = 16;
    bool bold = false;
    bool italic = false;
    int outline = 0;    // pixels; the texture then holds only the outline ring's glyphs
    int wrapWidth = 0;  // 0: one line per '\n'
    TextAlign align = TextAlign::Left;
    bool operator==(const TextKey&) const = default;
};

class TextCache {
  public:
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 512;

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the fonts; an empty path or a missing file falls back to the system's DejaVu
    // Sans and then to any TrueType font found. Returns false when no font exists at all
    // (text then draws nothing, after one warning).
    bool Open(const std::string& regularPath = {}, const std::string& boldPath = {});
    bool hasFont() const { return !regularPath_.empty(); }

    struct Entry {
        SDL_Texture* texture = nullptr;  // white text on transparent; null for empty text
        int width = 0;
        int height = 0;
    };
    // The rendered text; nullptr when there is no font. Valid until EndFrame.
    const Entry* Get(const TextKey& key);
    // Size in pixels of one line, without rendering it.
    bool Measure(std::string_view text, int pixelSize, bool bold, int* w, int* h);
    // Size of the text as Get would render it (wrapped at key.wrapWidth when set).
    bool MeasureBlock(const TextKey& key, int* w, int* h);
    int LineHeight(int pixelSize, bool bold);

    // Drops entries not used for maxIdleFrames frames.
    void EndFrame(int maxIdleFrames = 90);
    size_t size() const { return entries_.size(); }
    int rendersThisFrame() const { return rendersThisFrame_; }

  private:
    TTF_Font* Font(int pixelSize, bool bold);
    struct Stored {
        Entry entry;
        uint64_t lastUsed = 0;
    };
    // The map owns its key text; lookups by TextKey allocate nothing.
    struct OwnedKey {
        std::string text;
        TextKey params;  // params.text points into `text`
        explicit OwnedKey(const TextKey& k) : text(k.text), params(k) { params.text = text; }
        OwnedKey(const OwnedKey& o) : OwnedKey(o.params) {}
        OwnedKey& operator=(const OwnedKey&) = delete;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const TextKey& k) const;
        size_t operator()(const OwnedKey& k) const { return (*this)(k.params); }
    };
    struct KeyEq {
        using is_transparent = void;
        static const TextKey& P(const TextKey& k) { return k; }
        static const TextKey& P(const OwnedKey& k) { return k.params; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return P(a) == P(b);
        }
    };
    SDL_Renderer* renderer_;
    std::string regularPath_;
    std::string boldPath_;
    bool warnedNoFont_ = false;
    bool ttfStarted_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<OwnedKey, Stored, KeyHash, KeyEq> entries_;
    uint64_t frame_ = 1;
    int rendersThisFrame_ = 0;
};

}  // namespace engine::sdl
