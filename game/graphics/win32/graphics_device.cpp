/*
 * Draws sprites and text through one batch of quads. drawSprite and drawText only gather; the
 * batch goes to the device when texture or kind changes, when it is full, when text layout asks,
 * and before a clear, a render-state change, a present or the end of the scene. State owns the
 * Direct3D objects and is also the platform through which DeviceLifecycle creates, resets and
 * presents. It mirrors the device's blending and stage set-up, so code that changes either must
 * keep the mirror in step. Without a device the drawing calls return at once.
 */
#include "graphics_device.h"

#include <d3d8.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "d3d8_library.h"
#include "device_lifecycle.h"
#include "device_texture.h"
#include "display_refresh.h"
#include "opaque_regions.h"
#include "sprite_quad.h"
#include "text_renderer.h"
#include "text_rules.h"

namespace {

constexpr UINT kSdkVersion = 220;  // Direct3D 8.1
// Quads gathered before a draw call is forced, well inside every device's primitive limit.
constexpr std::uint32_t kMaxBatchTriangles = 2 * 4096;

// Alpha blending as the device has it. Text always blends by its glyphs' coverage, whatever
// the preset, as a font object's own drawing does; sprites use the device's states.
struct BlendStates {
    DWORD enabled;
    DWORD source;
    DWORD destination;

