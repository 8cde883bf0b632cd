#include "graphics_device.h"

#include <d3d8.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "d3d8_library.h"
#include "device_texture.h"
#include "display_refresh.h"
#include "sprite_quad.h"
#include "text_renderer.h"
#include "text_rules.h"

namespace {

constexpr UINT kSdkVersion = 220;  // Direct3D 8.1
constexpr std::int32_t kRefreshHertz = 60;
// Quads gathered before a draw call is forced, well inside every device's primitive limit.
constexpr std::uint32_t kMaxBatchTriangles = 2 * 4096;

struct DeviceChoice {
    D3DDEVTYPE type;
    DWORD behaviour;
};

// Device type and vertex processing by the hardTL setting; nothing outside 0 to 2.
bool chooseDevice(std::int32_t hardTL, DeviceChoice& choice) {
    switch (hardTL) {
    case 0: choice = {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING}; return true;
    case 1: choice = {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING}; return true;
    case 2: choice = {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}; return true;
    default: return false;
    }
}

template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

struct GraphicsDevice::State {
    std::int32_t fontSize = 16;
    std::int32_t windowsFamily = 2;
    HWND window = nullptr;
    D3d8Library library;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS presentParams{};
    std::array<HFONT, kFontSizes.size()> gdiFonts{};
    DisplaySettings settings{};
    bool refreshSwitched = false;  // the 60 Hz switch is in effect and must be undone
    bool presetApplied = false;    // applyRenderStates ran; a reset brings the preset back

    TextRenderer text;
    std::vector<GlyphQuad> glyphQuads;
    QuadBatch batch;
    IDirect3DTexture8* batchTexture = nullptr;

    void undoRefreshSwitch() {
        if (!refreshSwitched) return;
        restoreRefreshRate(settings.refreshRate);
        refreshSwitched = false;
    }

    // Draws the gathered quads with their texture, the sprite vertex format and the
    // texture-stage set-up: texel x diffuse in colour and alpha, sampled unfiltered.
    void flush() {
        if (batch.empty()) return;
        if (device) {
            device->SetTexture(0, batchTexture);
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
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, batch.triangleCount(),
                                    batch.vertices().data(), sizeof(SpriteVertex));
        }
        batch.clear();
    }

    // Quads of one texture in a row share a draw call; a change of texture draws the run.
    void addQuad(IDirect3DTexture8* texture, const SpriteQuad& quad) {
        if (texture != batchTexture || batch.triangleCount() >= kMaxBatchTriangles) {
            flush();
            batchTexture = texture;
        }
        batch.add(onPixelCentres(quad));
    }

