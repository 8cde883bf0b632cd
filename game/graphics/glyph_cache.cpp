#include "glyph_cache.h"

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
    if (penY_ + cellHeight_ > atlasHeight_) return nullptr;
    const CachedGlyph glyph{{penX_, penY_, width, cellHeight_}, advance};
    penX_ += width + kGap;
    return &(glyphs_[c] = glyph);
}

void GlyphCache::clear() {
    glyphs_.clear();
    penX_ = 0;
    penY_ = 0;
}
