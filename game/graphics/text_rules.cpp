/*
 * Picks a font size from the fixed table and works out text rectangles in unsigned arithmetic,
 * where overflow wraps instead of being undefined.
 */
#include "text_rules.h"

FontChoice chooseFont(std::int32_t requestedSize) {
    for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
        if (kFontSizes[i] == requestedSize) return {i, requestedSize};
    }
    // Index 1 must stay the entry for 16 in kFontSizes.
    return {1, 16};
}

TextRect textRect(std::int32_t x, std::int32_t y, std::size_t byteLength, std::int32_t fontSize) {
    // Five bytes at size 16 give 80, halved to 40 pixels.
    const std::uint32_t product =
        static_cast<std::uint32_t>(byteLength) * static_cast<std::uint32_t>(fontSize);
    const std::uint32_t right = static_cast<std::uint32_t>(x) + (product >> 1);
    const std::uint32_t bottom =
        static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(fontSize);
    return {x, y, static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}
