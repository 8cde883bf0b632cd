/*
 * Draws sprites and text on a page canvas through WebGL 1, gathering quads that share a texture
 * into a batch. drawSprite and drawText both end in addQuad, which flushes when the texture or the
 * kind of quad changes; clear, applyRenderStates and present flush too, so quads reach the canvas
 * in call order. Text passes through the layout, then syncAtlas, then the batch. The program and
 * vertex buffer bound during construction stay bound, and flush relies on that.
 */
#include "webgl_device.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "baked_text.h"
#include "dds_reader.h"
#include "sprite_quad.h"

namespace {

// Quads gathered before a draw call is forced.
constexpr std::uint32_t kMaxBatchTriangles = 2 * 4096;

// Screen pixels to clip space; the diffuse colour arrives as the bytes of an ARGB value in
// memory (B, G, R, A). A text atlas holds coverage only, drawn as white.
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
// A GL_ALPHA texture samples as black with its value in alpha, so text swaps the colour for white
// before tinting; without that every glyph would come out black.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform bool uCoverageOnly;
varying vec4 vColour;
varying vec2 vTexel;
void main() {
    vec4 texel = texture2D(uTexture, vTexel);
    if (uCoverageOnly) texel = vec4(1.0, 1.0, 1.0, texel.a);
    gl_FragColor = texel * vColour;
}
)";

// Answers 0 when the source does not compile, with the shader object already deleted.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The new texture is left bound, and callers upload to it straight away. WebGL 1 samples sizes
// that are not powers of two only with clamped edges and a filter without mipmaps, so these
// parameters are required, not just a matter of looks.
GLuint newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// An image on the device, at its own size: WebGL samples any size unfiltered.
class WebTexture final : public Texture {
public:
    // Takes ownership of `id`; an id of 0 stands for a failed load, which drawSprite skips.
    WebTexture(GLuint id, std::int32_t width, std::int32_t height)
        : id_(id), width_(width), height_(height) {}
    ~WebTexture() override {
        if (id_ != 0) glDeleteTextures(1, &id_);
    }
    WebTexture(const WebTexture&) = delete;
    WebTexture& operator=(const WebTexture&) = delete;

    GLuint id() const { return id_; }
    float width() const { return static_cast<float>(width_); }
    float height() const { return static_cast<float>(height_); }

private:
    GLuint id_;
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace

// The GL objects and the pending batch. Its GL methods need the context to be current.
struct WebGlDevice::State {
    explicit State(const BakedGlyphs& glyphs) : text(glyphs) {}

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GLuint program = 0;
    GLuint buffer = 0;
    GLint coverageOnly = -1;
    BakedText text;
    // One texture per font size, made when text of that size is first drawn; 0 until then.
    std::array<GLuint, kFontSizes.size()> atlasTextures{};
    std::vector<GlyphQuad> glyphQuads;
    std::vector<std::uint8_t> cellTexels;
    QuadBatch batch;
    // The texture and kind of the quads now queued; they change only after a flush.
    GLuint batchTexture = 0;
    bool batchIsText = false;
    bool blending = false;  // what the rules' render states ask for sprites

