/*
 * Lays out a single-image icon file in one pass, front to back. All sizes are computed before the
 * first byte is written, because the headers state them ahead of the data. The pixels are then
 * walked twice, once for their palette indices and once for the transparency mask.
 */
#include "icon_writer.h"

#include <stdexcept>

namespace datagen {

Bytes encodeIcon(const Picture& picture, const Palette& palette) {
    // BMP rows must fill whole 4-byte units. A width of 32 needs 32 colour bytes and 4 mask bytes,
    // so multiples of 32 need no padding in either.
    if (picture.width > 256 || picture.height > 256 || picture.width % 32 != 0)
        throw std::invalid_argument("icon width must be a multiple of 32, at most 256");
    const int width = picture.width;
    const int height = picture.height;
    const std::uint32_t colourRowBytes = static_cast<std::uint32_t>(width);    // width % 4 == 0
    const std::uint32_t maskRowBytes = static_cast<std::uint32_t>(width / 8);  // width % 32 == 0
    const std::uint32_t pixelBytes =
        (colourRowBytes + maskRowBytes) * static_cast<std::uint32_t>(height);
    // Header, colour table and pixels: a 32 by 32 icon takes 40 + 1024 + (32 + 4) * 32 = 2216
    // bytes.
    const std::uint32_t imageBytes = 40 + 256 * 4 + pixelBytes;

    Bytes out;
    // Icon directory: reserved, type 1 (icon), one image.
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    // Its entry: size (0 means 256), colour count 0 for 256 colours, planes, bits, bytes, offset.
    putU8(out, static_cast<unsigned>(width % 256));
    putU8(out, static_cast<unsigned>(height % 256));
    putU8(out, 0);
    putU8(out, 0);
    putU16(out, 1);
    putU16(out, 8);
    putU32(out, imageBytes);
    // The image data follows directly after the 6-byte directory and its one 16-byte entry.
    putU32(out, 6 + 16);
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height * 2));
    putU16(out, 1);
    putU16(out, 8);
    putU32(out, 0);  // BI_RGB
    putU32(out, pixelBytes);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 256);
    putU32(out, 0);
    // Colour table, blue-green-red-reserved.
    for (std::size_t i = 0; i < 256; ++i) {
        // Always writes 256 entries, as the header promises; a missing entry becomes 0, which
        // counts as transparent and so turns black.
        const std::uint32_t argb = i < palette.entries().size() ? palette.entries()[i].argb : 0;
        const bool opaque = (argb >> 24) != 0;
        putU8(out, opaque ? (argb & 0xFF) : 0);
        putU8(out, opaque ? ((argb >> 8) & 0xFF) : 0);
        putU8(out, opaque ? ((argb >> 16) & 0xFF) : 0);
        putU8(out, 0);
    }
    // Looks the index up unchecked, so each pixel must name an existing palette entry.
    const auto transparent = [&](int x, int y) {
        return (palette.entries()[picture.at(x, y)].argb >> 24) == 0;
    };
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) putU8(out, picture.at(x, y));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; x += 8) {
            unsigned bits = 0;
            // The leftmost pixel takes the highest bit: if only the first of eight is transparent,
            // the byte is 0x80.
            for (int bit = 0; bit < 8; ++bit)
                if (transparent(x + bit, y)) bits |= 0x80u >> bit;
            putU8(out, bits);
        }
    }
    return out;
}

}  // namespace datagen
