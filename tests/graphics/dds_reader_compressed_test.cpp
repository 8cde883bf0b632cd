// DXT1, DXT3 and DXT5 blocks decode to the colours and alphas their end points and indices
// select, including DXT1's three-colour mode and images whose sides are not multiples of 4.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dds_builder.h"
#include "dds_reader.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// Colour half of a block: end points c0, c1 and pixel i using index i % 4.
std::vector<std::uint8_t> colourBlock(std::uint16_t c0, std::uint16_t c1) {
    return {static_cast<std::uint8_t>(c0),
            static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),
            static_cast<std::uint8_t>(c1 >> 8),
            0xE4,
            0xE4,
            0xE4,
            0xE4};
}

// DXT5 alpha half: end points and pixel i using alpha index i % 8.
std::vector<std::uint8_t> interpolatedAlphaBlock(std::uint8_t a0, std::uint8_t a1) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(i % 8) << (3 * i);
    std::vector<std::uint8_t> block{a0, a1};
    for (int i = 0; i < 6; ++i) block.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return block;
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BlockCase {
    std::string name;
    std::string fourCc;
    std::vector<std::uint8_t> block;
    std::array<std::uint32_t, 16> expected;  // row by row
};

// Repeats a four-entry row (pixel i uses index i % 4) and applies per-pixel alpha.
std::array<std::uint32_t, 16> rows(std::array<std::uint32_t, 4> palette,
                                   const std::array<std::uint32_t, 16>* alphas = nullptr) {
    std::array<std::uint32_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) {
        out[i] = palette[i % 4];
        if (alphas) out[i] = (out[i] & 0x00FFFFFFu) | ((*alphas)[i] << 24);
    }
    return out;
}

const std::array<std::uint32_t, 16> kNibbleAlphas = {0,   17,  34,  51,  68,  85,  102, 119,
                                                     136, 153, 170, 187, 204, 221, 238, 255};
const std::array<std::uint32_t, 16> kEightStepAlphas = {255, 0, 218, 182, 145, 109, 72, 36,
                                                        255, 0, 218, 182, 145, 109, 72, 36};
const std::array<std::uint32_t, 16> kSixStepAlphas = {0, 255, 51, 102, 153, 204, 0, 255,
                                                      0, 255, 51, 102, 153, 204, 0, 255};

std::vector<BlockCase> blockCases() {
    return {
        {"DXT1 four colours (c0 > c1)", "DXT1", colourBlock(0xF800, 0x001F),
         rows({kRed, kBlue, 0xFFAA0055u, 0xFF5500AAu})},
        {"DXT1 three colours and transparent black (c0 <= c1)", "DXT1", colourBlock(0x001F, 0xF800),
         rows({kBlue, kRed, 0xFF7F007Fu, 0x00000000u})},
        {"DXT3 explicit alpha, always four colours", "DXT3",
         concat({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}, colourBlock(0x001F, 0xF800)),
         rows({kBlue, kRed, 0xFF5500AAu, 0xFFAA0055u}, &kNibbleAlphas)},
        {"DXT5 eight interpolated alphas (a0 > a1)", "DXT5",
         concat(interpolatedAlphaBlock(255, 0), colourBlock(0xF800, 0x001F)),
         rows({kRed, kBlue, 0xFFAA0055u, 0xFF5500AAu}, &kEightStepAlphas)},
        {"DXT5 six alphas, 0 and 255 (a0 <= a1)", "DXT5",
         concat(interpolatedAlphaBlock(0, 255), colourBlock(0xF800, 0x001F)),
         rows({kRed, kBlue, 0xFFAA0055u, 0xFF5500AAu}, &kSixStepAlphas)},
    };
}

TEST(DdsReaderCompressed, BlocksDecodeToTheirPalettesAndAlphas) {
    for (const BlockCase& c : blockCases()) {
        SCOPED_TRACE(c.name);
        const auto image = readDds(ddsFile(4, 4, compressedFormat(c.fourCc), c.block));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, std::vector<std::uint32_t>(c.expected.begin(), c.expected.end()));
    }
}

TEST(DdsReaderCompressed, SidesThatAreNotMultiplesOfFourKeepOnlyTheirPixels) {
    // 5 x 3: two blocks side by side; the left one all red, the right one all blue.
    std::vector<std::uint8_t> data = {0x00, 0xF8, 0x1F, 0x00, 0,    0,    0,    0,
                                      0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55};
    const auto image = readDds(ddsFile(5, 3, compressedFormat("DXT1"), data));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->pixels.size(), 15u);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(image->at(x, y), x < 4 ? kRed : kBlue) << x << "," << y;
        }
    }
}

}  // namespace