    bool buildProgram() {
        const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (vertex == 0 || fragment == 0) return false;
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Locations take effect at linking, so they are bound before it, and they must match the
        // 0, 1 and 2 used for the vertex arrays below.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aColour");
        glBindAttribLocation(program, 2, "aTexel");
        glLinkProgram(program);
        // The linked program keeps its attached shaders alive; deleting them here lets them go
        // when the program does.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) return false;
        glUseProgram(program);
        // Uniforms are set on the program in use, hence after glUseProgram. Unit 0 is the active
        // one by default, and nothing here selects another.
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        coverageOnly = glGetUniformLocation(program, "uCoverageOnly");

        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
        glEnableVertexAttribArray(0);
        // Each pointer call records the buffer bound at that moment. flush refills that same
        // buffer, so the layout is set up only once.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
        glEnableVertexAttribArray(1);
        // Normalised bytes arrive as 0 to 1. The colour 0x80FF0000 lies in memory as 00 00 FF 80,
        // is read as about (0, 0, 1, 0.5), and the shader's swizzle turns it into (1, 0, 0, 0.5).
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, colour)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));

        // Quads clockwise as seen on the screen are kept and the other winding culled, as on
        // the Windows device; WebGL would keep counter-clockwise ones by default.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Atlas cells are uploaded as one byte per texel with no padding between rows. Under the
        // default alignment of 4, a cell 13 texels wide would be read as if its rows were 16 bytes
        // apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Matches the 320 and 240 in the vertex shader: x = 0 maps to -1 and x = 640 to 1.
        glViewport(0, 0, 640, 480);
        return true;
    }

    // Draws the queued quads with the texture and kind they were queued under, then empties the
    // batch. Blending is decided here and not in addQuad, so whatever changes `blending` must
    // flush first.
    void flush() {
        if (batch.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glUniform1i(coverageOnly, batchIsText ? 1 : 0);
        // Text always blends, as its coverage is in the alpha; sprites do so only once
        // applyRenderStates has run.
        if (batchIsText || blending) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        const auto& vertices = batch.vertices();
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        batch.clear();
    }

    // Queues a quad, first drawing the batch if the quad cannot join it. The limit is tested
    // before adding, so a batch holds at most 8192 triangles: 4096 quads, or 24576 vertices.
    void addQuad(GLuint texture, const SpriteQuad& quad, bool isText) {
        if (texture != batchTexture || isText != batchIsText ||
            batch.triangleCount() >= kMaxBatchTriangles) {
            flush();
            batchTexture = texture;
            batchIsText = isText;
        }
        batch.add(quad);
    }

    // Copies the glyph cells written since the last copy into the selected size's texture.
    GLuint syncAtlas() {
        const std::size_t index = text.fontIndex();
        const AtlasImage& image = text.image();
        if (atlasTextures[index] == 0) {
            atlasTextures[index] = newTexture();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, image.width(), image.height(), 0, GL_ALPHA,
                         GL_UNSIGNED_BYTE, image.data());
            // The full upload already contains the pending cells; taking them here keeps the next
            // call from copying them again.
            text.takeWrittenCells();
            return atlasTextures[index];
        }
        const std::vector<AtlasRect> cells = text.takeWrittenCells();
        if (cells.empty()) return atlasTextures[index];
        glBindTexture(GL_TEXTURE_2D, atlasTextures[index]);
        for (const AtlasRect& cell : cells) {
            if (cell.width <= 0 || cell.height <= 0) continue;
            // Each cell is gathered into a tight block because WebGL 1 has no setting for a source
            // row length, so it cannot read a cell out of the wider atlas image.
            cellTexels.resize(static_cast<std::size_t>(cell.width) *
                              static_cast<std::size_t>(cell.height));
            for (std::int32_t y = 0; y < cell.height; ++y) {
                for (std::int32_t x = 0; x < cell.width; ++x) {
                    cellTexels[static_cast<std::size_t>(y * cell.width + x)] =
                        image.at(cell.x + x, cell.y + y);
                }
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, cell.x, cell.y, cell.width, cell.height, GL_ALPHA,
                            GL_UNSIGNED_BYTE, cellTexels.data());
        }
        return atlasTextures[index];
    }
};

// Leaves the device not ready(), without throwing, when the context or the program cannot be made.
WebGlDevice::WebGlDevice(const char* canvasSelector, const BakedGlyphs& glyphs)
    : state_(std::make_unique<State>(glyphs)) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    state_->context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (state_->context <= 0) return;
    emscripten_webgl_make_context_current(state_->context);
    // A program that failed to link still has an id; zeroing it is what makes ready() false.
    if (!state_->buildProgram()) state_->program = 0;
}

