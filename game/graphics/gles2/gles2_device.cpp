#include "gles2_device.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "baked_text.h"
#include "dds_reader.h"
#include "field_scale.h"
#include "sprite_quad.h"

namespace {

// Quads gathered before a draw call is forced.
constexpr std::uint32_t kMaxBatchTriangles = 2 * 4096;

// Everything is drawn from one texture, so that a frame is one draw call wherever the blending
// stays the same: the glyph atlas of each font size in the top half (64 px in the top-left
// 1024 x 1024, the four smaller sizes' 512 x 512 beside it), the loaded images packed in rows
// in the bottom half. Its side is a power of two, so texture coordinates divide exactly, as
// they do in textures of their own.
constexpr std::int32_t kAtlasSide = 2048;
constexpr std::int32_t kImagesTop = 1024;

struct Region {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Where each font size's glyph atlas lies in the texture, by the index of kFontSizes.
Region glyphRegion(std::size_t fontIndex) {
    if (fontIndex + 1 == kFontSizes.size()) return {0, 0};
    const auto small = static_cast<std::int32_t>(fontIndex);
    return {1024 + 512 * (small % 2), 512 * (small / 2)};
}

SourceRect shifted(const SourceRect& rect, Region by) {
    return {rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

// Screen pixels to clip space; the diffuse colour arrives as the bytes of an ARGB value in
// memory (B, G, R, A). Glyphs are kept as white with their coverage as alpha. Without a
// version line the sources are GLSL ES 1.00 on OpenGL ES 2 and WebGL and GLSL 1.10 on desktop
// OpenGL, which has no precision qualifiers: the fragment shader's precision is for GL_ES only.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColour;
attribute vec2 aTexel;
varying vec4 vColour;
varying vec2 vTexel;
void main() {
    gl_Position = vec4(aPosition.x / 320.0 - 1.0, 1.0 - aPosition.y / 240.0, 0.0, 1.0);
    vColour = aColour.bgra;
    vTexel = aTexel;
}
)";
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec4 vColour;
varying vec2 vTexel;
void main() {
    gl_FragColor = texture2D(uTexture, vTexel) * vColour;
}
)";

gles2::Uint compile(const gles2::Api& gl, gles2::Enum kind, const char* source) {
    const gles2::Uint shader = gl.createShader(kind);
    gl.shaderSource(shader, 1, &source, nullptr);
    gl.compileShader(shader);
    gles2::Int ok = 0;
    gl.getShaderiv(shader, gles2::kCompileStatus, &ok);
    if (!ok) {
        gl.deleteShader(shader);
        return 0;
    }
    return shader;
}

gles2::Uint newTexture(const gles2::Api& gl) {
    gles2::Uint id = 0;
    gl.genTextures(1, &id);
    gl.bindTexture(gles2::kTexture2D, id);
    gl.texParameteri(gles2::kTexture2D, gles2::kTextureMinFilter, gles2::kNearest);
    gl.texParameteri(gles2::kTexture2D, gles2::kTextureMagFilter, gles2::kNearest);
    gl.texParameteri(gles2::kTexture2D, gles2::kTextureWrapS, gles2::kClampToEdge);
    gl.texParameteri(gles2::kTexture2D, gles2::kTextureWrapT, gles2::kClampToEdge);
    return id;
}

// An image on the device: its place in the shared texture, or none when it did not load.
class GlesTexture final : public Texture {
public:
    GlesTexture() = default;
    explicit GlesTexture(Region place) : place_(place), loaded_(true) {}

    bool loaded() const { return loaded_; }
    Region place() const { return place_; }

private:
    Region place_;
    bool loaded_ = false;
};

}  // namespace

struct Gles2Device::State {
    State(const gles2::Api& calls, const BakedGlyphs& glyphs, Gles2Window* output)
        : gl(calls), window(output), text(glyphs) {}

    const gles2::Api& gl;
    Gles2Window* window;
    gles2::Uint program = 0;
    // The field's own picture and its framebuffer, when a window shows it scaled.
    gles2::Uint field = 0;
    gles2::Uint fieldFramebuffer = 0;
    gles2::Uint buffer = 0;
    gles2::Uint atlas = 0;
    BakedText text;
    std::vector<GlyphQuad> glyphQuads;
    std::vector<std::uint8_t> cellTexels;
    QuadBatch batch;
    bool batchBlended = false;
    bool blending = false;  // what the rules' render states ask for sprites
    // The next free place for an image: rows left to right, a new row under the tallest.
    Region nextImage{0, kImagesTop};
    std::int32_t rowHeight = 0;

