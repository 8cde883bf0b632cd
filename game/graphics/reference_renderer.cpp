/*
 * Rasterises quads in software: drawSprite and drawText each pair quads with a Sampler over their
 * texels, and both end in drawQuad, which computes in float channels and stores bytes in pixels_.
 * Blending reads back what earlier calls wrote, so draw order matters, and sprites are blended
 * only after applyRenderStates has been called. load reads a whole file into memory and wraps the
 * decoded image for drawSprite to use later.
 */
#include "reference_renderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

float channel(std::uint32_t argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

// Rounds to the nearest byte instead of truncating, so a channel value that went through `channel`
// comes back unchanged; 0.5 gives 127.5 and becomes 128.
std::uint32_t toByte(float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The texel index a coordinate samples with nearest filtering and clamping at the edges.
std::int32_t nearestTexel(float coordinate, std::int32_t size) {
    const auto index = static_cast<std::int32_t>(std::floor(coordinate * static_cast<float>(size)));
    // A coordinate of exactly 1.0 on a 64-texel side gives index 64, which the clamp brings back
    // to 63.
    return std::clamp(index, 0, size - 1);
}

}  // namespace

struct ReferenceRenderer::Sampler {
    std::int32_t width;
    std::int32_t height;
    const DdsImage* image;    // either an image ...
    const AtlasImage* atlas;  // ... or a glyph atlas

    std::uint32_t texel(std::int32_t x, std::int32_t y) const {
        if (image) return image->at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        // White texels let the tint alone set the text colour, while the coverage scales its
        // alpha.
        return (std::uint32_t{atlas->at(x, y)} << 24) | 0x00FFFFFFu;
    }
};

ReferenceRenderer::ReferenceRenderer(std::string dataRoot, const BakedGlyphs* glyphs)
    : dataRoot_(std::move(dataRoot)),
      pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u) {
    if (glyphs) text_.emplace(*glyphs);
}

void ReferenceRenderer::clear(std::uint32_t flags, std::uint32_t colour) {
    // Only bit 0 of the flags touches the picture; alpha is forced to 255 to keep every pixel
    // opaque.
    if ((flags & 1u) != 0) std::fill(pixels_.begin(), pixels_.end(), colour | 0xFF000000u);
}

void ReferenceRenderer::selectFont(std::int32_t size) {
    if (text_) text_->selectFont(size);
}

void ReferenceRenderer::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                   const Texture* texture, std::uint32_t colour) {
    const auto* loaded = dynamic_cast<const ReferenceTexture*>(texture);
    // A null texture, one of another class, or one whose load failed draws nothing.
    if (!loaded || !loaded->image()) return;
    const DdsImage& image = *loaded->image();
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    drawQuad(
        spriteQuad(x, y, source, static_cast<float>(width), static_cast<float>(height), colour),
        Sampler{width, height, &image, nullptr}, blending_);
}

void ReferenceRenderer::drawText(std::int32_t x, std::int32_t y, const char* text,
                                 std::uint32_t colour) {
    if (!text_ || !text) return;
    glyphQuads_.clear();
    // Each quad is drawn at once, so nothing waits on the atlas when it is emptied.
    text_->layout(std::string_view(text), x, y, glyphQuads_, [] {});
    text_->takeWrittenCells();
    const AtlasImage& atlas = text_->image();
    const Sampler sampler{atlas.width(), atlas.height(), nullptr, &atlas};
    for (const GlyphQuad& glyph : glyphQuads_) {
        drawQuad(glyphSpriteQuad(glyph, static_cast<float>(atlas.width()),
                                 static_cast<float>(atlas.height()), colour),
                 sampler, true);
    }
}

void ReferenceRenderer::drawQuad(const SpriteQuad& quad, const Sampler& sampler, bool blend) {
    const SpriteVertex& a = quad[0];  // top-left
    const SpriteVertex& c = quad[2];  // bottom-right
    const float spanX = c.x - a.x;
    const float spanY = c.y - a.y;
    // Clockwise on the screen is drawn; the other winding is culled.
    if (spanX * spanY <= 0.0f) return;
    // A pixel is covered when its centre lies inside, with the left and top edges included and the
    // right and bottom excluded. A quad from 10 to 20 fills pixels 10 to 19, so quads sharing an
    // edge neither overlap nor leave a gap.
    const auto left = std::max(0, static_cast<std::int32_t>(std::ceil(std::min(a.x, c.x) - 0.5f)));
    const auto right =
        std::min(kWidth, static_cast<std::int32_t>(std::ceil(std::max(a.x, c.x) - 0.5f)));
    const auto top = std::max(0, static_cast<std::int32_t>(std::ceil(std::min(a.y, c.y) - 0.5f)));
    const auto bottom =
        std::min(kHeight, static_cast<std::int32_t>(std::ceil(std::max(a.y, c.y) - 0.5f)));
    // The tint is taken from one corner and used for the whole quad, in the order red, green,
    // blue, alpha.
    const float tint[4] = {channel(a.colour, 16), channel(a.colour, 8), channel(a.colour, 0),
                           channel(a.colour, 24)};
    for (std::int32_t py = top; py < bottom; ++py) {
        // Sampling at the pixel centre keeps unscaled sprites exact: for 16 rows showing v 0 to
        // 0.25 of a 64-texel height, the first row gives 0.5 / 16 * 0.25 * 64 = 0.5, the middle of
        // texel 0.
        const float v = a.v + (static_cast<float>(py) + 0.5f - a.y) / spanY * (c.v - a.v);
        const std::int32_t ty = nearestTexel(v, sampler.height);
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * kWidth;
        for (std::int32_t px = left; px < right; ++px) {
            const float u = a.u + (static_cast<float>(px) + 0.5f - a.x) / spanX * (c.u - a.u);
            const std::uint32_t t = sampler.texel(nearestTexel(u, sampler.width), ty);
            const float source[4] = {channel(t, 16) * tint[0], channel(t, 8) * tint[1],
                                     channel(t, 0) * tint[2], channel(t, 24) * tint[3]};
            const std::uint32_t destination = row[px];
            const int shifts[3] = {16, 8, 0};
            std::uint32_t out = 0xFF000000u;
            for (int i = 0; i < 3; ++i) {
                float value = source[i];
                // Without blending the source alpha is ignored, so transparent texels overwrite
                // the picture with their colour.
                if (blend)
                    value = source[i] * source[3] +
                            channel(destination, shifts[i]) * (1.0f - source[3]);
                out |= toByte(value) << shifts[i];
            }
            row[px] = out;
        }
    }
}

std::unique_ptr<Texture> ReferenceRenderer::load(const char* path, std::int32_t /*filter*/) {
    // Failure still yields a texture object, only without an image, so the caller never receives
    // null.
    if (!path) return std::make_unique<ReferenceTexture>(std::nullopt);
    std::string file(path);
    std::replace(file.begin(), file.end(), '\\', '/');
    std::ifstream in(dataRoot_ + "/" + file, std::ios::binary);
    if (!in) return std::make_unique<ReferenceTexture>(std::nullopt);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return std::make_unique<ReferenceTexture>(readDds(bytes));
}