    bool operator==(const BlendStates&) const = default;
};
constexpr BlendStates kDeviceDefaultBlend{FALSE, D3DBLEND_ONE, D3DBLEND_ZERO};
constexpr BlendStates kAlphaBlend{TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};

template <typename T>
void release(T*& object) {
    // The pointer is cleared too, so a second call does nothing.
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

struct GraphicsDevice::State final : DevicePlatform {
    std::int32_t fontSize = 16;
    std::int32_t windowsFamily = 2;
    HWND window = nullptr;
    // Unloaded only when State is destroyed, after ~GraphicsDevice has released the device and the
    // Direct3D object, whose code lives in the DLL.
    D3d8Library library;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    // Kept after creation because reset() hands the same parameters to the device again.
    D3DPRESENT_PARAMETERS presentParams{};
    std::array<HFONT, kFontSizes.size()> gdiFonts{};
    DeviceLifecycle lifecycle{*this};

    TextRenderer text;
    std::vector<GlyphQuad> glyphQuads;
    QuadBatch batch;
    IDirect3DTexture8* batchTexture = nullptr;
    bool batchIsText = false;
    BlendStates blend = kDeviceDefaultBlend;  // what the device has now
    bool spriteStagesSet = false;             // the sprite vertex format and stage states

    // --- DevicePlatform -----------------------------------------------------------------

    bool createDirect3D() override {
        direct3D = library.createDirect3D(kSdkVersion);
        return direct3D != nullptr;
    }

    std::int32_t currentRefreshRate() override {
        return ::currentRefreshRate(windowsFamily, window);
    }

    bool displayAcceptsRefreshRate(std::int32_t hertz) override {
        return ::displayAcceptsRefreshRate(hertz);
    }

    void switchRefreshRate(std::int32_t hertz) override { ::switchRefreshRate(hertz); }

    bool createDevice(const PresentChoice& choice, const DeviceRequest& request) override {
        // Without a window (the shell could not create one) there is nothing to present to.
        if (window == nullptr) return false;
        // Cleared on each call, so nothing from an earlier attempt carries over.
        std::memset(&presentParams, 0, sizeof(presentParams));
        D3DPRESENT_PARAMETERS& pp = presentParams;
        pp.Windowed = choice.windowed ? TRUE : FALSE;
        pp.FullScreen_RefreshRateInHz = choice.refreshRateHz;
        switch (choice.format) {
            // Direct3D 8 does not convert colours when it presents in a window, so a windowed back
            // buffer has to use the desktop's own format.
            case BackBufferFormat::Desktop: {
                D3DDISPLAYMODE mode{};
                direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
                pp.BackBufferFormat = mode.Format;
                break;
            }
            case BackBufferFormat::X8R8G8B8: pp.BackBufferFormat = D3DFMT_X8R8G8B8; break;
            case BackBufferFormat::R5G6B5: pp.BackBufferFormat = D3DFMT_R5G6B5; break;
        }
        // The copy effect keeps the back buffer's contents after a present, which the discard
        // effect does not promise; it permits exactly one back buffer.
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.MultiSampleType = D3DMULTISAMPLE_NONE;
        pp.BackBufferCount = 1;
        pp.BackBufferWidth = choice.width;
        pp.BackBufferHeight = choice.height;
        pp.hDeviceWindow = window;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        const D3DDEVTYPE type =
            request.type == DeviceType::Reference ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
        const DWORD behaviour = request.processing == VertexProcessing::Hardware
                                    ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                    : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, type, window, behaviour, &pp,
                                          &device))) {
            // passesCreationCheck and the drawing calls take a non-null pointer as a usable
            // device, so a failed attempt must leave null.
            device = nullptr;
            return false;
        }
        return true;
    }

    // Everything drawn here needs the device to make managed A8R8G8B8 textures.
    bool passesCreationCheck() override {
        if (!device) return false;
        // The probe takes the same path as images and atlases, so it tests creation and locking
        // together; only the outcome matters and the texture is dropped at once.
        IDirect3DTexture8* probe = createFilledTexture(device, {1, 1}, nullptr);
        if (!probe) return false;
        probe->Release();
        return true;
    }

    void createFonts() override {
        // Handles are stored in the order of kFontSizes, so the index from chooseFont finds them.
        // A positive height asks GDI for the height of the whole cell, not of the characters
        // alone.
        for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
            gdiFonts[i] = CreateFontA(kFontSizes[i], 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                      SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS UI Gothic");
        }
        text.attach(device);
    }

    bool present() override {
        return SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr));
    }

    bool reset() override {
        if (FAILED(device->Reset(&presentParams))) return false;
        // A reset puts render states back to their defaults. If the mirror still said alpha
        // blending, setBlendStates would skip calls the device needs again; the stages are sent
        // again by the next flush. Managed textures survive and need no reloading.
        blend = kDeviceDefaultBlend;
        spriteStagesSet = false;
        return true;
    }

    void applyRenderStatePreset() override {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // All three are sent without comparing and then recorded, so device and mirror agree
        // whatever was set before.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, kAlphaBlend.enabled);
        device->SetRenderState(D3DRS_SRCBLEND, kAlphaBlend.source);
        device->SetRenderState(D3DRS_DESTBLEND, kAlphaBlend.destination);
        blend = kAlphaBlend;
    }

    // --- drawing ------------------------------------------------------------------------

    // Changes only what differs from the device's current blending.
    void setBlendStates(const BlendStates& wanted) {
        // From the defaults to alpha blending takes three calls; once the preset is in force, a
        // text run takes none.
        if (wanted.enabled != blend.enabled)
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, wanted.enabled);
        if (wanted.source != blend.source) device->SetRenderState(D3DRS_SRCBLEND, wanted.source);
        if (wanted.destination != blend.destination) {
            device->SetRenderState(D3DRS_DESTBLEND, wanted.destination);
        }
        blend = wanted;
    }

    // Draws the gathered quads with their texture, the sprite vertex format and the
    // texture-stage set-up: texel x diffuse in colour and alpha, sampled unfiltered.
    void flush() {
        // The first addQuad also arrives here, because batchTexture starts as null and differs
        // from the real texture; there is nothing to draw yet.
        if (batch.empty()) return;
        device->SetTexture(0, batchTexture);
        if (!spriteStagesSet) setSpriteStages();
        // Text overrides the blending for its own draw call only. Putting it back keeps `blend` at
        // what sprites are to use, which drawSprite tests.
        const BlendStates previous = blend;
        if (batchIsText) setBlendStates(kAlphaBlend);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, batch.triangleCount(), batch.vertices().data(),
                                sizeof(SpriteVertex));
        setBlendStates(previous);
        // DrawPrimitiveUP is finished with the caller's vertices when it returns, so they can be
        // dropped here.
        batch.clear();
    }

    // Nothing else changes these, so they are set once, and again after a reset.
    void setSpriteStages() {
        // In Direct3D 8 this call also accepts a vertex format code, which selects the
        // fixed-function pipeline instead of a shader.
        device->SetVertexShader(kSpriteVertexFormat);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_NONE);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_NONE);
        spriteStagesSet = true;
    }

    // Quads of one texture in a row share a draw call; a change of texture draws the run.
    void addQuad(IDirect3DTexture8* texture, const SpriteQuad& quad, bool isText) {
        // The flush must come before the two assignments, since it draws the old run with the old
        // texture and kind. The limit is tested before adding: with two triangles to a quad, a run
        // ends at 8192 triangles, or 4096 quads.
        if (texture != batchTexture || isText != batchIsText ||
            batch.triangleCount() >= kMaxBatchTriangles) {
            flush();
            batchTexture = texture;
            batchIsText = isText;
        }
        // Direct3D 8 has its pixel centres at whole coordinates. Without this shift the unfiltered
        // samples would fall on the borders between texels.
        batch.add(onPixelCentres(quad));
    }
};

GraphicsDevice::GraphicsDevice() : state_(std::make_unique<State>()) {
    state_->windowsFamily = windowsFamily();
}

