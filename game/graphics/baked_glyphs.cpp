/*
 * Parses a glyph file into a map keyed by font size and character, and draws its glyphs into an
 * atlas. The reader's failure is sticky: after a short read, later ones yield zero or nothing, so
 * parse can test for it in the loop conditions and at the end. The glyph source looks glyphs up at
 * its own font size, copies their coverage into the cell it is given and notes that cell until
 * takeWrittenCells collects it.
 */
#include "baked_glyphs.h"

#include <algorithm>
#include <utility>

#include "ink_box.h"

namespace {

// Reads little-endian numbers, remembering when the bytes ran out.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint16_t u16() {
        if (!has(2)) return 0;
        const auto value = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }
    bool has(std::size_t count) {
        // The position never passes the end, so this subtraction cannot wrap below zero.
        if (bytes_.size() - pos_ < count) failed_ = true;
        return !failed_;
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        if (!has(count)) return {};
        const auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<BakedGlyphs> BakedGlyphs::parse(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    const auto magic = in.take(4);
    // The failure test comes first: an empty span would compare equal.
    if (in.failed() || !std::equal(magic.begin(), magic.end(), "GLY1")) return std::nullopt;
    BakedGlyphs result;
    const std::uint16_t sizes = in.u16();
    for (std::uint16_t s = 0; s < sizes && !in.failed(); ++s) {
        const std::int32_t fontSize = in.u16();
        const std::uint16_t count = in.u16();
        for (std::uint16_t g = 0; g < count && !in.failed(); ++g) {
            const Cp932Char c = in.u16();
            BakedGlyph glyph;
            glyph.width = in.u16();
            glyph.advance = in.u16();
            // A glyph holds width times font size bytes: width 12 at size 16 takes 192.
            const auto cells =
                in.take(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(fontSize));
            glyph.coverage.assign(cells.begin(), cells.end());
            // A repeated size and character replaces the earlier glyph.
            result.glyphs_[key(fontSize, c)] = std::move(glyph);
        }
    }
    // Leftover bytes also refuse the file.
    if (in.failed() || !in.atEnd()) return std::nullopt;
    return result;
}

const BakedGlyph* BakedGlyphs::find(std::int32_t fontSize, Cp932Char c) const {
    const auto it = glyphs_.find(key(fontSize, c));
    return it == glyphs_.end() ? nullptr : &it->second;
}

GlyphShape BakedGlyphSource::measure(Cp932Char c) {
    if (const BakedGlyph* glyph = glyphs_.find(fontSize_, c)) return {glyph->width, glyph->advance};
    const std::int32_t bytes = c > 0xFF ? 2 : 1;
    // At size 16 a missing two-byte character advances 16 and a one-byte one 8.
    return {0, bytes * fontSize_ / 2};
}

AtlasRect BakedGlyphSource::rasterise(Cp932Char c, const AtlasRect& cell) {
    const BakedGlyph* glyph = glyphs_.find(fontSize_, c);
    InkBox ink;
    if (glyph != nullptr) {
        // The copy is clipped to the cell, while the source still steps by the glyph's full width.
        const std::int32_t width = std::min(cell.width, glyph->width);
        const std::int32_t height = std::min(cell.height, fontSize_);
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* target = atlas_.row(cell.y + y) + cell.x;
            const std::uint8_t* source =
                glyph->coverage.data() + static_cast<std::size_t>(y) * glyph->width;
            for (std::int32_t x = 0; x < width; ++x) {
                target[x] = source[x];
                if (source[x] != 0) ink.add(x, y);
            }
        }
    }
    // The cell is noted even when no glyph was found.
    written_.push_back(cell);
    return ink.within(cell);
}

std::vector<AtlasRect> BakedGlyphSource::takeWrittenCells() {
    std::vector<AtlasRect> cells;
    cells.swap(written_);
    return cells;
}
