// A texture's image file read for a device: the header's size is weighed against the device's
// limits and a cap of our own before the rest of the file is read or anything decoded, so a
// file that claims a huge image costs nothing; running out of memory on the way is a failed
// load like any other, never an exception.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "opaque_regions.h"
#include "texture_layout.h"

// Largest texture made from a file, in texels (64 MB of A8R8G8B8): far beyond the game's
// images, and well inside a 32-bit process even when the device demands square textures.
inline constexpr std::uint64_t kMaxTextureTexels = std::uint64_t{4096} * 4096;

struct TextureImage {
    TextureSize size;                   // the device texture's size
    std::vector<std::uint32_t> texels;  // the image in its top-left corner, row by row
    OpaqueRegions regions;
};

// The texture's size for the image the header describes, or nothing when the header is not
// one the reader takes or the texture would exceed the device or the cap.
std::optional<TextureSize> acceptedTextureSize(std::span<const std::uint8_t> header,
                                               const TextureRules& rules);

// The texture for the DDS file's bytes, or nothing when it is refused or memory runs out.
std::optional<TextureImage> textureImageFromDds(std::span<const std::uint8_t> file,
                                                const TextureRules& rules);

// The same for the file at `path`, of which no more is read than the image needs.
std::optional<TextureImage> readTextureFile(const char* path, const TextureRules& rules);
