// Text laid out from baked glyphs: one atlas image, glyph cache and glyph source per font
// size, with the same atlas sizes and the same "atlas full: draw what uses it, empty it, lay
// out again" rule as the Windows build's GDI text. The platform copies the cells written
// into its own texture of the atlas (or, for the reference renderer, samples the image).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "baked_glyphs.h"
#include "glyph_cache.h"
#include "text_layout.h"
#include "text_rules.h"

class BakedText {
public:
    explicit BakedText(const BakedGlyphs& glyphs);

    void selectFont(std::int32_t size) { choice_ = chooseFont(size); }
    std::int32_t fontSize() const { return choice_.size; }
    std::size_t fontIndex() const { return choice_.index; }

    // The glyph quads of `text` at (x, y), appended to `out`. When the atlas is full,
    // `beforeAtlasReuse` draws whatever still uses it, then the atlas is emptied and the text
    // laid out again.
    template <typename BeforeReuse>
    void layout(std::string_view text, std::int32_t x, std::int32_t y, std::vector<GlyphQuad>& out,
                BeforeReuse beforeAtlasReuse) {
        const std::size_t start = out.size();
        Atlas& a = atlas();
        if (layoutText(text, x, y, choice_.size, a.cache, a.source, out) ==
            LayoutResult::AtlasFull) {
            out.resize(start);
            beforeAtlasReuse();
            a.cache.clear();
            layoutText(text, x, y, choice_.size, a.cache, a.source, out);
        }
    }

    // The selected size's atlas image, and the cells written into it since last asked.
    const AtlasImage& image() const { return atlases_[choice_.index]->image; }
    std::vector<AtlasRect> takeWrittenCells() { return atlas().source.takeWrittenCells(); }

    // Atlas side per font size: room for a few hundred glyphs of each.
    static std::int32_t atlasSide(std::int32_t fontSize) { return fontSize > 32 ? 1024 : 512; }

private:
    struct Atlas {
        Atlas(const BakedGlyphs& glyphs, std::int32_t size)
            : image(atlasSide(size), atlasSide(size)),
              cache(atlasSide(size), atlasSide(size), size),
              source(glyphs, size, image) {}
        AtlasImage image;
        GlyphCache cache;
        BakedGlyphSource source;
    };
    Atlas& atlas() { return *atlases_[choice_.index]; }

    FontChoice choice_{1, 16};
    std::array<std::unique_ptr<Atlas>, kFontSizes.size()> atlases_;
};