    bool buildProgram() {
        const gles2::Uint vertex = compile(gl, gles2::kVertexShader, kVertexShader);
        const gles2::Uint fragment = compile(gl, gles2::kFragmentShader, kFragmentShader);
        if (vertex == 0 || fragment == 0) return false;
        program = gl.createProgram();
        gl.attachShader(program, vertex);
        gl.attachShader(program, fragment);
        gl.bindAttribLocation(program, 0, "aPosition");
        gl.bindAttribLocation(program, 1, "aColour");
        gl.bindAttribLocation(program, 2, "aTexel");
        gl.linkProgram(program);
        gl.deleteShader(vertex);
        gl.deleteShader(fragment);
        gles2::Int ok = 0;
        gl.getProgramiv(program, gles2::kLinkStatus, &ok);
        if (!ok) return false;
        gl.useProgram(program);
        gl.uniform1i(gl.getUniformLocation(program, "uTexture"), 0);

        gles2::Int largest = 0;
        gl.getIntegerv(gles2::kMaxTextureSize, &largest);
        if (largest < kAtlasSide) return false;
        atlas = newTexture(gl);
        gl.texImage2D(gles2::kTexture2D, 0, gles2::kRgba, kAtlasSide, kAtlasSide, 0, gles2::kRgba,
                      gles2::kUnsignedByte, nullptr);
        clearAtlas();
        if (window && !buildField()) return false;
        gl.bindTexture(gles2::kTexture2D, atlas);

        gl.genBuffers(1, &buffer);
        gl.bindBuffer(gles2::kArrayBuffer, buffer);
        constexpr auto stride = static_cast<gles2::Sizei>(sizeof(SpriteVertex));
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 2, gles2::kFloat, gles2::kFalse, stride,
                               reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 4, gles2::kUnsignedByte, gles2::kTrue, stride,
                               reinterpret_cast<const void*>(offsetof(SpriteVertex, colour)));
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(2, 2, gles2::kFloat, gles2::kFalse, stride,
                               reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));

