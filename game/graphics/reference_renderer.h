// Draws the rules' draw calls into a 640x480 picture in memory as the web build's device
// draws them: textures from DDS files at one texel per pixel with nearest sampling, texel
// times diffuse colour, alpha blending once the render states are applied (text always
// blends by its coverage), quads wound the other way culled, and text through the baked
// glyphs. Tools and tests compare it with what a browser shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "baked_text.h"
#include "dds_reader.h"
#include "services.h"
#include "sprite_quad.h"

class ReferenceRenderer final : public GraphicsService, public TextureLoader {
public:
    static constexpr std::int32_t kWidth = 640;
    static constexpr std::int32_t kHeight = 480;

    // Texture paths ("data\\Chara.dds") are read below `dataRoot`, with the backslash as the
    // platform's separator. Without glyphs, text draws nothing.
    ReferenceRenderer(std::string dataRoot, const BakedGlyphs* glyphs);

    void beginScene() override {}
    void clear(std::uint32_t flags, std::uint32_t colour) override;
    void applyRenderStates() override { blending_ = true; }
    void selectFont(std::int32_t size) override;
    void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                    const Texture* texture, std::uint32_t colour) override;
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) override;
    void present() override {}
    void endScene() override {}

    std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override;

    // The picture as opaque 0xFFRRGGBB pixels, row by row from the top.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    // One texel source: a DDS image, or the selected font's atlas (white, coverage as alpha).
    struct Sampler;
    void drawQuad(const SpriteQuad& quad, const Sampler& sampler, bool blend);

    std::string dataRoot_;
    std::optional<BakedText> text_;
    std::vector<GlyphQuad> glyphQuads_;
    bool blending_ = false;  // the device default until the render states are applied
    std::vector<std::uint32_t> pixels_;
};

// A texture of the reference renderer: the image, or none when loading failed.
class ReferenceTexture final : public Texture {
public:
    explicit ReferenceTexture(std::optional<DdsImage> image) : image_(std::move(image)) {}
    const std::optional<DdsImage>& image() const { return image_; }

private:
    std::optional<DdsImage> image_;
};
