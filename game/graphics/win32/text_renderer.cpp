/*
 * Draws glyphs with GDI into a small memory bitmap and copies their coverage into an atlas
 * texture, one per font size, for the device to draw from. attach must come first, then
 * selectFont, which makes the atlas on first use. layoutText receives this object, whose measure
 * and rasterise work with the font and atlas selected last. The surface and the atlases are
 * released separately, because the caller's fonts must leave the surface before they are deleted.
 */
#include "text_renderer.h"

#include <algorithm>

#include "device_texture.h"
#include "ink_box.h"

namespace {

// The GDI surface holds one glyph of the largest size at a time.
constexpr std::int32_t kSurfaceWidth = 256;
constexpr std::int32_t kSurfaceHeight = 64;

// Atlas side per font size: room for a few hundred glyphs of each.
std::uint32_t atlasSide(std::int32_t fontSize) { return fontSize > 32 ? 1024 : 512; }

}  // namespace

TextRenderer::~TextRenderer() {
    releaseSurface();
    releaseAtlases();
}

void TextRenderer::attach(IDirect3DDevice8* device) {
    device_ = device;
    // A later call only takes the new device; the surface does not depend on it.
    if (dc_) return;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSurfaceWidth;
    info.bmiHeader.biHeight = -kSurfaceHeight;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return;
    bits_ = static_cast<std::uint32_t*>(bits);
    previousBitmap_ = SelectObject(dc_, bitmap_);
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

void TextRenderer::selectFont(FontChoice choice, HFONT font) {
    choice_ = choice;
    font_ = font;
    if (dc_ && font_) {
        const HGDIOBJ previous = SelectObject(dc_, font_);
        // Only the first font replaced is the context's own, which releaseSurface must put back;
        // later ones are the caller's.
        if (!previousFont_) previousFont_ = previous;
    }
    Atlas& atlas = atlases_[choice.index];
    if (atlas.texture || !device_) return;
    const TextureRules rules = textureRules(device_);
    // Size 64 asks for 1024 but gets 256 on a device limited to that. One minimum over both limits
    // keeps the atlas square.
    const std::uint32_t side = std::min({atlasSide(choice.size), rules.maxWidth, rules.maxHeight});
    atlas.texture = createFilledTexture(device_, {side, side}, nullptr);
    if (atlas.texture) {
        atlas.cache.emplace(static_cast<std::int32_t>(side), static_cast<std::int32_t>(side),
                            choice.size);
    }
}

TextRenderer::Atlas* TextRenderer::current() {
    Atlas& atlas = atlases_[choice_.index];
    // The cache is filled and emptied together with the texture, so a non-null texture lets
    // layoutOnce dereference the cache.
    return atlas.texture && dc_ && bits_ && font_ ? &atlas : nullptr;
}

LayoutResult TextRenderer::layoutOnce(std::string_view text, std::int32_t x, std::int32_t y,
                                      std::vector<GlyphQuad>& out) {
    Atlas* atlas = current();
    if (!atlas) return LayoutResult::Complete;  // no font: nothing is drawn
    return layoutText(text, x, y, choice_.size, *atlas->cache, *this, out);
}

IDirect3DTexture8* TextRenderer::atlasTexture() const { return atlases_[choice_.index].texture; }

float TextRenderer::atlasWidth() const {
    const auto& cache = atlases_[choice_.index].cache;
    // Without an atlas the size is 1, so dividing by it stays defined.
    return cache ? static_cast<float>(cache->atlasWidth()) : 1.0f;
}

float TextRenderer::atlasHeight() const {
    const auto& cache = atlases_[choice_.index].cache;
    return cache ? static_cast<float>(cache->atlasHeight()) : 1.0f;
}

wchar_t TextRenderer::toWide(Cp932Char c) const {
    char bytes[2];
    const std::size_t count = cp932Bytes(c, bytes);
    wchar_t wide[2] = {};
    const int converted = MultiByteToWideChar(932, 0, bytes, static_cast<int>(count), wide, 2);
    // A failed conversion returns 0 and becomes a question mark.
    return converted > 0 ? wide[0] : L'?';
}

GlyphShape TextRenderer::measure(Cp932Char c) {
    const wchar_t wide = toWide(c);
    SIZE size{};
    GetTextExtentPoint32W(dc_, &wide, 1, &size);
    const std::int32_t advance = std::max<std::int32_t>(0, size.cx);
    // The cell is capped at the surface width but the advance is not: 300 gives a cell of 256 and
    // an advance of 300.
    return {std::min(advance, kSurfaceWidth), advance};
}

AtlasRect TextRenderer::rasterise(Cp932Char c, const AtlasRect& cell) {
    ++rasterised_;
    const wchar_t wide = toWide(c);
    const std::int32_t height = std::min(cell.height, kSurfaceHeight);
    // Text is drawn with a transparent background, so the previous glyph would show through if not
    // erased.
    std::fill(bits_, bits_ + kSurfaceWidth * kSurfaceHeight, 0u);
    TextOutW(dc_, 0, 0, &wide, 1);
    // GDI may queue its drawing; it must be finished before the bitmap's memory is read directly.
    GdiFlush();
    const AtlasRect blank{cell.x, cell.y, 0, 0};
    if (cell.width <= 0) return blank;
    IDirect3DTexture8* texture = atlases_[choice_.index].texture;
    const RECT area{cell.x, cell.y, cell.x + cell.width, cell.y + height};
    // With an area given, pBits points at the cell's corner, so x and y below count from there.
    D3DLOCKED_RECT locked{};
    // Without the texels nothing of the glyph shows, as for a blank one.
    if (FAILED(texture->LockRect(0, &locked, &area, 0))) return blank;
    InkBox ink;
    auto* row = static_cast<std::uint8_t*>(locked.pBits);
    for (std::int32_t y = 0; y < height; ++y, row += locked.Pitch) {
        auto* texels = reinterpret_cast<std::uint32_t*>(row);
        const std::uint32_t* source = bits_ + y * kSurfaceWidth;
        for (std::int32_t x = 0; x < cell.width; ++x) {
            const std::uint32_t p = source[x];
            // White text on black: the brightest channel is the glyph's coverage.
            const std::uint32_t coverage = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            // The colour is white even at zero coverage, leaving the hue to the quad's colour.
            // Channels 0x40, 0x80 and 0x20 give 0x80FFFFFF.
            texels[x] = (coverage << 24) | 0x00FFFFFFu;
            if (coverage != 0) ink.add(x, y);
        }
    }
    texture->UnlockRect(0);
    return ink.within(cell);
}

void TextRenderer::releaseSurface() {
    // GDI objects should not be deleted while selected, so the context's original ones go back in
    // first.
    if (dc_) {
        if (previousFont_) SelectObject(dc_, previousFont_);
        if (previousBitmap_) SelectObject(dc_, previousBitmap_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    bitmap_ = nullptr;
    dc_ = nullptr;
    bits_ = nullptr;
    previousFont_ = nullptr;
    previousBitmap_ = nullptr;
    // Only forgotten, not deleted: the font belongs to the caller.
    font_ = nullptr;
}

void TextRenderer::releaseAtlases() {
    for (Atlas& atlas : atlases_) {
        if (atlas.texture) atlas.texture->Release();
        atlas.texture = nullptr;
        atlas.cache.reset();
    }
}
