// Baked glyphs and the reference renderer: the glyph file is read whole or not at all, its
// glyphs fill atlas cells with their ink box, and the renderer draws sprites one texel per
// pixel with nearest sampling, blends only once the render states are applied (text always),
// culls reversed quads and clips text to its rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "dds_builder.h"
#include "reference_renderer.h"

namespace {

struct GlyphSpec {
    Cp932Char c;
    std::uint16_t width;
    std::uint16_t advance;
    std::vector<std::uint8_t> coverage;  // width x size
};

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> glyphFile(std::uint16_t size, const std::vector<GlyphSpec>& glyphs) {
    std::vector<std::uint8_t> out{'G', 'L', 'Y', '1'};
    put16(out, 1);
    put16(out, size);
    put16(out, static_cast<std::uint16_t>(glyphs.size()));
    for (const GlyphSpec& g : glyphs) {
        put16(out, g.c);
        put16(out, g.width);
        put16(out, g.advance);
        out.insert(out.end(), g.coverage.begin(), g.coverage.end());
    }
    return out;
}

// A 16-pixel glyph 'A' four texels wide: one full column at x 1 from row 2 to row 5, and one
// half-covered texel at (2, 5).
std::vector<std::uint8_t> glyphA() {
    std::vector<std::uint8_t> coverage(4 * 16, 0);
    for (int y = 2; y <= 5; ++y) coverage[static_cast<std::size_t>(y * 4 + 1)] = 255;
    coverage[5 * 4 + 2] = 128;
    return coverage;
}

TEST(BakedGlyphs, TheFileIsReadWholeOrNotAtAll) {
    const std::vector<std::uint8_t> file =
        glyphFile(16, {{'A', 4, 6, glyphA()}, {0x82A0, 0, 16, {}}});
    const auto glyphs = BakedGlyphs::parse(file);
    ASSERT_TRUE(glyphs);
    const BakedGlyph* a = glyphs->find(16, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->advance, 6);
    EXPECT_EQ(a->coverage, glyphA());
    EXPECT_NE(glyphs->find(16, 0x82A0), nullptr);
    EXPECT_EQ(glyphs->find(8, 'A'), nullptr);
    EXPECT_EQ(glyphs->find(16, 'B'), nullptr);

    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::vector<std::uint8_t> cut(file.begin(),
                                            file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(BakedGlyphs::parse(cut)) << "cut to " << length << " bytes";
    }
    std::vector<std::uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_FALSE(BakedGlyphs::parse(longer));
    std::vector<std::uint8_t> wrongMagic = file;
    wrongMagic[3] = '2';
    EXPECT_FALSE(BakedGlyphs::parse(wrongMagic));
}

TEST(BakedGlyphs, TheSourceFillsCellsAndAnswersTheInkBox) {
    const auto glyphs = BakedGlyphs::parse(glyphFile(16, {{'A', 4, 6, glyphA()}}));
    ASSERT_TRUE(glyphs);
    AtlasImage atlas(32, 32);
    BakedGlyphSource source(*glyphs, 16, atlas);

    EXPECT_EQ(source.measure('A').width, 4);
    EXPECT_EQ(source.measure('A').advance, 6);
    // Characters the file lacks are blank, half the size per byte wide.
    EXPECT_EQ(source.measure('B').width, 0);
    EXPECT_EQ(source.measure('B').advance, 8);
    EXPECT_EQ(source.measure(0x889F).advance, 16);

    const AtlasRect cell{10, 3, 4, 16};
    const AtlasRect ink = source.rasterise('A', cell);
    EXPECT_EQ(ink, (AtlasRect{11, 5, 2, 4}));
    EXPECT_EQ(atlas.at(11, 5), 255);
    EXPECT_EQ(atlas.at(12, 8), 128);
    EXPECT_EQ(atlas.at(10, 5), 0);
    EXPECT_EQ(source.rasterise('B', AtlasRect{20, 3, 0, 16}).width, 0);
    const std::vector<AtlasRect> written = source.takeWrittenCells();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], cell);
    EXPECT_TRUE(source.takeWrittenCells().empty());
}

