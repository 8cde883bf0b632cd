// Where an image goes in a device texture: the texture is the image's size, enlarged where the
// device demands (powers of two, square), with the image in its top-left corner and
// transparent black around it, so texel coordinates equal image pixel coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dds_reader.h"

// What the device demands of a texture's size.
struct TextureRules {
    bool powerOfTwo = false;
    bool squareOnly = false;
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
};

struct TextureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const TextureSize&) const = default;
};

// The smallest size the device accepts that holds the image; nothing when even that exceeds
// the device's limits.
std::optional<TextureSize> textureSizeFor(std::uint32_t imageWidth, std::uint32_t imageHeight,
                                          const TextureRules& rules);

// The texels of a texture of `size` (at least the image's size), row by row: the image in the
// top-left corner, transparent black (0) elsewhere.
std::vector<std::uint32_t> placeImage(const DdsImage& image, TextureSize size);
