// Glyphs rasterised at build time (tools/web/bake_glyphs.py): for each font size, each
// character's cell coverage and advance. A glyph source over them fills an atlas image in
// memory, so the web build and the reference renderer draw text through the same glyph cache
// and layout as the Windows build, from the same coverage on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "text_layout.h"

struct BakedGlyph {
    std::int32_t width = 0;              // cell texels
    std::int32_t advance = 0;            // pen movement
    std::vector<std::uint8_t> coverage;  // width x font size, row by row
};

class BakedGlyphs {
public:
    // Nothing when the bytes are not a whole, well-formed glyph file.
    static std::optional<BakedGlyphs> parse(std::span<const std::uint8_t> bytes);

    const BakedGlyph* find(std::int32_t fontSize, Cp932Char c) const;

private:
    static std::uint32_t key(std::int32_t fontSize, Cp932Char c) {
        return (static_cast<std::uint32_t>(fontSize) << 16) | c;
    }
    std::unordered_map<std::uint32_t, BakedGlyph> glyphs_;
};

// One font size's atlas as coverage bytes, and the region changed since the platform last
// copied it to its own texture.
class AtlasImage {
public:
    AtlasImage(std::int32_t width, std::int32_t height)
        : width_(width), height_(height), coverage_(static_cast<std::size_t>(width) * height, 0) {}

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return coverage_[static_cast<std::size_t>(y) * width_ + x];
    }
    std::uint8_t* row(std::int32_t y) {
        return coverage_.data() + static_cast<std::size_t>(y) * width_;
    }
    const std::uint8_t* data() const { return coverage_.data(); }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> coverage_;
};

// The glyph source of one font size over baked glyphs. A character the file lacks is blank
// and as wide as its bytes at half the font size each, as the text rectangle rule counts it.
class BakedGlyphSource final : public GlyphSource {
public:
    BakedGlyphSource(const BakedGlyphs& glyphs, std::int32_t fontSize, AtlasImage& atlas)
        : glyphs_(glyphs), fontSize_(fontSize), atlas_(atlas) {}

    GlyphShape measure(Cp932Char c) override;
    AtlasRect rasterise(Cp932Char c, const AtlasRect& cell) override;

    // Cells written since the last take, for the platform to copy into its texture.
    std::vector<AtlasRect> takeWrittenCells();

private:
    const BakedGlyphs& glyphs_;
    std::int32_t fontSize_;
    AtlasImage& atlas_;
    std::vector<AtlasRect> written_;
};
