// The image encoders: check values of the PNG format, a PNG decoded by hand back to its
// pixels (also across several stored blocks), DDS texel order, the icon mask, painting and
// the contact sheet layout.
#include <gtest/gtest.h>

#include "dds_writer.h"
#include "file_bytes.h"
#include "icon_writer.h"
#include "image.h"
#include "png_writer.h"
#include "sprite_sheet.h"
#include "temp_dir.h"

namespace {

using datagen::Bytes;
using datagen::Image;

TEST(ImageWritersTest, ChecksumsMatchTheirPublishedCheckValues) {
    struct Case {
        std::string text;
        std::uint32_t crc, adler;
    };
    // The empty text shows the starting states: Adler-32 begins at 1, while the inversions at both
    // ends of CRC-32 cancel to 0.
    const Case cases[] = {
        {"", 0x00000000u, 0x00000001u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
    };
    for (const auto& c : cases) {
        const Bytes bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(datagen::crc32(bytes), c.crc) << c.text;
        EXPECT_EQ(datagen::adler32(bytes), c.adler) << c.text;
    }
}

// Reads our PNG back: chunk structure and CRCs, the header, and the stored zlib stream.
struct DecodedPng {
    std::uint32_t width = 0, height = 0;
    Bytes raw;  // filter byte + RGB per row
    int storedBlocks = 0;
};

// Walks the chunks, joins the IDAT data, then unpacks its stored blocks without an inflate
// library. Most checks are EXPECT, so decoding goes on after a mismatch, and the at() reads throw
// if the data runs out.
DecodedPng decodePng(const Bytes& png) {
    DecodedPng out;
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    Bytes zlib;
    std::size_t at = 8;
    std::vector<std::string> order;
    // Twelve bytes are the smallest chunk: length, type and CRC around empty data. Leftover bytes
    // end the loop and then fail the check that at equals the file size.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be(png, at, 4);
        // The CRC covers type and data but not the length field, so both are kept together.
        // Offsets into the data are therefore 4 higher, which puts the IHDR width at 4 and height
        // at 8.
        const Bytes typed(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        const std::string type(typed.begin(), typed.begin() + 4);
        order.push_back(type);
        EXPECT_EQ(be(png, at + 8 + length, 4), datagen::crc32(typed)) << type;
        if (type == "IHDR") {
            out.width = be(typed, 4, 4);
            out.height = be(typed, 8, 4);
            // Eight bits per channel, colour type 2 (RGB without alpha), then default compression
            // and filtering and no interlacing.
            EXPECT_EQ(Bytes(typed.begin() + 12, typed.end()), (Bytes{8, 2, 0, 0, 0}));
        }
        if (type == "IDAT") zlib.insert(zlib.end(), typed.begin() + 4, typed.end());
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // The two header bytes, read as one big-endian number, must divide by 31.
    EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0) << "zlib header check";
    std::size_t z = 2;
    // Bit 0 marks the final block and the next two bits give its type, 0 for stored. The loop
    // depends on the final flag to stop.
    for (bool last = false; !last;) {
        last = zlib.at(z) & 1;
        EXPECT_EQ(zlib.at(z) >> 1, 0) << "stored block";
        const std::uint32_t len = le(zlib, z + 1, 2);
        // The length is followed by its complement, both little-endian: 20 is stored as 0x0014 and
        // 0xFFEB.
        EXPECT_EQ(len ^ 0xFFFF, le(zlib, z + 3, 2));
        out.raw.insert(out.raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(z + 5),
                       zlib.begin() + static_cast<std::ptrdiff_t>(z + 5 + len));
        // Five bytes of block header, one for the flags and two for each length, precede the data.
        z += 5 + len;
        ++out.storedBlocks;
    }
    // The zlib trailer is big-endian, unlike the block lengths, and covers the unpacked bytes
    // across all blocks.
    EXPECT_EQ(be(zlib, z, 4), datagen::adler32(out.raw));
    EXPECT_EQ(z + 4, zlib.size());
    return out;
}

TEST(ImageWritersTest, PngDecodesBackToItsPixelsInOneOrManyStoredBlocks) {
    struct Case {
        int width, height, blocks;
    };
    // A stored block's 16-bit length stops at 65,535. The small image needs 2 * 10 = 20 bytes and
    // fits in one block; 72,120 bytes need a second.
    for (const Case c : {Case{3, 2, 1}, Case{200, 120, 2}}) {  // 120 rows of 601 bytes pass 65,535
        Image image(c.width, c.height);
        // Red follows x, green follows y and blue their sum, so swapped channels or exchanged axes
        // change the pixels.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 7 % 256) << 16 |
                                 static_cast<std::uint32_t>(y * 3 % 256) << 8 |
                                 static_cast<std::uint32_t>((x + y) % 256);
        const DecodedPng png = decodePng(datagen::encodePng(image));
        EXPECT_EQ(png.width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(png.height, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(png.storedBlocks, c.blocks);
        // Each row is one filter byte plus three bytes per pixel. This must hold before the loops
        // index raw directly.
        ASSERT_EQ(png.raw.size(), static_cast<std::size_t>(c.height * (1 + 3 * c.width)));
        for (int y = 0; y < c.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y * (1 + 3 * c.width));
            ASSERT_EQ(png.raw[row], 0) << "filter none";
            for (int x = 0; x < c.width; ++x) {
                const std::size_t p = row + 1 + static_cast<std::size_t>(3 * x);
                ASSERT_EQ((png.raw[p] << 16 | png.raw[p + 1] << 8 | png.raw[p + 2]),
                          static_cast<int>(image.at(x, y) & 0xFFFFFF))
                    << x << "," << y;
            }
        }
    }
}

TEST(ImageWritersTest, DdsStoresTexelsRowByRowAsLittleEndianArgb) {
    Image image(2, 2);
    // Four different bytes make the stored order visible: 0x11223344 must come out as 44 33 22 11.
    image.at(0, 0) = 0x11223344u;
    image.at(1, 0) = 0xFF0000FFu;
    image.at(0, 1) = 0x00000000u;
    image.at(1, 1) = 0x80FF8000u;
    const Bytes dds = datagen::encodeDds(image);
    // The magic word and header take 128 bytes, and four texels of four bytes follow.
    ASSERT_EQ(dds.size(), 128u + 16u);
    EXPECT_EQ(le(dds, 12, 4), 2u);
    EXPECT_EQ(le(dds, 16, 4), 2u);
    EXPECT_EQ(Bytes(dds.begin() + 128, dds.end()),
              (Bytes{0x44, 0x33, 0x22, 0x11, 0xFF, 0x00, 0x00, 0xFF, 0, 0, 0, 0, 0x00, 0x80, 0xFF,
                     0x80}));
}

// Indices follow the order of the lines: clear 0, red 1, green 2. The palette is loaded before dir
// goes out of scope.
datagen::Palette threeColours() {
    TempDir dir;
    dir.write("p.txt", "# test\n. clear clear\nr red #FF0000\ng green #00ff00\n");
    return datagen::Palette::load(dir.file("p.txt"));
}

TEST(ImageWritersTest, IconMasksExactlyTheClearPixelsAndStoresRowsBottomUp) {
    const auto palette = threeColours();
    datagen::Picture picture{32, 32, std::vector<std::uint8_t>(32 * 32, 1)};
    picture.indices[0] = 0;            // top-left clear
    // Picture rows run from the top, so row 31 is the bottom one.
    picture.indices[31 * 32 + 5] = 2;  // bottom row, x 5, green
    const Bytes ico = datagen::encodeIcon(picture, palette);
    // The icon directory and its entry take 22 bytes and the bitmap header 40. Then come 256
    // colours of four bytes and 32 * 32 one-byte pixels, putting the mask at 2110.
    const std::size_t table = 22 + 40, colours = table + 1024, mask = colours + 1024;
    // Entries are stored blue, green, red, zero, so a little-endian read gives 0x00RRGGBB. Index 1
    // starts four bytes into the table.
    EXPECT_EQ(le(ico, table + 4, 4), 0xFF0000u);
    EXPECT_EQ(le(ico, table + 8, 4), 0x00FF00u);
    EXPECT_EQ(le(ico, table + 12, 4), 0u) << "unused entries are black";
    EXPECT_EQ(ico[colours + 5], 2) << "first stored row is the bottom one";
    EXPECT_EQ(ico[colours + 31 * 32], 0);
    // A mask row is 32 bits, or 4 bytes, with the leftmost pixel in the highest bit. A set bit
    // marks a clear pixel.
    EXPECT_EQ(ico[mask + 31 * 4], 0x80) << "top row, first pixel, is the last mask row's first bit";
    for (std::size_t i = 0; i < 31 * 4; ++i) EXPECT_EQ(ico[mask + i], 0) << i;
}

TEST(ImageWritersTest, PaintScalesAndLeavesClearPixelsAlone) {
    const auto palette = threeColours();
    datagen::Picture picture{2, 1, {1, 0}};
    Image image(5, 3);
    image.at(3, 1) = 0xFF123456u;
    // From (1, 1) at scale 2 the red pixel covers x 1 to 2 and the clear one x 3 to 4, both on y 1
    // to 2, which just fits the 5 by 3 image.
    datagen::paint(image, picture, palette, 1, 1, 2);
    EXPECT_EQ(image.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(image.at(2, 2), 0xFFFF0000u);
    EXPECT_EQ(image.at(3, 1), 0xFF123456u) << "clear pixel leaves what was there";
    EXPECT_EQ(image.at(0, 0), 0u);
    // One step further would need x 5 and y 3, both outside the image.
    EXPECT_THROW(datagen::paint(image, picture, palette, 2, 2, 2), std::out_of_range);
}

TEST(ImageWritersTest, ContactSheetShowsEachKindAsALineOfItsFramesOnBlackWithAFullGauge) {
    Image sheet(128, 128);
    // In the sheet kinds run across and frames down; the contact sheet turns this round.
    sheet.at(2 * 32 + 3, 1 * 32 + 4) = 0xFFABCDEFu;  // hazard, frame 1, texel (3, 4)
    Image gauge(8, 8);
    gauge.at(0, 0) = 0xFF00FF00u;
    const int scale = 4, gap = 16, cell = 128;
    const Image contact = datagen::buildContactSheet(sheet, gauge, scale);
    // Kind 2 selects the line and frame 1 the place in it: left is 16 + 144 + 12 = 172 and top is
    // 16 + 288 + 16 = 320.
    const int left = gap + 1 * (cell + gap) + 3 * scale, top = gap + 2 * (cell + gap) + 4 * scale;
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) EXPECT_EQ(contact.at(left + dx, top + dy), 0xFFABCDEFu);
    // The neighbouring texel was never painted, so the black ground shows through, opaque.
    EXPECT_EQ(contact.at(left - 1, top), 0xFF000000u);
    // The gauge stands below the four lines of kinds, at 16 + 4 * 144 = 592.
    const int gaugeTop = gap + 4 * (cell + gap);
    for (int unit = 0; unit < 24; ++unit)
        EXPECT_EQ(contact.at(gap + unit * 8 * scale, gaugeTop), 0xFF00FF00u) << unit;
    // A full gauge is 24 units of 32 pixels, so the place of a 25th, x 784, must still be
    // background.
    EXPECT_EQ(contact.at(gap + 24 * 8 * scale, gaugeTop), 0xFF000000u);
}

}  // namespace
