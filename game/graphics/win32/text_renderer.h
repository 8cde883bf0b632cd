// Text from GDI glyphs: each character is rasterised once per font size with GDI into that
// size's atlas texture (white, its coverage as alpha) and then drawn from there as quads, so
// drawing the same line again costs no rasterising. Texts are code page 932 bytes, converted
// to UTF-16 one character at a time at the GDI edge.
#pragma once

#include <windows.h>
#include <d3d8.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text_layout.h"
#include "text_rules.h"

class TextRenderer final : private GlyphSource {
public:
    TextRenderer() = default;
    ~TextRenderer() override;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Makes the drawing surface GDI rasterises into, for atlases on `device`.
    void attach(IDirect3DDevice8* device);

    // Later layouts use `font` (owned by the caller) and the atlas of the size `choice`.
    void selectFont(FontChoice choice, HFONT font);

    // The glyph quads of `text` at (x, y) in the selected font, appended to `out`; when the
    // atlas is full, it is emptied (after `beforeAtlasReuse`, which must draw whatever still
    // uses it) and the text laid out again.
    template <typename BeforeReuse>
    void layout(std::string_view text, std::int32_t x, std::int32_t y, std::vector<GlyphQuad>& out,
                BeforeReuse beforeAtlasReuse);

    // The selected size's atlas texture, null when there is none.
    IDirect3DTexture8* atlasTexture() const;
    float atlasWidth() const;
    float atlasHeight() const;
    // Glyphs rasterised so far, over all sizes.
    std::uint64_t rasterisedGlyphs() const { return rasterised_; }

    void releaseSurface();  // the GDI drawing surface
    void releaseAtlases();  // the atlas textures

private:
    struct Atlas {
        std::optional<GlyphCache> cache;
        IDirect3DTexture8* texture = nullptr;
    };

    LayoutResult layoutOnce(std::string_view text, std::int32_t x, std::int32_t y,
                            std::vector<GlyphQuad>& out);
    Atlas* current();
    GlyphShape measure(Cp932Char c) override;
    AtlasRect rasterise(Cp932Char c, const AtlasRect& cell) override;
    wchar_t toWide(Cp932Char c) const;

    IDirect3DDevice8* device_ = nullptr;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    HFONT font_ = nullptr;
    FontChoice choice_{1, 16};
    std::array<Atlas, kFontSizes.size()> atlases_{};
    std::uint64_t rasterised_ = 0;
};

template <typename BeforeReuse>
void TextRenderer::layout(std::string_view text, std::int32_t x, std::int32_t y,
                          std::vector<GlyphQuad>& out, BeforeReuse beforeAtlasReuse) {
    const std::size_t start = out.size();
    if (layoutOnce(text, x, y, out) == LayoutResult::AtlasFull) {
        out.resize(start);
        beforeAtlasReuse();
        current()->cache->clear();
        layoutOnce(text, x, y, out);
    }
}
