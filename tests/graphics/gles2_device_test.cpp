// The GLES 2 device over a recorded table of GLES 2 calls: how its quads become draw calls, where
// loaded images go in its one texture, and when it refuses to draw, without any GLES library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "dds_builder.h"
#include "gles2_device.h"
#include "temp_dir.h"

namespace {

// What the device asked of the library; one recorder at a time, since the table holds plain
// functions.
struct Recorded {
    gles2::Int maxTextureSize = 4096;
    gles2::Int compileStatus = 1;
    bool blending = false;
    std::vector<bool> drawsBlended;        // each draw call, by the blending it ran under
    std::vector<gles2::Sizei> drawCounts;  // its vertex count
    std::vector<std::pair<gles2::Int, gles2::Int>> imagePlaces;  // texSubImage2D of images
};
Recorded* recorded = nullptr;

template <typename Result, typename... Arguments>
void ignoreCalls(Result (*&entry)(Arguments...)) {
    entry = [](Arguments...) -> Result { return Result{}; };
}

gles2::Api recordingApi() {
    gles2::Api api{};
#define GLES2_IGNORE(entry, function) ignoreCalls(api.entry);
    GLES2_FUNCTIONS(GLES2_IGNORE)
#undef GLES2_IGNORE
    api.createShader = [](gles2::Enum) -> gles2::Uint { return 7; };
    api.createProgram = []() -> gles2::Uint { return 9; };
    api.getShaderiv = [](gles2::Uint, gles2::Enum, gles2::Int* value) {
        *value = recorded->compileStatus;
    };
    api.getProgramiv = [](gles2::Uint, gles2::Enum, gles2::Int* value) { *value = 1; };
    api.getIntegerv = [](gles2::Enum, gles2::Int* value) { *value = recorded->maxTextureSize; };
    api.enable = [](gles2::Enum what) {
        if (what == gles2::kBlend) recorded->blending = true;
    };
    api.disable = [](gles2::Enum what) {
        if (what == gles2::kBlend) recorded->blending = false;
    };
    api.drawArrays = [](gles2::Enum, gles2::Int, gles2::Sizei count) {
        recorded->drawsBlended.push_back(recorded->blending);
        recorded->drawCounts.push_back(count);
    };
    api.texSubImage2D = [](gles2::Enum, gles2::Int, gles2::Int x, gles2::Int y, gles2::Sizei,
                           gles2::Sizei, gles2::Enum, gles2::Enum,
                           const void*) { recorded->imagePlaces.emplace_back(x, y); };
    return api;
}

class Gles2DeviceTest : public testing::Test {
protected:
    Gles2DeviceTest() { recorded = &calls; }
    ~Gles2DeviceTest() override { recorded = nullptr; }

    // An opaque image of `width` x `height` written as a DDS file and loaded by the device.
    std::unique_ptr<Texture> image(Gles2Device& device, std::uint32_t width, std::uint32_t height) {
        const DdsFormat argb{kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        const std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4, 0xFF);
        const auto bytes = ddsFile(width, height, argb, pixels);
        const std::string name = "image" + std::to_string(++images) + ".dds";
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return device.load(folder.file(name).c_str(), 1);
    }

    Recorded calls;
    gles2::Api api = recordingApi();
    BakedGlyphs glyphs;
    TempDir folder;
    int images = 0;
};

TEST_F(Gles2DeviceTest, QuadsOfOneBlendingAreOneDrawCallAndAChangeOfBlendingStartsAnother) {
    Gles2Device device(api, glyphs);
    ASSERT_TRUE(device.ready());
    const auto sprite = image(device, 32, 32);
    const SourceRect whole{0, 0, 32, 32};
    // The title: sprites before the render states are applied are drawn opaque.
    device.clear(1, 0);
    for (int i = 0; i < 3; ++i) device.drawSprite(10 * i, 0, whole, sprite.get(), 0xFFFFFFFFu);
    device.applyRenderStates();
    for (int i = 0; i < 5; ++i) device.drawSprite(10 * i, 40, whole, sprite.get(), 0x80FFFFFFu);
    device.present();
    EXPECT_EQ(calls.drawsBlended, (std::vector<bool>{false, true}));
    EXPECT_EQ(calls.drawCounts, (std::vector<gles2::Sizei>{3 * 6, 5 * 6}));

    // A frame of play, everything blended: one draw call.
    calls.drawsBlended.clear();
    calls.drawCounts.clear();
    device.clear(1, 0);
    for (int i = 0; i < 40; ++i) device.drawSprite(i, i, whole, sprite.get(), 0xFFFFFFFFu);
    device.present();
    EXPECT_EQ(calls.drawsBlended, (std::vector<bool>{true}));
    EXPECT_EQ(calls.drawCounts, (std::vector<gles2::Sizei>{40 * 6}));
}

TEST_F(Gles2DeviceTest, ImagesArePlacedInRowsInTheTexturesBottomHalfUntilItIsFull) {
    Gles2Device device(api, glyphs);
    ASSERT_TRUE(device.ready());
    const auto first = image(device, 1500, 300);
    const auto beside = image(device, 548, 200);
    const auto below = image(device, 100, 100);  // no room left in the first row
    const auto tooTall = image(device, 2048, 800);
    EXPECT_EQ(calls.imagePlaces,
              (std::vector<std::pair<gles2::Int, gles2::Int>>{{0, 1024}, {1500, 1024}, {0, 1324}}));
    // An image that found no place draws nothing.
    device.drawSprite(0, 0, {0, 0, 10, 10}, tooTall.get(), 0xFFFFFFFFu);
    device.present();
    EXPECT_TRUE(calls.drawCounts.empty());
}

TEST_F(Gles2DeviceTest, ADeviceWithoutItsShadersOrItsTextureSizeDrawsNothing) {
    struct Case {
        const char* what;
        gles2::Int compileStatus;
        gles2::Int maxTextureSize;
    };
    for (const Case& c : {Case{"shaders that do not compile", 0, 4096},
                          Case{"textures smaller than the shared one", 1, 1024}}) {
        SCOPED_TRACE(c.what);
        calls = Recorded{};
        calls.compileStatus = c.compileStatus;
        calls.maxTextureSize = c.maxTextureSize;
        Gles2Device device(api, glyphs);
        EXPECT_FALSE(device.ready());
        const auto sprite = image(device, 8, 8);
        device.drawSprite(0, 0, {0, 0, 8, 8}, sprite.get(), 0xFFFFFFFFu);
        device.present();
        EXPECT_TRUE(calls.drawCounts.empty());
        EXPECT_TRUE(calls.imagePlaces.empty());
    }
}

}  // namespace
