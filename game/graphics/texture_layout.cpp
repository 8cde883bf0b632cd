/*
 * Works out the texture size a device accepts for an image, then copies the image row by row into
 * a zero-filled buffer of that size.
 */
#include "texture_layout.h"

#include <algorithm>
#include <bit>

std::optional<TextureSize> textureSizeFor(std::uint32_t imageWidth, std::uint32_t imageHeight,
                                          const TextureRules& rules) {
    if (imageWidth == 0 || imageHeight == 0) return std::nullopt;
    // No device takes a side beyond 2^31, and rounding one up to a power of two would overflow.
    constexpr std::uint32_t kLargestSide = std::uint32_t{1} << 31;
    if (imageWidth > kLargestSide || imageHeight > kLargestSide) return std::nullopt;
    TextureSize size{imageWidth, imageHeight};
    if (rules.powerOfTwo) {
        // Rounding comes before squaring, and the larger of two powers of two is still one, so
        // both rules hold: 300 x 200 becomes 512 x 256, then 512 x 512.
        size = {std::bit_ceil(imageWidth), std::bit_ceil(imageHeight)};
    }
    if (rules.squareOnly) {
        const std::uint32_t side = std::max(size.width, size.height);
        size = {side, side};
    }
    // Default-made rules have limits of 0 and so refuse every image.
    if (size.width > rules.maxWidth || size.height > rules.maxHeight) return std::nullopt;
    return size;
}

std::vector<std::uint32_t> placeImage(const DdsImage& image, TextureSize size) {
    std::vector<std::uint32_t> texels(std::size_t{size.width} * size.height, 0u);
    // The smaller extents crop an image larger than the texture instead of writing past a row.
    const std::uint32_t rows = std::min(image.height, size.height);
    const std::uint32_t columns = std::min(image.width, size.width);
    for (std::uint32_t y = 0; y < rows; ++y) {
        // Source rows are image.width apart and target rows size.width apart.
        const auto from =
            image.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * image.width);
        const auto to = texels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * size.width);
        std::copy(from, from + columns, to);
    }
    return texels;
}
