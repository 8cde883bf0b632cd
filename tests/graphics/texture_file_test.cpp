// A texture's file is weighed by its header before anything large is read or decoded: sizes
// beyond the device's limits or our cap are a failed load that allocates nothing of the
// claimed size, and a load that runs out of memory fails without an exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dds_builder.h"
#include "largest_allocation.h"
#include "temp_dir.h"
#include "texture_file.h"

namespace {

const DdsFormat kArgb{kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

std::vector<std::uint8_t> argbFile(std::uint32_t width, std::uint32_t height,
                                   std::uint8_t value = 0x7F) {
    return ddsFile(width, height, kArgb,
                   std::vector<std::uint8_t>(std::size_t{width} * height * 4, value));
}

// A device of 2048 texels a side that takes any shape.
const TextureRules kLargeDevice{false, false, 2048, 2048};

TEST(TextureFile, SizesTheDeviceOrTheCapRefuseAreFailedLoadsThatAllocateNothingOfTheirSize) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> file;
        TextureRules rules;
    };
    // Each file carries every byte of its image, so only the size check can refuse it early.
    const Case cases[] = {
        {"wider than the device", argbFile(512, 2), {false, false, 256, 256}},
        {"taller than the device once rounded to a power of two",
         argbFile(2, 300),
         {true, false, 512, 256}},
        {"a thin image a square-only device would make huge",
         ddsFile(kMaxDdsDimension, 4, compressedFormat("DXT1"),
                 std::vector<std::uint8_t>(kMaxDdsDimension / 4 * 8, 0)),
         {false, true, 65536, 65536}},
        {"beyond the cap on a device that claims no limit",
         ddsFile(kMaxDdsDimension, kMaxDdsDimension / 2, compressedFormat("DXT1"),
                 std::vector<std::uint8_t>(std::size_t{kMaxDdsDimension} * kMaxDdsDimension / 2 / 2,
                                           0)),
         {false, false, 65536, 65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWatchingAllocations();
        const auto image = textureImageFromDds(c.file, c.rules);
        const std::size_t largest = stopWatchingAllocations();
        EXPECT_FALSE(image);
        EXPECT_LT(largest, 4096u);
    }
    // The watch works: an accepted file allocates at least its texels.
    startWatchingAllocations();
    const auto image = textureImageFromDds(argbFile(64, 64), kLargeDevice);
    const std::size_t largest = stopWatchingAllocations();
    ASSERT_TRUE(image);
    EXPECT_GE(largest, 64u * 64u * 4u);
}

TEST(TextureFile, AcceptedImagesArePlacedInTheTextureTheDeviceDemands) {
    const auto image = textureImageFromDds(argbFile(3, 5, 0xFF), {true, true, 256, 256});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size, (TextureSize{8, 8}));
    ASSERT_EQ(image->texels.size(), 64u);
    EXPECT_EQ(image->texels[0], 0xFFFFFFFFu);
    EXPECT_EQ(image->texels[7], 0u) << "outside the image: transparent black";
    // The largest texture the cap allows is taken.
    EXPECT_TRUE(acceptedTextureSize(ddsFile(4096, 4096, compressedFormat("DXT1"), {}),
                                    {false, false, 4096, 4096}));
    EXPECT_FALSE(acceptedTextureSize(ddsFile(4096, 4097, compressedFormat("DXT1"), {}),
                                     {false, false, 8192, 8192}));
}

TEST(TextureFile, RunningOutOfMemoryIsAFailedLoadNotAnException) {
    // 200x200 pixels (160 000 bytes decoded, 160 128 in the file) placed in a 256x256 texture
    // (262 144 bytes) on a device that wants powers of two.
    const std::vector<std::uint8_t> file = argbFile(200, 200);
    const TextureRules powerOfTwo{true, false, 2048, 2048};
    TempDir dir;
    dir.write("big.dds", std::string(file.begin(), file.end()));
    const std::string path = dir.file("big.dds");
    struct Case {
        std::string what;
        std::size_t limit;
    };
    const Case cases[] = {
        {"even the stream's buffer", 1024},
        {"the file's bytes and the decoded pixels", 150'000},
        {"only the placed texels", 200'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationsRefusedAbove refusal(c.limit);
        EXPECT_FALSE(textureImageFromDds(file, powerOfTwo));
        EXPECT_FALSE(readTextureFile(path.c_str(), powerOfTwo));
    }
    EXPECT_TRUE(readTextureFile(path.c_str(), powerOfTwo)) << "and loads once memory is there";
}

TEST(TextureFile, FilesAreReadNoFurtherThanTheImageAndRefusedByTheirHeader) {
    TempDir dir;
    // A small image followed by a long tail (as mipmap levels would be): the tail is not read.
    std::vector<std::uint8_t> tailed = argbFile(16, 16);
    tailed.resize(tailed.size() + 4'000'000, 0xAB);
    dir.write("tailed.dds", std::string(tailed.begin(), tailed.end()));
    // A header that claims the largest image over a few bytes of data.
    const std::vector<std::uint8_t> claims =
        ddsFile(kMaxDdsDimension, kMaxDdsDimension, kArgb, {1, 2, 3, 4});
    dir.write("claims.dds", std::string(claims.begin(), claims.end()));
    const std::vector<std::uint8_t> cut = argbFile(16, 16);
    dir.write("cut.dds", std::string(cut.begin(), cut.end() - 1));
    dir.write("short.dds", "DDS ");

    startWatchingAllocations();
    const auto loaded = readTextureFile(dir.file("tailed.dds").c_str(), kLargeDevice);
    const std::size_t largest = stopWatchingAllocations();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size, (TextureSize{16, 16}));
    EXPECT_LT(largest, 100'000u);

    const TextureRules unlimited{false, false, 65536, 65536};
    for (const char* name : {"claims.dds", "cut.dds", "short.dds", "missing.dds"}) {
        SCOPED_TRACE(name);
        startWatchingAllocations();
        EXPECT_FALSE(readTextureFile(dir.file(name).c_str(), unlimited));
        EXPECT_LT(stopWatchingAllocations(), 100'000u);
    }
    EXPECT_FALSE(readTextureFile(nullptr, unlimited));
}

}  // namespace
