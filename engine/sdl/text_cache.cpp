/*
 * Turns a text and its style into a white SDL texture once and hands the same one back on later
 * frames. Open picks the font files, Font opens them lazily for a size and weight, and the drawing
 * and measuring methods all get their font there. frame_ is the shared clock: Get stamps entries
 * with it, and EndFrame advances it and sweeps out the idle ones. Open has to succeed before any
 * text appears, and the renderer must outlive the cache, whose destructor still destroys textures
 * made from it.
 */
#include "engine/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/log.h"

namespace engine::sdl {
namespace {

bool IsFile(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string FindSystemFont(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                            "/usr/share/fonts/dejavu", "/usr/local/share/fonts"}) {
        std::string p = std::string(dir) + "/" + name;
        if (IsFile(p)) return p;
    }
    // Any TrueType font is better than no text at all.
    std::error_code ec;
    // The weight plays no part in this search, so regular and bold can end up as the same file. An
    // error during the walk ends the loop but keeps the fonts found up to then.
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        std::vector<std::string> found;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".ttf") found.push_back(it->path().string());
        }
        // Directory order is not fixed; sorting makes the pick repeatable for the same set of
        // files.
        std::sort(found.begin(), found.end());
        if (!found.empty()) return found.front();
    }
    return {};
}

}  // namespace

// Equal keys must hash alike, so a field may be mixed in here only if operator== compares it too.
// The shifts move small numbers to different bits: size 16 contributes 32 and bold contributes
// 8192. A collision is settled by KeyEq.
size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    h ^= (static_cast<size_t>(k.pixelSize) << 1) ^ (static_cast<size_t>(k.bold) << 13) ^
         (static_cast<size_t>(k.wrapWidth) << 17) ^ (static_cast<size_t>(k.align) << 29) ^
         (static_cast<size_t>(k.italic) << 31) ^ (static_cast<size_t>(k.outline) << 37);
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextCache::~TextCache() {
    for (auto& [key, stored] : entries_)
        if (stored.entry.texture) SDL_DestroyTexture(stored.entry.texture);
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

bool TextCache::Open(const std::string& regularPath, const std::string& boldPath) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            Log::Warn("Text", std::string("cannot start the font engine: ") + TTF_GetError());
            return false;
        }
        ttfStarted_ = true;
    }
    regularPath_ = IsFile(regularPath) ? regularPath : FindSystemFont(false);
    boldPath_ = IsFile(boldPath) ? boldPath : FindSystemFont(true);
    // Bold text falls back to the regular face, which lets Font and hasFont test regularPath_
    // alone.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (regularPath_.empty()) {
        Log::Warn("Text", "no TrueType font found (install fonts-dejavu-core); text is hidden");
        warnedNoFont_ = true;
        return false;
    }
    return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    if (regularPath_.empty()) return nullptr;
    // Clamping before the lookup lets out-of-range sizes share a font: 2 and 4 both use the key
    // for 4.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font && !warnedNoFont_) {
        warnedNoFont_ = true;
        Log::Warn("Text", path + ": cannot open font: " + TTF_GetError());
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored as nullptr as well, so the file is not tried again for this size and
    // weight on every call.
    fonts_[key] = font;
    return font;
}

