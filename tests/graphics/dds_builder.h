// Builds DDS files in memory for the reader's tests: a header with the given size and pixel
// format, followed by the given data.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct DdsFormat {
    std::uint32_t flags;  // 0x40 RGB, 0x1 alpha pixels, 0x4 four-character code
    std::uint32_t fourCc;
    std::uint32_t bitCount;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
};

inline constexpr std::uint32_t kDdsRgb = 0x40;
inline constexpr std::uint32_t kDdsAlphaPixels = 0x1;
inline constexpr std::uint32_t kDdsFourCc = 0x4;

inline std::uint32_t fourCcOf(std::string_view code) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0])) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24);
}

inline DdsFormat compressedFormat(std::string_view code) {
    return {kDdsFourCc, fourCcOf(code), 0, 0, 0, 0, 0};
}

inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> ddsFile(std::uint32_t width, std::uint32_t height,
                                         const DdsFormat& format,
                                         const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file;
    appendLe32(file, 0x20534444);  // "DDS "
    appendLe32(file, 124);
    appendLe32(file, 0x1007);  // caps, height, width, pixel format
    appendLe32(file, height);
    appendLe32(file, width);
    appendLe32(file, 0);  // pitch or linear size: the reader computes its own
    appendLe32(file, 0);  // depth
    appendLe32(file, 0);  // mip levels
    for (int i = 0; i < 11; ++i) appendLe32(file, 0);
    appendLe32(file, 32);
    appendLe32(file, format.flags);
    appendLe32(file, format.fourCc);
    appendLe32(file, format.bitCount);
    appendLe32(file, format.redMask);
    appendLe32(file, format.greenMask);
    appendLe32(file, format.blueMask);
    appendLe32(file, format.alphaMask);
    appendLe32(file, 0x1000);  // caps: texture
    for (int i = 0; i < 4; ++i) appendLe32(file, 0);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}
