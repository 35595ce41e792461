// Reads a PNG back into plain pixels, for tools and tests that check what a screenshot shows
// without touching SDL themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row by row from the top, 0xRRGGBB (alpha dropped)
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Nullopt with `error` set when the file cannot be read as an image.
std::optional<PixelImage> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine::sdl