    void applyPreset() {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // The stand-in for the sprite object's creation: the device must exist and make a
    // managed A8R8G8B8 texture, which everything drawn here needs.
    bool creationCheck() {
        if (!device) return false;
        IDirect3DTexture8* probe = createFilledTexture(device, {1, 1}, nullptr);
        if (!probe) return false;
        probe->Release();
        return true;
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
    s.undoRefreshSwitch();
    s.text.releaseAtlases();
    release(s.device);
    release(s.direct3D);
}

std::int32_t GraphicsDevice::initialize(HWND window, DisplaySettings settings) {
    State& s = *state_;
    s.window = window;
    s.settings = settings;
    s.direct3D = s.library.createDirect3D(kSdkVersion);
    if (!s.direct3D) return 1;
    std::memset(&s.presentParams, 0, sizeof(s.presentParams));

    const bool fullScreen = s.settings.fullScreen != 0;
    if (fullScreen && s.settings.vsyncWait != 0) {
        s.settings.refreshRate = currentRefreshRate(s.windowsFamily, window);
        if (!displayAcceptsRefreshRate(kRefreshHertz)) return 4;
        switchRefreshRate(kRefreshHertz);
        s.refreshSwitched = true;
    }

    D3DDISPLAYMODE mode{};
    s.direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS& pp = s.presentParams;
    if (fullScreen) {
        pp.FullScreen_RefreshRateInHz = 0;  // the adapter's default rate
        pp.BackBufferFormat = s.settings.bit != 0 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
        pp.Windowed = FALSE;
    } else {
        pp.Windowed = TRUE;
        pp.BackBufferFormat = mode.Format;
    }
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.BackBufferCount = 1;
    pp.BackBufferWidth = static_cast<UINT>(s.settings.width);
    pp.BackBufferHeight = static_cast<UINT>(s.settings.height);
    pp.hDeviceWindow = window;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;

    DeviceChoice choice{};
    if (chooseDevice(s.settings.hardTL, choice) &&
        FAILED(s.direct3D->CreateDevice(D3DADAPTER_DEFAULT, choice.type, window,
                                        choice.behaviour, &pp, &s.device))) {
        s.device = nullptr;
        s.undoRefreshSwitch();
        return 2;
    }
    if (!s.creationCheck()) {
        s.undoRefreshSwitch();
        return 3;
    }

    for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
        s.gdiFonts[i] = CreateFontA(kFontSizes[i], 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                    SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS UI Gothic");
    }
    s.text.attach(s.device);
    selectFont(16);
    return 0;
}

void GraphicsDevice::beginScene() {
    if (state_->device) state_->device->BeginScene();
}

void GraphicsDevice::clear(std::uint32_t flags, std::uint32_t colour) {
    State& s = *state_;
    if (!s.device) return;
    s.flush();
    s.device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

void GraphicsDevice::applyRenderStates() {
    State& s = *state_;
    if (!s.device) return;
    s.flush();
    s.applyPreset();
    s.presetApplied = true;
}

void GraphicsDevice::setBlend(std::uint32_t source, std::uint32_t destination) {
    State& s = *state_;
    if (!s.device) return;
    s.flush();
    s.device->SetRenderState(D3DRS_SRCBLEND, source);
    s.device->SetRenderState(D3DRS_DESTBLEND, destination);
}

void GraphicsDevice::selectFont(std::int32_t size) {
    State& s = *state_;
    const FontChoice choice = chooseFont(size);
    s.text.selectFont(choice, s.gdiFonts[choice.index]);
    s.fontSize = choice.size;
}

std::int32_t GraphicsDevice::fontSize() const { return state_->fontSize; }

std::uint64_t GraphicsDevice::rasterisedGlyphs() const { return state_->text.rasterisedGlyphs(); }

void GraphicsDevice::drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                const Texture* texture, std::uint32_t colour) {
    const auto* loaded = dynamic_cast<const DeviceTexture*>(texture);
    if (!loaded || !loaded->deviceTexture() || !state_->device) return;
    state_->addQuad(loaded->deviceTexture(),
                    spriteQuad(x, y, source, loaded->width(), loaded->height(), colour));
}

void GraphicsDevice::drawText(std::int32_t x, std::int32_t y, const char* text,
                              std::uint32_t colour) {
    State& s = *state_;
    if (!text || !s.device) return;
    s.glyphQuads.clear();
    s.text.layout(std::string_view(text), x, y, s.glyphQuads, [&s] { s.flush(); });
    IDirect3DTexture8* atlas = s.text.atlasTexture();
    const float width = s.text.atlasWidth();
    const float height = s.text.atlasHeight();
    for (const GlyphQuad& glyph : s.glyphQuads) {
        const SourceRect source{glyph.source.x, glyph.source.y, glyph.source.x + glyph.source.width,
                                glyph.source.y + glyph.source.height};
        s.addQuad(atlas, spriteQuad(glyph.screen.left, glyph.screen.top, source, width, height, colour));
    }
}

void GraphicsDevice::present() {
    State& s = *state_;
    if (!s.device) return;
    s.flush();
    if (FAILED(s.device->Present(nullptr, nullptr, nullptr, nullptr))) {
        // One reset per failed present; a lost device is retried at the next frame's present.
        // The reset returns every state to its default, so the preset comes back at once.
        if (SUCCEEDED(s.device->Reset(&s.presentParams)) && s.presetApplied) s.applyPreset();
    }
}

void GraphicsDevice::endScene() {
    State& s = *state_;
    if (!s.device) return;
    s.flush();
    s.device->EndScene();
}

std::unique_ptr<Texture> GraphicsDevice::load(const char* path, std::int32_t /*filter*/) {
    // Images are always copied unscaled and unfiltered, whatever the filter asks.
    return loadDeviceTexture(state_->device, path);
}
