// The glyph cache packs cells in rows and refuses what does not fit; the text layout places
// cached glyphs by their advances, draws only their inked parts, clips them to the text
// rectangle, and rasterises each character only the first time it is drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "glyph_cache.h"
#include "ink_box.h"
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
        {'c', 8, AtlasRect{0, 17, 8, 16}},    // 18 + 8 > 20: next row
        {'d', 11, AtlasRect{9, 17, 11, 16}},  // fills the row exactly
        {'e', 1, std::nullopt},               // a third row does not fit
        {'f', 21, std::nullopt},              // wider than the atlas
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
    // The inked part of a glyph's cell, relative to the cell; the whole cell when not given.
    std::map<Cp932Char, AtlasRect> inks;

    AtlasRect rasterise(Cp932Char c, const AtlasRect& cell) override {
        rasterised.emplace_back(c, cell);
        const auto found = inks.find(c);
        if (found == inks.end()) return cell;
        const AtlasRect& ink = found->second;
        return {cell.x + ink.x, cell.y + ink.y, ink.width, ink.height};
    }
};

TEST(TextLayout, QuadsCoverOnlyTheInkedPartOfEachGlyph) {
    GlyphCache cache(256, 256, 16);
    FakeGlyphs glyphs;
    glyphs.shapes['o'] = {8, 9};
    glyphs.inks['o'] = {1, 5, 6, 9};  // x-height letter: rows 5 to 13, columns 1 to 6
    glyphs.shapes[' '] = {4, 4};
    glyphs.inks[' '] = {0, 0, 0, 0};  // blank: no quad, but the pen still moves
    glyphs.shapes['g'] = {8, 9};
    glyphs.inks['g'] = {0, 5, 8, 11};  // reaches below the font height: cut at the bottom
    std::vector<GlyphQuad> quads;
    ASSERT_EQ(layoutText("o g", 100, 50, 16, cache, glyphs, quads), LayoutResult::Complete);
    const std::vector<GlyphQuad> expected = {
        {{101, 55, 107, 64}, {1, 5, 6, 9}},
        {{113, 55, 121, 66}, {14, 5, 8, 11}},  // 'g' is the third cell: x 14 in the atlas
    };
    EXPECT_EQ(quads, expected);

    // Drawn again from the cache, the glyphs keep their ink.
    std::vector<GlyphQuad> again;
    layoutText("o g", 100, 50, 16, cache, glyphs, again);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(glyphs.rasterised.size(), 3u);
}

TEST(GlyphCache, InkIsTheWholeCellUntilSetAndStaysInsideIt) {
    GlyphCache cache(64, 64, 16);
    const CachedGlyph* glyph = cache.insert('a', 8, 9);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->ink, glyph->cell);
    struct Case {
        AtlasRect ink;
        AtlasRect kept;
    };
    const Case cases[] = {
        {{2, 3, 4, 5}, {2, 3, 4, 5}},
        {{-3, -3, 20, 30}, {0, 0, 8, 16}},  // larger than the cell: the cell
        {{6, 10, 9, 9}, {6, 10, 2, 6}},     // past the right and bottom edges: cut
        {{40, 40, 2, 2}, {8, 16, 0, 0}},    // outside: nothing
        {{3, 3, -2, 4}, {3, 3, 0, 4}},      // negative size: nothing wide
    };
    for (const Case& c : cases) {
        const CachedGlyph* set = cache.setInk('a', c.ink);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->ink, c.kept);
        EXPECT_EQ(set->cell, (AtlasRect{0, 0, 8, 16}));
    }
    EXPECT_EQ(cache.setInk('b', {0, 0, 1, 1}), nullptr);
}

TEST(InkBox, BoundsTheMarkedTexelsInTheRegionsCoordinates) {
    InkBox box;
    EXPECT_TRUE(box.empty());
    EXPECT_EQ(box.within({10, 20, 8, 8}), (AtlasRect{10, 20, 0, 0}));
    box.add(3, 1);
    EXPECT_EQ(box.within({10, 20, 8, 8}), (AtlasRect{13, 21, 1, 1}));
    box.add(1, 5);
    box.add(6, 2);
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(box.within({10, 20, 8, 8}), (AtlasRect{11, 21, 6, 5}));
}

TEST(TextLayout, GlyphsFollowTheirAdvancesAndAreRasterisedOnce) {
    GlyphCache cache(256, 256, 16);
    FakeGlyphs glyphs;
    glyphs.shapes['A'] = {7, 8};
    glyphs.shapes[0x8382] = {16, 16};  // a full-width character: two bytes, one font size
    std::vector<GlyphQuad> quads;
    const std::string text =
        "A\x83\x82"
        "A";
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
        {"wide glyphs cut at the right edge, later ones never rasterised",
         "WXYZ",
         16,
         {{{0, 0, 12, 16}, {0, 0, 12, 16}},
          {{12, 0, 24, 16}, {13, 0, 12, 16}},
          {{24, 0, 32, 16}, {26, 0, 8, 16}}},
         3},
        {"narrow glyphs all inside",
         "ii",
         16,
         {{{0, 0, 4, 16}, {0, 0, 4, 16}}, {{4, 0, 8, 16}, {0, 0, 4, 16}}},
         1},
        {"cells taller than the font cut at the bottom",
         "i",
         20,
         {{{0, 0, 4, 16}, {0, 0, 4, 16}}},
         1},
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