        // Quads clockwise as seen on the screen are kept and the other winding culled, as on
        // the Windows device; GLES would keep counter-clockwise ones by default.
        gl.enable(gles2::kCullFace);
        gl.frontFace(gles2::kCw);
        gl.blendFunc(gles2::kSrcAlpha, gles2::kOneMinusSrcAlpha);
        gl.pixelStorei(gles2::kUnpackAlignment, 1);
        gl.viewport(0, 0, kFieldWidth, kFieldHeight);
        return true;
    }

    // Every glyph cell starts uncovered: the texture is cleared to zeros through a framebuffer
    // (WebGL fills a new texture so itself, a desktop driver need not).
    void clearAtlas() {
        gles2::Uint framebuffer = 0;
        gl.genFramebuffers(1, &framebuffer);
        gl.bindFramebuffer(gles2::kFramebuffer, framebuffer);
        gl.framebufferTexture2D(gles2::kFramebuffer, gles2::kColorAttachment0, gles2::kTexture2D,
                                atlas, 0);
        gl.viewport(0, 0, kAtlasSide, kAtlasSide);
        gl.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.clear(gles2::kColorBufferBit);
        gl.bindFramebuffer(gles2::kFramebuffer, 0);
        gl.deleteFramebuffers(1, &framebuffer);
    }

    // The field's picture (640 x 480, nearest sampling) and the framebuffer that draws into it.
    bool buildField() {
        field = newTexture(gl);
        gl.texImage2D(gles2::kTexture2D, 0, gles2::kRgba, kFieldWidth, kFieldHeight, 0,
                      gles2::kRgba, gles2::kUnsignedByte, nullptr);
        gl.genFramebuffers(1, &fieldFramebuffer);
        gl.bindFramebuffer(gles2::kFramebuffer, fieldFramebuffer);
        gl.framebufferTexture2D(gles2::kFramebuffer, gles2::kColorAttachment0, gles2::kTexture2D,
                                field, 0);
        if (gl.checkFramebufferStatus(gles2::kFramebuffer) != gles2::kFramebufferComplete)
            return false;
        gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.clear(gles2::kColorBufferBit);
        return true;
    }

    // Draws the field's picture into the window, scaled and centred on black, and swaps. The
    // picture's rows are stored bottom up, so the quad's texture rows run from 1 down to 0.
    void showField() {
        std::int32_t width = 0;
        std::int32_t height = 0;
        window->drawableSize(width, height);
        const FieldPlacement place = placeField(width, height);
        gl.bindFramebuffer(gles2::kFramebuffer, 0);
        gl.viewport(0, 0, width, height);
        gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.clear(gles2::kColorBufferBit);
        gl.viewport(place.left, height - place.top - place.height, place.width, place.height);
        const auto corner = [](float x, float y, float u, float v) {
            SpriteVertex vertex{};
            vertex.x = x;
            vertex.y = y;
            vertex.colour = 0xFFFFFFFFu;
            vertex.u = u;
            vertex.v = v;
            return vertex;
        };
        constexpr auto w = static_cast<float>(kFieldWidth);
        constexpr auto h = static_cast<float>(kFieldHeight);
        const std::array<SpriteVertex, 6> quad{corner(0, 0, 0, 1), corner(w, 0, 1, 1),
                                               corner(0, h, 0, 0), corner(w, 0, 1, 1),
                                               corner(w, h, 1, 0), corner(0, h, 0, 0)};
        gl.disable(gles2::kBlend);
        gl.disable(gles2::kCullFace);
        gl.bindTexture(gles2::kTexture2D, field);
        gl.bufferData(gles2::kArrayBuffer, static_cast<gles2::Sizeiptr>(sizeof(quad)), quad.data(),
                      gles2::kStreamDraw);
        gl.drawArrays(gles2::kTriangles, 0, static_cast<gles2::Sizei>(quad.size()));
        window->swapBuffers();
        // Back to drawing the field.
        gl.enable(gles2::kCullFace);
        gl.bindTexture(gles2::kTexture2D, atlas);
        gl.bindFramebuffer(gles2::kFramebuffer, fieldFramebuffer);
        gl.viewport(0, 0, kFieldWidth, kFieldHeight);
    }

    void flush() {
        if (batch.empty()) return;
        if (batchBlended) {
            gl.enable(gles2::kBlend);
        } else {
            gl.disable(gles2::kBlend);
        }
        const auto& vertices = batch.vertices();
        gl.bufferData(gles2::kArrayBuffer,
                      static_cast<gles2::Sizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                      vertices.data(), gles2::kStreamDraw);
        gl.drawArrays(gles2::kTriangles, 0, static_cast<gles2::Sizei>(vertices.size()));
        batch.clear();
    }

    // Quads join the batch while the blending stays the same: text is always blended,
    // sprites once the rules' render states are applied.
    void addQuad(const SpriteQuad& quad, bool blended) {
        if (blended != batchBlended || batch.triangleCount() >= kMaxBatchTriangles) {
            flush();
            batchBlended = blended;
        }
        batch.add(quad);
    }

    // Copies the glyph cells written since the last copy into the selected size's region, as
    // white texels with the coverage as alpha.
    void syncAtlas() {
        const AtlasImage& image = text.image();
        const Region region = glyphRegion(text.fontIndex());
        for (const AtlasRect& cell : text.takeWrittenCells()) {
            if (cell.width <= 0 || cell.height <= 0) continue;
            cellTexels.resize(static_cast<std::size_t>(cell.width) *
                              static_cast<std::size_t>(cell.height) * 4);
            std::size_t at = 0;
            for (std::int32_t y = 0; y < cell.height; ++y) {
                for (std::int32_t x = 0; x < cell.width; ++x) {
                    cellTexels[at++] = 255;
                    cellTexels[at++] = 255;
                    cellTexels[at++] = 255;
                    cellTexels[at++] = image.at(cell.x + x, cell.y + y);
                }
            }
            gl.texSubImage2D(gles2::kTexture2D, 0, region.x + cell.x, region.y + cell.y, cell.width,
                             cell.height, gles2::kRgba, gles2::kUnsignedByte, cellTexels.data());
        }
    }

    // A place for an image in the bottom half, or none when it is full.
    std::optional<Region> placeImage(std::int32_t width, std::int32_t height) {
        if (nextImage.x + width > kAtlasSide) {
            nextImage = {0, nextImage.y + rowHeight};
            rowHeight = 0;
        }
        if (width > kAtlasSide || nextImage.y + height > kAtlasSide) return std::nullopt;
        const Region place = nextImage;
        nextImage.x += width;
        rowHeight = std::max(rowHeight, height);
        return place;
    }
};

