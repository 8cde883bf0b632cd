/*
 * Loads a DDS image into the texel layout a device texture needs, from memory or from a path. Both
 * ways pass acceptedTextureSize before decodeAndPlace, so the size is settled before the large
 * allocations. Refusals and exhausted memory alike come back as an empty optional.
 */
#include "texture_file.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <utility>

#include "dds_reader.h"

namespace {

// The most bytes an image of `size` pixels takes in a file this reader decodes (32 bits per
// pixel uncompressed is the largest); anything after them (smaller mipmap levels) is unused.
std::uint64_t largestImageBytes(DdsDimensions size) {
    // The 64-bit factor comes first so the whole product is 64-bit: a 4 x 4 image gives the header
    // plus 64 bytes.
    return kDdsHeaderBytes + std::uint64_t{4} * size.width * size.height;
}

std::optional<TextureImage> decodeAndPlace(std::span<const std::uint8_t> file, TextureSize size) {
    const std::optional<DdsImage> image = readDds(file);
    if (!image) return std::nullopt;
    std::vector<std::uint32_t> texels = placeImage(*image, size);
    // The regions are worked out from the texels, so this must come before the texels are moved
    // into the result.
    OpaqueRegions regions(texels, size);
    return TextureImage{size, std::move(texels), std::move(regions)};
}

}  // namespace

std::optional<TextureSize> acceptedTextureSize(std::span<const std::uint8_t> header,
                                               const TextureRules& rules) {
    const std::optional<DdsDimensions> image = readDdsDimensions(header);
    if (!image) return std::nullopt;
    const std::optional<TextureSize> size = textureSizeFor(image->width, image->height, rules);
    // The cap applies to the enlarged size, not the image's, and is inclusive: 4096 x 4096 passes,
    // 8192 x 4096 does not.
    if (!size || std::uint64_t{size->width} * size->height > kMaxTextureTexels) return std::nullopt;
    return size;
}

std::optional<TextureImage> textureImageFromDds(std::span<const std::uint8_t> file,
                                                const TextureRules& rules) {
    const std::optional<TextureSize> size = acceptedTextureSize(file, rules);
    if (!size) return std::nullopt;
    try {
        return decodeAndPlace(file, *size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<TextureImage> readTextureFile(const char* path, const TextureRules& rules) {
    if (path == nullptr) return std::nullopt;
    // Opening the stream allocates its buffer: that too may run out of memory.
    try {
        // Opened at its end, so that tellg gives the file's length.
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file) return std::nullopt;
        const std::streamoff fileBytes = file.tellg();
        if (fileBytes < static_cast<std::streamoff>(kDdsHeaderBytes)) return std::nullopt;
        std::vector<std::uint8_t> bytes(kDdsHeaderBytes);
        file.seekg(0);
        if (!file.read(reinterpret_cast<char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()))) {
            return std::nullopt;
        }
        const std::optional<TextureSize> size = acceptedTextureSize(bytes, rules);
        if (!size) return std::nullopt;
        // Dereferencing is sound here because acceptedTextureSize has just read dimensions from
        // the same header bytes. A shorter file lowers the count to its own length, leaving
        // readDds to judge whether the data suffices.
        const std::uint64_t wanted = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(fileBytes), largestImageBytes(*readDdsDimensions(bytes)));
        // Growing the vector keeps the header already read, and the stream stands just after it,
        // so only the rest is read.
        bytes.resize(static_cast<std::size_t>(wanted));
        const auto rest = static_cast<std::streamsize>(wanted - kDdsHeaderBytes);
        if (!file.read(reinterpret_cast<char*>(bytes.data() + kDdsHeaderBytes), rest))
            return std::nullopt;
        return decodeAndPlace(bytes, *size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