// A 4x2 texture in a data folder of its own, texels 0xAARRGGBB.
class ReferenceRendererTest : public testing::Test {
protected:
    static constexpr std::uint32_t kTexels[8] = {0xFF102030u, 0xFF405060u, 0x80FF0000u,
                                                 0x00FFFFFFu, 0xFF00FF00u, 0xFF0000FFu,
                                                 0xFFFFFFFFu, 0xFF808080u};

    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("reference-renderer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));

    void SetUp() override {
        std::filesystem::create_directories(root / "data");
        std::vector<std::uint8_t> data;
        for (const std::uint32_t texel : kTexels) appendLe32(data, texel);
        const auto file = ddsFile(
            4, 2, {kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}, data);
        std::ofstream(root / "data" / "t.dds", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static std::uint32_t pixel(const ReferenceRenderer& r, int x, int y) {
        return r.pixels()[static_cast<std::size_t>(y * ReferenceRenderer::kWidth + x)];
    }
    static std::uint32_t opaque(std::uint32_t texel) { return texel | 0xFF000000u; }
    // One channel of `source` over `destination` by the source's alpha, as 8 bits.
    static std::uint32_t over(std::uint32_t source, std::uint32_t destination, float alpha) {
        std::uint32_t out = 0xFF000000u;
        for (const int shift : {16, 8, 0}) {
            const float s = static_cast<float>((source >> shift) & 0xFF) / 255.0f;
            const float d = static_cast<float>((destination >> shift) & 0xFF) / 255.0f;
            out |=
                static_cast<std::uint32_t>(std::lround((s * alpha + d * (1.0f - alpha)) * 255.0f))
                << shift;
        }
        return out;
    }
};

TEST_F(ReferenceRendererTest, SpritesShowOneTexelPerPixelAndBlendOnlyAfterTheRenderStates) {
    ReferenceRenderer r(root.string(), nullptr);
    const auto texture = r.load("data\\t.dds", 1);
    r.clear(3, 0xFF0A0B0Cu);
    const std::uint32_t background = 0xFF0A0B0Cu;
    EXPECT_EQ(pixel(r, 0, 0), background);

    // Before the render states: texels replace the picture, alpha and all.
    r.drawSprite(10, 20, SourceRect{1, 0, 4, 2}, texture.get(), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 10, 20), opaque(kTexels[1]));
    EXPECT_EQ(pixel(r, 11, 20), opaque(kTexels[2]));
    EXPECT_EQ(pixel(r, 12, 20), opaque(kTexels[3]));
    EXPECT_EQ(pixel(r, 12, 21), opaque(kTexels[7]));
    EXPECT_EQ(pixel(r, 9, 20), background);
    EXPECT_EQ(pixel(r, 13, 20), background);
    EXPECT_EQ(pixel(r, 10, 22), background);

    // After them: source alpha over what is there.
    r.applyRenderStates();
    r.drawSprite(30, 40, SourceRect{1, 0, 4, 1}, texture.get(), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 30, 40), opaque(kTexels[1]));
    EXPECT_EQ(pixel(r, 31, 40), over(kTexels[2], background, 128.0f / 255.0f));
    EXPECT_EQ(pixel(r, 32, 40), background);  // a fully transparent texel

    // The diffuse colour tints, its alpha included.
    r.drawSprite(50, 40, SourceRect{2, 1, 3, 2}, texture.get(), 0x80FF0000u);
    EXPECT_EQ(pixel(r, 50, 40), over(0xFFFF0000u, background, 128.0f / 255.0f));

    // Clear without the target flag leaves the picture.
    r.clear(2, 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 30, 40), opaque(kTexels[1]));
}

