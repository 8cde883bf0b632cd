// Files that are not DDS images this reader understands are refused without reading past
// their end or allocating for sizes they do not hold.
#include <gtest/gtest.h>

#include <string>

#include "dds_builder.h"
#include "dds_reader.h"

namespace {

// Four bytes per pixel, with an alpha channel declared by both flag and mask. A 2 x 2 image in
// this layout therefore needs 16 data bytes, which is why 15 bytes below count as one short.
const DdsFormat kArgb{kDdsRgb | kDdsAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// Takes the file by value, so patching one field leaves the caller's valid file intact for the
// next case. The offset counts from the magic: 0 is the magic, 4 the header size and 76 the pixel
// format size. All four bytes from the offset on must already exist, since nothing here grows the
// vector.
std::vector<std::uint8_t> withLe32(std::vector<std::uint8_t> file, std::size_t offset,
                                   std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

// 128 bytes of magic and header plus 2 * 2 * 4 bytes of pixels, 144 in all, with no spare byte at
// the end.
std::vector<std::uint8_t> validFile() {
    return ddsFile(2, 2, kArgb, std::vector<std::uint8_t>(16, 0x7F));
}

struct HostileCase {
    std::string name;
    std::vector<std::uint8_t> file;
};

// The short cases sit close to the exact need: 3 x 3 at 24 bits takes 27 bytes and gets 26, while
// 5 x 5 in DXT5 rounds up to 2 x 2 blocks of 16 bytes, 64, and gets 63. The first cut keeps 127 of
// the 128 header bytes.
std::vector<HostileCase> hostileCases() {
    const std::vector<std::uint8_t> valid = validFile();
    return {
        {"empty", {}},
        {"header cut short", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 127)},
        {"wrong magic", withLe32(valid, 0, 0x20534444 + 1)},
        {"wrong header size", withLe32(valid, 4, 123)},
        {"wrong pixel format size", withLe32(valid, 76, 24)},
        {"zero width", ddsFile(0, 2, kArgb, std::vector<std::uint8_t>(16))},
        {"zero height", ddsFile(2, 0, kArgb, std::vector<std::uint8_t>(16))},
        {"absurd width", ddsFile(0xFFFFFFFFu, 1, kArgb, std::vector<std::uint8_t>(16))},
        {"absurd height with no data", ddsFile(1, kMaxDdsDimension + 1, kArgb, {})},
        {"largest sides with one pixel of data",
         ddsFile(kMaxDdsDimension, kMaxDdsDimension, kArgb, std::vector<std::uint8_t>(4))},
        {"pixels one byte short", ddsFile(2, 2, kArgb, std::vector<std::uint8_t>(15))},
        {"24-bit pixels one byte short",
         ddsFile(3, 3, {kDdsRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, std::vector<std::uint8_t>(26))},
        {"DXT1 block one byte short",
         ddsFile(4, 4, compressedFormat("DXT1"), std::vector<std::uint8_t>(7))},
        {"DXT3 second block missing",
         ddsFile(8, 4, compressedFormat("DXT3"), std::vector<std::uint8_t>(16))},
        {"DXT5 one byte short",
         ddsFile(5, 5, compressedFormat("DXT5"), std::vector<std::uint8_t>(63))},
        {"huge DXT1 with one block",
         ddsFile(kMaxDdsDimension, kMaxDdsDimension, compressedFormat("DXT1"),
                 std::vector<std::uint8_t>(8))},
        {"unknown four-character code",
         ddsFile(4, 4, compressedFormat("ATI2"), std::vector<std::uint8_t>(16))},
        {"8 bits per pixel",
         ddsFile(2, 2, {kDdsRgb, 0, 8, 0xE0, 0x1C, 0x03, 0}, std::vector<std::uint8_t>(4))},
        {"12 bits per pixel",
         ddsFile(2, 2, {kDdsRgb, 0, 12, 0xF00, 0xF0, 0xF, 0}, std::vector<std::uint8_t>(8))},
        {"no bits per pixel",
         ddsFile(2, 2, {kDdsRgb, 0, 0, 0, 0, 0, 0}, std::vector<std::uint8_t>(16))},
        {"neither RGB nor compressed",
         ddsFile(2, 2, {0x20000, 0, 8, 0xFF, 0, 0, 0}, std::vector<std::uint8_t>(4))},
    };
}

TEST(DdsReaderHostile, RefusesEveryMalformedFile) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readDds(c.file).has_value());
    }
}

TEST(DdsReaderHostile, EveryTruncationOfAValidFileIsRefused) {
    // A copy of exactly the shorter length, so a read past its end would leave the buffer.
    const std::vector<std::uint8_t> formats[] = {
        validFile(),
        ddsFile(5, 6, compressedFormat("DXT5"), std::vector<std::uint8_t>(64, 0xA5)),
        ddsFile(3, 2, {kDdsRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
                std::vector<std::uint8_t>(18, 1)),
    };
    for (const auto& file : formats) {
        // The whole file must be accepted first; otherwise the refusals below could come from a
        // bad header instead of the missing bytes.
        ASSERT_TRUE(readDds(file).has_value());
        // Starts at the empty file and stops one byte before the full length. Each file holds
        // exactly the data its size needs, so losing even the last byte must be refused.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const std::vector<std::uint8_t> cut(file.begin(),
                                                file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(readDds(cut).has_value()) << "length " << length;
        }
    }
}

}  // namespace