GraphicsDevice::~GraphicsDevice() {
    State& s = *state_;
    // The GDI surface lets go of the fonts, which then go first.
    s.text.releaseSurface();
    for (HFONT& font : s.gdiFonts) {
        if (font) DeleteObject(font);
        font = nullptr;
    }
    s.lifecycle.restoreRefreshRate();
    // The atlases go before the device that made them, and the device before its Direct3D object.
    // The text renderer's own destructor runs later and finds nothing left to release.
    s.text.releaseAtlases();
    release(s.device);
    release(s.direct3D);
}

std::int32_t GraphicsDevice::initialize(HWND window, DisplaySettings settings) {
    State& s = *state_;
    // Stored first, because the lifecycle calls back into createDevice and currentRefreshRate,
    // which read it.
    s.window = window;
    const std::int32_t code = s.lifecycle.initialize(settings);
    // Selecting a font may create its atlas on the device, so it waits until initialisation has
    // succeeded.
    if (code == 0) selectFont(16);
    return code;
}

void GraphicsDevice::beginScene() {
    if (state_->device) state_->device->BeginScene();
}

void GraphicsDevice::clear(std::uint32_t flags, std::uint32_t colour) {
    State& s = *state_;
    if (!s.device) return;
    // Gathered quads belong to the picture before the clear; drawn later they would appear on top
    // of it.
    s.flush();
    s.device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

void GraphicsDevice::applyRenderStates() {
    State& s = *state_;
    if (!s.device) return;
    // Sprites gathered so far were added under the old blending and must be drawn before it
    // changes.
    s.flush();
    s.lifecycle.applyRenderStates();
}

void GraphicsDevice::selectFont(std::int32_t size) {
    State& s = *state_;
    // No flush is needed here: gathered glyphs keep their atlas in batchTexture, and the first
    // glyph from another atlas draws them. The size recorded is the chosen one, not the one asked
    // for.
    const FontChoice choice = chooseFont(size);
    s.text.selectFont(choice, s.gdiFonts[choice.index]);
    s.fontSize = choice.size;
}

std::int32_t GraphicsDevice::fontSize() const { return state_->fontSize; }

std::uint64_t GraphicsDevice::rasterisedGlyphs() const { return state_->text.rasterisedGlyphs(); }

void GraphicsDevice::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                const Texture* texture, std::uint32_t colour) {
    // A null pointer or a texture of another class gives null here and draws nothing, as does an
    // image that failed to load.
    const auto* loaded = dynamic_cast<const DeviceTexture*>(texture);
    State& s = *state_;
    if (!loaded || !loaded->deviceTexture() || !s.device) return;
    PlacedSprite drawn{x, y, source};
    // With blending off, transparent texels overwrite the picture too, so the whole rectangle has
    // to be drawn; trimming it would change the result.
    if (s.blend == kAlphaBlend) {
        // Transparent texels blend to what is already there: only the opaque part is drawn.
        const auto placed = opaqueSprite(x, y, source, loaded->opaqueRegions());
        if (!placed) return;
        drawn = *placed;
    }
    s.addQuad(loaded->deviceTexture(),
              spriteQuad(drawn.x, drawn.y, drawn.source, loaded->width(), loaded->height(), colour),
              false);
}

void GraphicsDevice::drawText(std::int32_t x, std::int32_t y, const char* text,
                              std::uint32_t colour) {
    State& s = *state_;
    if (!text || !s.device) return;
    // The vector is reused between calls, since clearing it keeps its memory.
    s.glyphQuads.clear();
    // Glyphs gathered by earlier calls still point at atlas cells. The callback gives the layout a
    // way to draw them before such cells change.
    s.text.layout(std::string_view(text), x, y, s.glyphQuads, [&s] { s.flush(); });
    IDirect3DTexture8* atlas = s.text.atlasTexture();
    const float width = s.text.atlasWidth();
    const float height = s.text.atlasHeight();
    for (const GlyphQuad& glyph : s.glyphQuads) {
        s.addQuad(atlas, glyphSpriteQuad(glyph, width, height, colour), true);
    }
}

void GraphicsDevice::present() {
    State& s = *state_;
    if (!s.device) return;
    // This comes before the lifecycle presents, so no gathered quad is left waiting across a
    // reset.
    s.flush();
    s.lifecycle.present();
}

void GraphicsDevice::endScene() {
    State& s = *state_;
    if (!s.device) return;
    // Draw calls must lie between BeginScene and EndScene, so the last run goes out before the
    // scene closes.
    s.flush();
    s.device->EndScene();
}

std::unique_ptr<Texture> GraphicsDevice::load(const char* path, std::int32_t /*filter*/) {
    // Images are always copied unscaled and unfiltered, whatever the filter asks.
    return loadDeviceTexture(state_->device, path);
}
