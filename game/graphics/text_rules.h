// The five font sizes text is drawn in, and the rectangle a text is drawn (and clipped) in:
// half the font size per byte wide, one font size high.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::array<std::int32_t, 5> kFontSizes = {8, 16, 24, 32, 64};

struct FontChoice {
    std::size_t index;  // into kFontSizes
    std::int32_t size;
};

// Sizes 8, 16, 24, 32 and 64 are themselves; any other request is treated as 16.
FontChoice chooseFont(std::int32_t requestedSize);

struct TextRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;   // exclusive
    std::int32_t bottom;  // exclusive

    bool operator==(const TextRect&) const = default;
};

// left = x, top = y, right = x + (bytes * fontSize) / 2 with the product as a 32-bit value
// halved by a logical shift, bottom = y + fontSize.
TextRect textRect(std::int32_t x, std::int32_t y, std::size_t byteLength, std::int32_t fontSize);
