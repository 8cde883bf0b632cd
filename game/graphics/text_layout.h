// Lays a code page 932 text out as glyph quads: each character's cached glyph at the pen
// position, the pen moving by the glyph's advance, every quad clipped to the text rectangle.
// A quad covers only the glyph's inked part of its cell: the rest would blend nothing.
// Glyphs not yet cached are measured and rasterised once through a GlyphSource; a text drawn
// again rasterises nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "glyph_cache.h"
#include "sprite_quad.h"
#include "text_rules.h"

struct GlyphShape {
    std::int32_t width;    // texels of the glyph's cell
    std::int32_t advance;  // pen movement
};

// The platform's glyph rasteriser for the current font.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual GlyphShape measure(Cp932Char c) = 0;
    // Draws `c` into `cell` of the atlas; answers the part of the cell that got any coverage
    // (empty for a blank glyph), so that drawing it covers no more pixels than it must.
    virtual AtlasRect rasterise(Cp932Char c, const AtlasRect& cell) = 0;
};

// A piece of glyph on the screen and the atlas texels it shows, one texel per pixel.
struct GlyphQuad {
    TextRect screen;
    AtlasRect source;

    bool operator==(const GlyphQuad&) const = default;
};

// The sprite quad that draws a laid-out glyph from its atlas cell, the same on every device.
SpriteQuad glyphSpriteQuad(const GlyphQuad& glyph, float atlasWidth, float atlasHeight,
                           std::uint32_t colour);

enum class LayoutResult { Complete, AtlasFull };

// Appends the quads of `text` drawn at (x, y) to `out`. When a glyph finds no room in the
// atlas the layout stops with AtlasFull; the caller may clear the cache and lay out again.
LayoutResult layoutText(std::string_view text, std::int32_t x, std::int32_t y,
                        std::int32_t fontSize, GlyphCache& cache, GlyphSource& source,
                        std::vector<GlyphQuad>& out);
