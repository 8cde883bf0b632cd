// A true-colour image (32-bit ARGB per pixel, rows top to bottom) and how pictures are
// painted into it.
#pragma once

#include <cstdint>
#include <vector>

#include "palette.h"
#include "picture.h"

namespace datagen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // transparent black where nothing is painted

    Image(int w, int h) : width(w), height(h), argb(static_cast<std::size_t>(w * h), 0) {}
    std::uint32_t& at(int x, int y) { return argb[static_cast<std::size_t>(y * width + x)]; }
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// Copies the picture's colours with its top-left at (left, top), scaled up `scale` times;
// transparent pixels leave the image as it was. The picture must fit.
void paint(Image& image, const Picture& picture, const Palette& palette, int left, int top,
           int scale = 1);

}  // namespace datagen