Gles2Device::Gles2Device(const gles2::Api& gl, const BakedGlyphs& glyphs, Gles2Window* window)
    : state_(std::make_unique<State>(gl, glyphs, window)) {
    if (!state_->buildProgram()) state_->program = 0;
}

Gles2Device::~Gles2Device() {
    State& s = *state_;
    const gles2::Api& gl = s.gl;
    if (s.fieldFramebuffer != 0) gl.deleteFramebuffers(1, &s.fieldFramebuffer);
    if (s.field != 0) gl.deleteTextures(1, &s.field);
    if (s.atlas != 0) gl.deleteTextures(1, &s.atlas);
    if (s.buffer != 0) gl.deleteBuffers(1, &s.buffer);
    if (s.program != 0) gl.deleteProgram(s.program);
}

bool Gles2Device::ready() const { return state_->program != 0; }

void Gles2Device::clear(std::uint32_t flags, std::uint32_t colour) {
    if (!ready()) return;
    state_->flush();
    if ((flags & 1u) == 0) return;  // there is no depth buffer: nothing tests depth here
    const gles2::Api& gl = state_->gl;
    const auto channel = [colour](int shift) {
        return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
    };
    gl.clearColor(channel(16), channel(8), channel(0), 1.0f);
    gl.clear(gles2::kColorBufferBit);
}

void Gles2Device::applyRenderStates() {
    state_->flush();
    state_->blending = true;
}

void Gles2Device::selectFont(std::int32_t size) { state_->text.selectFont(size); }

void Gles2Device::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                             const Texture* texture, std::uint32_t colour) {
    const auto* loaded = dynamic_cast<const GlesTexture*>(texture);
    if (!loaded || !loaded->loaded() || !ready()) return;
    constexpr auto side = static_cast<float>(kAtlasSide);
    state_->addQuad(spriteQuad(x, y, shifted(source, loaded->place()), side, side, colour),
                    state_->blending);
}

void Gles2Device::drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) {
    State& s = *state_;
    if (!text || !ready()) return;
    s.glyphQuads.clear();
    s.text.layout(std::string_view(text), x, y, s.glyphQuads, [&s] { s.flush(); });
    s.syncAtlas();
    const Region region = glyphRegion(s.text.fontIndex());
    constexpr auto side = static_cast<float>(kAtlasSide);
    for (GlyphQuad glyph : s.glyphQuads) {
        glyph.source.x += region.x;
        glyph.source.y += region.y;
        s.addQuad(glyphSpriteQuad(glyph, side, side, colour), true);
    }
}

void Gles2Device::present() {
    // A browser shows the canvas when its callback returns: only the drawing is finished here.
    if (!ready()) return;
    state_->flush();
    if (state_->window) state_->showField();
}

void Gles2Device::showAgain() {
    if (ready() && state_->window) state_->showField();
}

std::unique_ptr<Texture> Gles2Device::load(const char* path, std::int32_t /*filter*/) {
    const auto failed = [] { return std::make_unique<GlesTexture>(); };
    if (!path || !ready()) return failed();
    std::string file(path);
    std::replace(file.begin(), file.end(), '\\', '/');
    std::ifstream in(file, std::ios::binary);
    if (!in) return failed();
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto image = readDds(bytes);
    if (!image) return failed();
    std::vector<std::uint8_t> rgba(image->pixels.size() * 4);
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
        const std::uint32_t p = image->pixels[i];
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    const auto width = static_cast<gles2::Sizei>(image->width);
    const auto height = static_cast<gles2::Sizei>(image->height);
    const std::optional<Region> place = state_->placeImage(width, height);
    if (!place) return failed();
    state_->flush();
    state_->gl.texSubImage2D(gles2::kTexture2D, 0, place->x, place->y, width, height, gles2::kRgba,
                             gles2::kUnsignedByte, rgba.data());
    return std::make_unique<GlesTexture>(*place);
}
