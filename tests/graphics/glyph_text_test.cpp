// The glyph cache packs cells in rows and refuses what does not fit; the text layout places
// cached glyphs by their advances, clips them to the text rectangle, and rasterises each
// character only the first time it is drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "glyph_cache.h"
#include "text_layout.h"

namespace {

TEST(GlyphCache, CellsArePackedInRowsWithAGapAndRefusedWhenFull) {
    GlyphCache cache(20, 35, 16);  // room for two rows of 16-texel-high cells
    struct Step {
        Cp932Char c;
        std::int32_t width;
        std::optional<AtlasRect> expected;
    };
    const Step steps[] = {
        {'a', 8, AtlasRect{0, 0, 8, 16}},
        {'b', 8, AtlasRect{9, 0, 8, 16}},
        {'c', 8, AtlasRect{0, 17, 8, 16}},   // 18 + 8 > 20: next row
        {'d', 11, AtlasRect{9, 17, 11, 16}}, // fills the row exactly
        {'e', 1, std::nullopt},              // a third row does not fit
        {'f', 21, std::nullopt},             // wider than the atlas
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<char>(step.c));
        const CachedGlyph* glyph = cache.insert(step.c, step.width, step.width + 1);
        ASSERT_EQ(glyph != nullptr, step.expected.has_value());
        if (glyph) {
            EXPECT_EQ(glyph->cell, *step.expected);
            EXPECT_EQ(glyph->advance, step.width + 1);
            EXPECT_EQ(cache.find(step.c)->cell, *step.expected);
        }
    }
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.find('e'), nullptr);
    cache.clear();
    EXPECT_EQ(cache.find('a'), nullptr);
    ASSERT_NE(cache.insert('e', 1, 1), nullptr);
    EXPECT_EQ(cache.find('e')->cell, (AtlasRect{0, 0, 1, 16}));
}

// Glyph shapes by character; records what was measured and rasterised where.
class FakeGlyphs final : public GlyphSource {
public:
    std::map<Cp932Char, GlyphShape> shapes;
    std::vector<Cp932Char> measured;
    std::vector<std::pair<Cp932Char, AtlasRect>> rasterised;

    GlyphShape measure(Cp932Char c) override {
        measured.push_back(c);
        const auto found = shapes.find(c);
        return found != shapes.end() ? found->second : GlyphShape{8, 8};
    }
    void rasterise(Cp932Char c, const AtlasRect& cell) override { rasterised.emplace_back(c, cell); }
};

TEST(TextLayout, GlyphsFollowTheirAdvancesAndAreRasterisedOnce) {
    GlyphCache cache(256, 256, 16);
    FakeGlyphs glyphs;
    glyphs.shapes['A'] = {7, 8};
    glyphs.shapes[0x8382] = {16, 16};  // a full-width character: two bytes, one font size
    std::vector<GlyphQuad> quads;
    const std::string text = "A\x83\x82" "A";
    EXPECT_EQ(layoutText(text, 10, 20, 16, cache, glyphs, quads), LayoutResult::Complete);
    const std::vector<GlyphQuad> expected = {
        {{10, 20, 17, 36}, {0, 0, 7, 16}},
        {{18, 20, 34, 36}, {8, 0, 16, 16}},
        {{34, 20, 41, 36}, {0, 0, 7, 16}},
    };
    EXPECT_EQ(quads, expected);
    EXPECT_EQ(glyphs.measured, (std::vector<Cp932Char>{'A', 0x8382}));
    ASSERT_EQ(glyphs.rasterised.size(), 2u);
    EXPECT_EQ(glyphs.rasterised[1], (std::pair<Cp932Char, AtlasRect>{0x8382, {8, 0, 16, 16}}));

    // The same line again: the same quads, nothing measured or rasterised.
    std::vector<GlyphQuad> again;
    layoutText(text, 10, 20, 16, cache, glyphs, again);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(glyphs.rasterised.size(), 2u);
    EXPECT_EQ(glyphs.measured.size(), 2u);
}

TEST(TextLayout, GlyphsAreClippedToTheTextRectangle) {
    struct Case {
        std::string name;
        std::string text;
        std::int32_t cellHeight;
        std::vector<GlyphQuad> expected;
        std::size_t rasterised;
    };
    // 'W' is 12 wide (more than half the font size), 'i' 4; at size 16 each byte allows 8.
    const Case cases[] = {
        {"wide glyphs cut at the right edge, later ones never rasterised", "WXYZ", 16,
         {{{0, 0, 12, 16}, {0, 0, 12, 16}},
          {{12, 0, 24, 16}, {13, 0, 12, 16}},
          {{24, 0, 32, 16}, {26, 0, 8, 16}}},
         3},
        {"narrow glyphs all inside", "ii", 16,
         {{{0, 0, 4, 16}, {0, 0, 4, 16}}, {{4, 0, 8, 16}, {0, 0, 4, 16}}}, 1},
        {"cells taller than the font cut at the bottom", "i", 20, {{{0, 0, 4, 16}, {0, 0, 4, 16}}}, 1},
        {"empty text draws and rasterises nothing", "", 16, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphCache cache(256, 256, c.cellHeight);
        FakeGlyphs glyphs;
        for (char ch : std::string("WXYZ")) glyphs.shapes[static_cast<Cp932Char>(ch)] = {12, 12};
        glyphs.shapes['i'] = {4, 4};
        std::vector<GlyphQuad> quads;
        EXPECT_EQ(layoutText(c.text, 0, 0, 16, cache, glyphs, quads), LayoutResult::Complete);
        EXPECT_EQ(quads, c.expected);
        EXPECT_EQ(glyphs.rasterised.size(), c.rasterised);
    }
}

TEST(TextLayout, AFullAtlasStopsTheLayoutAndClearingLetsItComplete) {
    GlyphCache cache(17, 16, 16);  // one row: exactly two 8-wide glyphs and the gap between
    FakeGlyphs glyphs;
    std::vector<GlyphQuad> quads;
    ASSERT_EQ(layoutText("ab", 0, 0, 16, cache, glyphs, quads), LayoutResult::Complete);
    quads.clear();
    EXPECT_EQ(layoutText("c", 0, 0, 16, cache, glyphs, quads), LayoutResult::AtlasFull);
    EXPECT_TRUE(quads.empty());
    cache.clear();
    EXPECT_EQ(layoutText("c", 0, 0, 16, cache, glyphs, quads), LayoutResult::Complete);
    EXPECT_EQ(quads, (std::vector<GlyphQuad>{{{0, 0, 8, 16}, {0, 0, 8, 16}}}));
}

}  // namespace