WebGlDevice::~WebGlDevice() {
    if (state_->context > 0) emscripten_webgl_destroy_context(state_->context);
}

bool WebGlDevice::ready() const { return state_->context > 0 && state_->program != 0; }

void WebGlDevice::clear(std::uint32_t flags, std::uint32_t colour) {
    if (!ready()) return;
    // Quads queued earlier belong before the clear in drawing order; left in the batch, they would
    // appear on top of it.
    state_->flush();
    if ((flags & 1u) == 0) return;  // there is no depth buffer: nothing tests depth here
    const auto channel = [colour](int shift) {
        return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
    };
    // Alpha in `colour` is ignored. 0x00FF8000 clears to about (1.0, 0.5, 0.0).
    glClearColor(channel(16), channel(8), channel(0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void WebGlDevice::applyRenderStates() {
    // Sprites queued so far must be drawn under the old blend mode, which flush reads only when it
    // draws.
    state_->flush();
    state_->blending = true;
}

// No flush is needed: each size has its own atlas texture, so addQuad separates text of different
// sizes.
void WebGlDevice::selectFont(std::int32_t size) { state_->text.selectFont(size); }

void WebGlDevice::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                             const Texture* texture, std::uint32_t colour) {
    // A null texture or one of another class gives null here, and nothing is drawn.
    const auto* loaded = dynamic_cast<const WebTexture*>(texture);
    if (!loaded || loaded->id() == 0 || !ready()) return;
    // The quad is not passed through onPixelCentres: OpenGL pixel centres already lie at half
    // coordinates, which puts them on texel centres.
    state_->addQuad(loaded->id(),
                    spriteQuad(x, y, source, loaded->width(), loaded->height(), colour), false);
}

void WebGlDevice::drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) {
    State& s = *state_;
    if (!text || !ready()) return;
    s.glyphQuads.clear();
    // The layout is handed a flush so that quads still queued can be drawn from the atlas texture
    // as it stands, before syncAtlas changes it.
    s.text.layout(std::string_view(text), x, y, s.glyphQuads, [&s] { s.flush(); });
    // Comes after the layout, so that cells written during it are on the device before the quads
    // showing them are drawn.
    const GLuint atlas = s.syncAtlas();
    const auto width = static_cast<float>(s.text.image().width());
    const auto height = static_cast<float>(s.text.image().height());
    for (const GlyphQuad& glyph : s.glyphQuads) {
        s.addQuad(atlas, glyphSpriteQuad(glyph, width, height, colour), true);
    }
}

void WebGlDevice::present() {
    // The browser shows the canvas when the callback returns; only the drawing is finished here.
    state_->flush();
}

// Never answers null: a failure gives a texture with id 0, so callers can pass the result to
// drawSprite unchecked. The filter is ignored, as newTexture always sets nearest sampling.
std::unique_ptr<Texture> WebGlDevice::load(const char* path, std::int32_t /*filter*/) {
    const auto failed = [] { return std::make_unique<WebTexture>(0, 1, 1); };
    if (!path || !ready()) return failed();
    std::string file(path);
    // Turns Windows separators into the ones used here: data\title.dds is opened as
    // data/title.dds.
    std::replace(file.begin(), file.end(), '\\', '/');
    std::ifstream in(file, std::ios::binary);
    if (!in) return failed();
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto image = readDds(bytes);
    if (!image) return failed();
    std::vector<std::uint8_t> rgba(image->pixels.size() * 4);
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
        const std::uint32_t p = image->pixels[i];
        // Reorders each ARGB value into the byte order GL_RGBA expects: 0x80112233 becomes 11 22
        // 33 80.
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    state_->flush();
    const GLuint id = newTexture();
    const auto width = static_cast<GLsizei>(image->width);
    const auto height = static_cast<GLsizei>(image->height);
    // Fills the texture newTexture left bound. GL copies the data during the call, so `rgba` may
    // be freed on return.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return std::make_unique<WebTexture>(id, width, height);
}
