// Bookkeeping of the glyphs of one font size held in a texture (the atlas): which characters
// have been rasterised and where each one's cell lies. Cells are packed in rows one font
// height tall, left to right, with a one-texel gap so neighbours never bleed into each other.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "cp932_characters.h"

struct AtlasRect {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;

    bool operator==(const AtlasRect&) const = default;
};

struct CachedGlyph {
    AtlasRect cell;        // where the glyph's pixels are in the atlas
    AtlasRect ink;         // the part of the cell with any coverage; empty for a blank glyph
    std::int32_t advance;  // how far the pen moves after it
};

class GlyphCache {
public:
    GlyphCache(std::int32_t atlasWidth, std::int32_t atlasHeight, std::int32_t cellHeight);

    const CachedGlyph* find(Cp932Char c) const;
    // Reserves a cell `width` texels wide for `c`; nullptr when the atlas has no room left.
    // Its ink is the whole cell until setInk narrows it.
    const CachedGlyph* insert(Cp932Char c, std::int32_t width, std::int32_t advance);
    // Records the inked part of `c`'s cell, clamped to the cell; nullptr for a glyph not held.
    const CachedGlyph* setInk(Cp932Char c, const AtlasRect& ink);
    // Forgets every glyph, making the whole atlas free again.
    void clear();

    std::size_t size() const { return glyphs_.size(); }
    std::int32_t cellHeight() const { return cellHeight_; }
    std::int32_t atlasWidth() const { return atlasWidth_; }
    std::int32_t atlasHeight() const { return atlasHeight_; }

private:
    std::int32_t atlasWidth_;
    std::int32_t atlasHeight_;
    std::int32_t cellHeight_;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    std::unordered_map<Cp932Char, CachedGlyph> glyphs_;
};
