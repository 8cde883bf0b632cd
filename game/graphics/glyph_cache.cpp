/*
 * Packs cells with a single pen that only moves right and down, wrapping to a new row when a cell
 * does not fit. Callers insert a glyph first and may narrow its ink with setInk afterwards. Single
 * cells are not given back; clear frees the atlas as a whole.
 */
#include "glyph_cache.h"

#include <algorithm>

namespace {
constexpr std::int32_t kGap = 1;
}

GlyphCache::GlyphCache(std::int32_t atlasWidth, std::int32_t atlasHeight, std::int32_t cellHeight)
    : atlasWidth_(atlasWidth), atlasHeight_(atlasHeight), cellHeight_(cellHeight) {}

const CachedGlyph* GlyphCache::find(Cp932Char c) const {
    const auto found = glyphs_.find(c);
    return found == glyphs_.end() ? nullptr : &found->second;
}

const CachedGlyph* GlyphCache::insert(Cp932Char c, std::int32_t width, std::int32_t advance) {
    if (width < 0 || width > atlasWidth_) return nullptr;
    if (penX_ + width > atlasWidth_) {
        penX_ = 0;
        penY_ += cellHeight_ + kGap;
    }
    // The pen has already wrapped by now, so once a row is refused even a narrower glyph fails
    // until clear.
    if (penY_ + cellHeight_ > atlasHeight_) return nullptr;
    const AtlasRect cell{penX_, penY_, width, cellHeight_};
    const CachedGlyph glyph{cell, cell, advance};
    penX_ += width + kGap;
    return &(glyphs_[c] = glyph);
}

const CachedGlyph* GlyphCache::setInk(Cp932Char c, const AtlasRect& ink) {
    const auto found = glyphs_.find(c);
    if (found == glyphs_.end()) return nullptr;
    CachedGlyph& glyph = found->second;
    const AtlasRect& cell = glyph.cell;
    const std::int32_t left = std::clamp(ink.x, cell.x, cell.x + cell.width);
    const std::int32_t top = std::clamp(ink.y, cell.y, cell.y + cell.height);
    // Clamping from `left` rather than the cell's edge keeps the width from going negative.
    const std::int32_t right =
        std::clamp(ink.x + std::max(ink.width, 0), left, cell.x + cell.width);
    const std::int32_t bottom =
        std::clamp(ink.y + std::max(ink.height, 0), top, cell.y + cell.height);
    glyph.ink = {left, top, right - left, bottom - top};
    return &glyph;
}

void GlyphCache::clear() {
    glyphs_.clear();
    penX_ = 0;
    penY_ = 0;
}
