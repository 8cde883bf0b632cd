/*
 * Reads the top-level image of a DDS file into 32-bit pixels. readDds first has readDdsDimensions
 * check the length, the signature and the size, since the header reads do no bounds checks of
 * their own. It then picks a path by the pixel format: DXT blocks by their four-character code, or
 * plain pixels by their channel masks. Both paths check that the data covers the whole image
 * before they allocate it, and unsupported formats give nothing.
 */
#include "dds_reader.h"

#include <bit>

#include "dxt_blocks.h"

namespace {

// Layout of the file: "DDS " then a 124-byte header whose pixel format record starts at
// offset 76 of the header; the top-level image follows at byte 128.
constexpr std::size_t kHeaderEnd = kDdsHeaderBytes;
constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;

// The first character lands in the lowest byte, as a little-endian read of the file gives it: DXT1
// becomes 0x31545844. Being constexpr, the result can serve as a case label.
constexpr std::uint32_t fourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 8) |
           (static_cast<std::uint32_t>(c) << 16) | (static_cast<std::uint32_t>(d) << 24);
}

std::uint32_t readLe32(std::span<const std::uint8_t> file, std::size_t offset) {
    return static_cast<std::uint32_t>(file[offset]) |
           (static_cast<std::uint32_t>(file[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(file[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(file[offset + 3]) << 24);
}

struct Header {
    std::uint32_t width, height;
    std::uint32_t formatFlags, fourCc, bitCount;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
};

// Offsets count from the start of the file, its four-byte signature included. Height is stored
// before width, so the first two reads run backwards. The file must already be known to hold the
// whole header.
Header readHeader(std::span<const std::uint8_t> file) {
    return {readLe32(file, 16), readLe32(file, 12),  readLe32(file, 80),
            readLe32(file, 84), readLe32(file, 88),  readLe32(file, 92),
            readLe32(file, 96), readLe32(file, 100), readLe32(file, 104)};
}

// One channel of an uncompressed pixel, scaled from its mask's width to 8 bits.
class Channel {
public:
    // A mask of 0xF800 gives shift 11 and maximum 31.
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_(mask ? mask >> shift_ : 0) {}
    bool present() const { return mask_ != 0; }
    std::uint32_t extract(std::uint32_t pixel) const {
        // This also keeps a zero maximum out of the division below.
        if (!mask_) return 0;
        const std::uint64_t value = (pixel & mask_) >> shift_;
        // Adding half the maximum rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // product is 64-bit because a wide mask's value times 255 would overflow 32 bits.
        return static_cast<std::uint32_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint64_t max_;
};

std::optional<DdsImage> readUncompressed(const Header& header, std::span<const std::uint8_t> data) {
    const std::uint32_t bytesPerPixel = header.bitCount / 8;
    if (header.bitCount % 8 != 0 || bytesPerPixel < 2 || bytesPerPixel > 4) return std::nullopt;
    // Rows are taken as tightly packed; the header's own pitch is not read.
    const std::uint64_t pitch = std::uint64_t{header.width} * bytesPerPixel;
    if (data.size() < pitch * header.height) return std::nullopt;
    const Channel red(header.redMask), green(header.greenMask), blue(header.blueMask);
    // Alpha counts only when both the flag and the mask say so; otherwise the pixels are opaque.
    const bool hasAlpha = (header.formatFlags & kAlphaPixels) != 0 && header.alphaMask != 0;
    const Channel alpha(hasAlpha ? header.alphaMask : 0);
    DdsImage image{header.width, header.height, {}};
    image.pixels.resize(std::size_t{header.width} * header.height);
    for (std::uint32_t y = 0; y < header.height; ++y) {
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y * pitch) + std::size_t{x} * bytesPerPixel;
            std::uint32_t pixel = 0;
            for (std::uint32_t b = 0; b < bytesPerPixel; ++b) {
                pixel |= static_cast<std::uint32_t>(data[at + b]) << (8 * b);
            }
            const std::uint32_t a = hasAlpha ? alpha.extract(pixel) : 0xFF;
            // Packed as 0xAARRGGBB, whatever the channel order in the file.
            image.pixels[std::size_t{y} * header.width + x] =
                (a << 24) | (red.extract(pixel) << 16) | (green.extract(pixel) << 8) |
                blue.extract(pixel);
        }
    }
    return image;
}

template <std::size_t BlockBytes, typename Decode>
std::optional<DdsImage> readBlocks(const Header& header, std::span<const std::uint8_t> data,
                                   Decode decode) {
    // Rounded up, since a partly used block is stored whole: width 5 takes (5 + 3) / 4 = 2 blocks.
    const std::uint64_t blocksWide = (std::uint64_t{header.width} + 3) / 4;
    const std::uint64_t blocksHigh = (std::uint64_t{header.height} + 3) / 4;
    if (data.size() < blocksWide * blocksHigh * BlockBytes) return std::nullopt;
    DdsImage image{header.width, header.height, {}};
    image.pixels.resize(std::size_t{header.width} * header.height);
    for (std::uint64_t by = 0; by < blocksHigh; ++by) {
        for (std::uint64_t bx = 0; bx < blocksWide; ++bx) {
            const std::size_t offset =
                static_cast<std::size_t>((by * blocksWide + bx) * BlockBytes);
            // The size check above guarantees a full block at each offset.
            const DxtTexels texels = decode(data.subspan(offset).template first<BlockBytes>());
            for (std::uint32_t j = 0; j < 4; ++j) {
                for (std::uint32_t i = 0; i < 4; ++i) {
                    const std::uint64_t x = bx * 4 + i;
                    const std::uint64_t y = by * 4 + j;
                    // At width 5 the second block supplies only column 4; its columns 5 to 7 lie
                    // outside the image and are dropped.
                    if (x < header.width && y < header.height) {
                        image.pixels[static_cast<std::size_t>(y * header.width + x)] =
                            texels[j * 4 + i];
                    }
                }
            }
        }
    }
    return image;
}

}  // namespace

std::optional<DdsDimensions> readDdsDimensions(std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderEnd) return std::nullopt;
    if (readLe32(file, 0) != kMagic || readLe32(file, 4) != kHeaderSize ||
        readLe32(file, 76) != kPixelFormatSize) {
        return std::nullopt;
    }
    const DdsDimensions size{readLe32(file, 16), readLe32(file, 12)};
    // The upper limit also bounds the later size products and the allocation.
    if (size.width == 0 || size.height == 0 || size.width > kMaxDdsDimension ||
        size.height > kMaxDdsDimension) {
        return std::nullopt;
    }
    return size;
}

std::optional<DdsImage> readDds(std::span<const std::uint8_t> file) {
    if (!readDdsDimensions(file)) return std::nullopt;
    const Header header = readHeader(file);
    const std::span<const std::uint8_t> data = file.subspan(kHeaderEnd);
    // The four-character code wins if a file sets both flags.
    if (header.formatFlags & kFourCc) {
        switch (header.fourCc) {
            case fourCc('D', 'X', 'T', '1'):
                return readBlocks<8>(header, data,
                                     [](auto block) { return decodeDxt1Block(block); });
            case fourCc('D', 'X', 'T', '3'):
                return readBlocks<16>(header, data,
                                      [](auto block) { return decodeDxt3Block(block); });
            case fourCc('D', 'X', 'T', '5'):
                return readBlocks<16>(header, data,
                                      [](auto block) { return decodeDxt5Block(block); });
            default: return std::nullopt;
        }
    }
    if (header.formatFlags & kRgb) return readUncompressed(header, data);
    return std::nullopt;
}
