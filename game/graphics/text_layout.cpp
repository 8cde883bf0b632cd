/*
 * Turns text into clipped glyph quads, and those into sprite quads. layoutText walks the
 * characters, takes each glyph from the cache or fills it in on a miss, and clipGlyph trims its
 * ink to the text rectangle. Quads are appended as they are found, so those added before a full
 * atlas stops the layout stay in the vector.
 */
#include "text_layout.h"

#include <algorithm>

namespace {

// The part of a glyph's ink, its cell placed at (penX, top), that lies inside `clip`, or
// nothing.
bool clipGlyph(std::int32_t penX, std::int32_t top, const CachedGlyph& glyph, const TextRect& clip,
               GlyphQuad& quad) {
    const AtlasRect& ink = glyph.ink;
    // The sums are 64-bit so that positions near the 32-bit limits cannot wrap. With penX 100,
    // cell.x 40 and ink.x 42 the ink starts at 102; a clip.left of 105 makes dx 3, so the source
    // starts at texel 45.
    const std::int64_t inkLeft = std::int64_t{penX} + ink.x - glyph.cell.x;
    const std::int64_t inkTop = std::int64_t{top} + ink.y - glyph.cell.y;
    const std::int64_t left = std::max<std::int64_t>(inkLeft, clip.left);
    const std::int64_t right = std::min<std::int64_t>(inkLeft + ink.width, clip.right);
    const std::int64_t upper = std::max<std::int64_t>(inkTop, clip.top);
    const std::int64_t lower = std::min<std::int64_t>(inkTop + ink.height, clip.bottom);
    if (left >= right || upper >= lower) return false;
    const auto dx = static_cast<std::int32_t>(left - inkLeft);
    const auto dy = static_cast<std::int32_t>(upper - inkTop);
    const auto w = static_cast<std::int32_t>(right - left);
    const auto h = static_cast<std::int32_t>(lower - upper);
    quad.screen = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(upper),
                   static_cast<std::int32_t>(right), static_cast<std::int32_t>(lower)};
    quad.source = {ink.x + dx, ink.y + dy, w, h};
    return true;
}

}  // namespace

LayoutResult layoutText(std::string_view text, std::int32_t x, std::int32_t y,
                        std::int32_t fontSize, GlyphCache& cache, GlyphSource& source,
                        std::vector<GlyphQuad>& out) {
    const TextRect clip = textRect(x, y, text.size(), fontSize);
    std::int64_t penX = x;
    std::size_t position = 0;
    // Stopping at clip.right spares rasterising glyphs that could not show, and keeps the pen from
    // passing the 32-bit range before the cast below.
    while (position < text.size() && penX < clip.right) {
        const Cp932Char c = nextCp932Char(text, position);
        const CachedGlyph* glyph = cache.find(c);
        if (!glyph) {
            const GlyphShape shape = source.measure(c);
            glyph = cache.insert(c, shape.width, shape.advance);
            if (!glyph) return LayoutResult::AtlasFull;
            // The cell has to be allotted first, since the source draws into it; the ink it
            // answers is stored for later draws.
            glyph = cache.setInk(c, source.rasterise(c, glyph->cell));
        }
        GlyphQuad quad{};
        if (clipGlyph(static_cast<std::int32_t>(penX), y, *glyph, clip, quad)) {
            out.push_back(quad);
        }
        penX += glyph->advance;
    }
    return LayoutResult::Complete;
}

SpriteQuad glyphSpriteQuad(const GlyphQuad& glyph, float atlasWidth, float atlasHeight,
                           std::uint32_t colour) {
    const SourceRect source{glyph.source.x, glyph.source.y, glyph.source.x + glyph.source.width,
                            glyph.source.y + glyph.source.height};
    return spriteQuad(glyph.screen.left, glyph.screen.top, source, atlasWidth, atlasHeight, colour);
}