// A hit costs one lookup and refreshes the idle stamp. A miss renders and stores the result even
// when it has no texture, as with empty text or a failed render, so callers must check
// entry.texture as well as the returned pointer.
const TextCache::Entry* TextCache::Get(const TextKey& key) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.entry;
    }
    TTF_Font* font = Font(key.pixelSize, key.bold);
    if (!font) return nullptr;
    Stored stored;
    stored.lastUsed = frame_;
    // A string_view need not end in a zero byte, but SDL_ttf wants a C string, so the text is
    // copied before rendering.
    OwnedKey owned(key);
    const char* text = owned.text.c_str();
    if (!key.text.empty()) {
        const SDL_Color white{255, 255, 255, 255};
        TTF_SetFontStyle(font, key.italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, std::clamp(key.outline, 0, 64));
        SDL_Surface* surface = nullptr;
        // Plain TTF_RenderUTF8_Blended draws a single line, so a line break needs the wrapped call
        // even when no width is set.
        const bool multiline = key.wrapWidth > 0 || key.text.find('\n') != std::string_view::npos;
        if (multiline) {
            TTF_SetFontWrappedAlign(font, key.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_LEFT);
            // The width is unsigned here; without the max, -1 would turn into 4294967295. At 0 the
            // text breaks only at line breaks.
            surface = TTF_RenderUTF8_Blended_Wrapped(
                font, text, white, static_cast<Uint32>(std::max(0, key.wrapWidth)));
        } else {
            surface = TTF_RenderUTF8_Blended(font, text, white);
        }
        if (surface) {
            stored.entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            stored.entry.width = surface->w;
            stored.entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (stored.entry.texture)
                SDL_SetTextureBlendMode(stored.entry.texture, SDL_BLENDMODE_BLEND);
        }
        // Style and outline are state of the font, which other keys of this size and weight share.
        // Left set, they would alter what Measure and MeasureBlock report next.
        TTF_SetFontOutline(font, 0);
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        ++rendersThisFrame_;
    }
    // OwnedKey declares only a copy constructor, so this copies the string and points params.text
    // at the new copy. Map nodes do not move on a rehash, so the returned pointer survives later
    // insertions.
    auto [it, inserted] = entries_.emplace(std::move(owned), stored);
    return &it->second.entry;
}

bool TextCache::Measure(std::string_view text, int pixelSize, bool bold, int* w, int* h) {
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return false;
    std::string s(text);
    return TTF_SizeUTF8(font, s.c_str(), w, h) == 0;
}

bool TextCache::MeasureBlock(const TextKey& key, int* w, int* h) {
    TTF_Font* font = Font(key.pixelSize, key.bold);
    if (!font) return false;
    // Greedy word wrap, as SDL_ttf does it, so fitting a size does not render every try.
    const int lineSkip = TTF_FontLineSkip(font);
    int maxW = 0, lines = 0;
    auto width = [&](const std::string& s) {
        // Starting from zero makes a text that cannot be measured count as having no width.
        int tw = 0, th = 0;
        TTF_SizeUTF8(font, s.c_str(), &tw, &th);
        return tw;
    };
    size_t start = 0;
    const std::string text(key.text);
    // With <= a trailing line break still yields an empty last line: "a\n" has size 2, and start =
    // 2 runs the loop once more, giving two lines.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (key.wrapWidth <= 0) {
            maxW = std::max(maxW, width(para));
            ++lines;
        } else {
            std::string line;
            size_t p = 0;
            bool any = false;
            while (p <= para.size()) {
                size_t sp = para.find(' ', p);
                std::string word =
                    para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
                std::string candidate = line.empty() ? word : line + " " + word;
                // Say the limit is 100, "aa bb" measures 90 and "aa bb cc" 140: the line closes at
                // 90 and "cc" begins the next. A single word over the limit stays whole, so the
                // reported width can exceed wrapWidth.
                if (!line.empty() && width(candidate) > key.wrapWidth) {
                    maxW = std::max(maxW, width(line));
                    ++lines;
                    line = word;
                } else {
                    line = candidate;
                }
                any = true;
                if (sp == std::string::npos) break;
                p = sp + 1;
            }
            if (any) {
                maxW = std::max(maxW, width(line));
                ++lines;
            }
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    if (w) *w = maxW;
    if (h) *h = std::max(1, lines) * lineSkip;
    return true;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    // Without a font the pixel size stands in, so layouts still get a usable line height.
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

void TextCache::EndFrame(int maxIdleFrames) {
    ++frame_;
    rendersThisFrame_ = 0;
    // Sweeping on every 30th frame keeps the full walk rare. With a limit of 90, an entry last
    // used in frame 30 is idle for exactly 90 at frame 120 and stays; it goes at frame 150.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(maxIdleFrames)) {
            if (it->second.entry.texture) SDL_DestroyTexture(it->second.entry.texture);
            // Entry does not own its texture, so that is destroyed first; erase then returns the
            // next valid iterator.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
