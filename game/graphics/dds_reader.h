// Reads a DDS image file into 32-bit ARGB pixels: uncompressed RGB with or without an alpha
// channel (16, 24 or 32 bits per pixel, by the file's channel masks) and the block-compressed
// DXT1, DXT3 and DXT5 formats. Only the top-level image is read. The reader trusts nothing in
// the file: it never reads past the given bytes and refuses absurd sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct DdsImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;  // A8R8G8B8, row by row from the top, width * height

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

// Largest width or height accepted; larger images are refused before anything is allocated.
inline constexpr std::uint32_t kMaxDdsDimension = 8192;

// The first bytes of a file, which hold everything but the image data.
inline constexpr std::size_t kDdsHeaderBytes = 128;

struct DdsDimensions {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The image's size as the header gives it, or nothing when the header is not one the reader
// accepts (absurd sizes included). Looks at the first kDdsHeaderBytes bytes only, so a caller
// can weigh the size before reading or decoding the rest.
std::optional<DdsDimensions> readDdsDimensions(std::span<const std::uint8_t> file);

// The image, or nothing when the bytes are not a DDS file this reader understands.
std::optional<DdsImage> readDds(std::span<const std::uint8_t> file);
