/*
 * Loads an image through SDL_image and copies it into a tightly packed array of colours, returning
 * nothing and filling the optional error if loading or conversion fails.
 */
#include "engine/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine::sdl {

std::optional<PixelImage> ReadPng(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // One fixed 32-bit layout lets the copy below ignore how the file stored its colours.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    PixelImage image;
    image.width = argb->w;
    image.height = argb->h;
    image.pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Pitch is in bytes and may exceed width * 4, so rows are found by byte offset.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            image.pixels[static_cast<size_t>(y * argb->w + x)] = row[x] & 0xFFFFFFu;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

}  // namespace engine::sdl