TEST_F(ReferenceRendererTest, ReversedQuadsAreCulledAndTurnedOnesDrawn) {
    ReferenceRenderer r(root.string(), nullptr);
    const auto texture = r.load("data\\t.dds", 1);
    r.clear(1, 0xFF000000u);
    r.drawSprite(100, 100, SourceRect{3, 0, 1, 2}, texture.get(), 0xFFFFFFFFu);  // mirrored: culled
    r.drawSprite(100, 100, SourceRect{1, 2, 3, 0}, texture.get(), 0xFFFFFFFFu);  // flipped: culled
    for (int y = 97; y < 103; ++y) {
        for (int x = 97; x < 103; ++x) EXPECT_EQ(pixel(r, x, y), 0xFF000000u) << x << "," << y;
    }
    // Both reversed: the quad is turned half a circle, up and left of its position.
    r.drawSprite(100, 100, SourceRect{3, 2, 1, 0}, texture.get(), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 99, 99), opaque(kTexels[6]));
    EXPECT_EQ(pixel(r, 98, 98), opaque(kTexels[1]));
    EXPECT_EQ(pixel(r, 100, 100), 0xFF000000u);
}

TEST_F(ReferenceRendererTest, EdgesClipAndMissingTexturesDrawNothing) {
    ReferenceRenderer r(root.string(), nullptr);
    const auto texture = r.load("data\\t.dds", 1);
    const auto missing = r.load("data\\none.dds", 1);
    r.clear(1, 0xFF000000u);
    r.drawSprite(-1, -1, SourceRect{0, 0, 4, 2}, texture.get(), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 0, 0), opaque(kTexels[5]));
    r.drawSprite(638, 479, SourceRect{0, 0, 4, 2}, texture.get(), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(r, 639, 479), opaque(kTexels[1]));
    const std::vector<std::uint32_t> before = r.pixels();
    r.drawSprite(5, 5, SourceRect{0, 0, 4, 2}, missing.get(), 0xFFFFFFFFu);
    r.drawSprite(5, 5, SourceRect{0, 0, 4, 2}, nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(r.pixels(), before);
}

TEST_F(ReferenceRendererTest, TextBlendsByCoverageAndStaysInItsRectangle) {
    // 'A' advances 10 pixels: of "AA" at size 16 the second glyph starts at x + 10, and the
    // text rectangle (two bytes: 16 pixels) cuts it after its sixth column.
    std::vector<std::uint8_t> wide(12 * 16, 0);
    for (int x = 0; x < 12; ++x) wide[static_cast<std::size_t>(3 * 12 + x)] = 255;
    for (int x = 0; x < 12; ++x) wide[static_cast<std::size_t>(4 * 12 + x)] = 128;
    const auto glyphs = BakedGlyphs::parse(glyphFile(16, {{'A', 12, 10, wide}}));
    ASSERT_TRUE(glyphs);
    ReferenceRenderer r(root.string(), &*glyphs);
    r.clear(1, 0xFF000000u);
    r.selectFont(16);
    // The render states are not applied: text blends all the same.
    r.drawText(200, 100, "AA", 0xFF00FF00u);
    EXPECT_EQ(pixel(r, 200, 103), 0xFF00FF00u);
    EXPECT_EQ(pixel(r, 200, 104), over(0xFF00FF00u, 0xFF000000u, 128.0f / 255.0f));
    EXPECT_EQ(pixel(r, 215, 103), 0xFF00FF00u);  // the second glyph, inside the rectangle
    EXPECT_EQ(pixel(r, 216, 103), 0xFF000000u);  // cut by the rectangle
    EXPECT_EQ(pixel(r, 200, 102), 0xFF000000u);
    // The alpha of the colour scales the coverage.
    r.drawText(300, 100, "A", 0x80FFFFFFu);
    EXPECT_EQ(pixel(r, 300, 103), over(0xFFFFFFFFu, 0xFF000000u, 128.0f / 255.0f));
}

}  // namespace
