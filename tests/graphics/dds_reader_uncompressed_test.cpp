// Uncompressed DDS images of every channel layout the reader accepts decode to the ARGB
// pixels they encode, alpha only from an alpha channel that the format declares.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "dds_builder.h"
#include "dds_reader.h"

namespace {

struct UncompressedCase {
    std::string name;
    DdsFormat format;
    bool hasAlpha;
};

// Channel values that survive every channel width exactly: 0, full, and a mid value that
// each width maps back to itself (checked below by re-quantising).
std::uint32_t sourcePixel(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t a = (x + y) % 2 ? 0xFF : 0x00;
    const std::uint32_t r = x * 36 % 256;
    const std::uint32_t g = y * 51 % 256;
    const std::uint32_t b = (x * y * 17) % 256;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t quantise(std::uint32_t value8, std::uint32_t mask) {
    const std::uint32_t max = mask >> std::countr_zero(mask);
    return (value8 * max + 127) / 255;
}

std::uint32_t expand(std::uint32_t value, std::uint32_t mask) {
    const std::uint32_t max = mask >> std::countr_zero(mask);
    return (value * 255 + max / 2) / max;
}

// Encodes the source pixel with the format's masks; returns the pixel value and the ARGB the
// reader must give back (each channel reduced to its width and expanded again).
std::pair<std::uint32_t, std::uint32_t> encode(std::uint32_t argb, const UncompressedCase& c) {
    const std::uint32_t channels[4] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                                       argb >> 24};
    const std::uint32_t masks[4] = {c.format.redMask, c.format.greenMask, c.format.blueMask,
                                    c.hasAlpha ? c.format.alphaMask : 0};
    std::uint32_t pixel = 0;
    std::uint32_t expected[4] = {0, 0, 0, 0xFF};
    for (int i = 0; i < 4; ++i) {
        if (!masks[i]) continue;
        const std::uint32_t q = quantise(channels[i], masks[i]);
        pixel |= q << std::countr_zero(masks[i]);
        expected[i] = expand(q, masks[i]);
    }
    return {pixel, (expected[3] << 24) | (expected[0] << 16) | (expected[1] << 8) | expected[2]};
}

const UncompressedCase kCases[] = {
    {"A8R8G8B8", {kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true},
    {"X8R8G8B8", {kDdsRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"A8B8G8R8", {kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, true},
    {"R8G8B8", {kDdsRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"R5G6B5", {kDdsRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0}, false},
    {"A1R5G5B5", {kDdsRgb | kDdsAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, true},
    {"A4R4G4B4", {kDdsRgb | kDdsAlphaPixels, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, true},
};

TEST(DdsReaderUncompressed, EveryLayoutDecodesToTheArgbItEncodes) {
    constexpr std::uint32_t kWidth = 7, kHeight = 5;  // odd sizes: rows are not padded
    for (const UncompressedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> data;
        std::vector<std::uint32_t> expected;
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const auto [pixel, argb] = encode(sourcePixel(x, y), c);
                for (std::uint32_t b = 0; b < c.format.bitCount / 8; ++b) {
                    data.push_back(static_cast<std::uint8_t>(pixel >> (8 * b)));
                }
                expected.push_back(argb);
            }
        }
        const auto image = readDds(ddsFile(kWidth, kHeight, c.format, data));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, kWidth);
        EXPECT_EQ(image->height, kHeight);
        EXPECT_EQ(image->pixels, expected);
    }
}

TEST(DdsReaderUncompressed, AlphaBitsWithoutTheAlphaFlagAreOpaque) {
    // A 32-bit file whose alpha mask is set but whose flags do not declare alpha pixels.
    const DdsFormat format{kDdsRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const auto image = readDds(ddsFile(1, 1, format, {0x30, 0x20, 0x10, 0x00}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->at(0, 0), 0xFF102030u);
}

TEST(DdsReaderUncompressed, ReadsOnlyTheTopLevelWhenMipLevelsFollow) {
    const DdsFormat format{kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // 2x1 top level, then a 1x1 level that must not appear in the image.
    const auto image = readDds(ddsFile(2, 1, format, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x04030201u, 0x08070605u}));
}

TEST(DdsReaderUncompressed, SixteenBitChannelsExpandToFullRange) {
    const DdsFormat r5g6b5{kDdsRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    const auto image =
        readDds(ddsFile(4, 1, r5g6b5, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels,
              (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF848284u}));
}

}  // namespace
