/*
 * Encodes an image as PNG bytes in memory. encodePng writes the signature, then the header, pixel
 * and end chunks in that order, and putChunk frames each with its length and CRC. The pixel rows
 * first pass through storedZlib, so the CRC covers the wrapped stream while the Adler-32 inside it
 * covers the bare rows.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>

namespace datagen {

namespace {

// Works out the effect of each byte value bit by bit, low bit first, so that crc32 needs one
// lookup per byte.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    // The length counts the data alone, while the CRC covers the type and the data.
    putBE(out, data.size(), 4);
    Bytes typed;
    putText(typed, type);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBE(out, crc32(typed), 4);
}

// zlib stream of stored blocks of at most 65,535 bytes each.
Bytes storedZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t offset = 0;
    // Runs at least once, since even empty input needs a block marked last. 70,000 bytes give
    // blocks of 65,535 and 4,465.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        putU8(out, last ? 1 : 0);
        putU16(out, static_cast<unsigned>(length));
        putU16(out, static_cast<unsigned>(~length & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    putBE(out, adler32(raw), 4);
    return out;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const auto byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    // Reducing at each step keeps both sums below 65,521, so each fits 16 bits. Empty input gives
    // 1; the single byte 97 gives a = b = 98.
    std::uint32_t a = 1, b = 0;
    for (const auto byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

Bytes encodePng(const Image& image) {
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putBE(header, static_cast<std::uint32_t>(image.width), 4);
    putBE(header, static_cast<std::uint32_t>(image.height), 4);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    putChunk(out, "IHDR", header);
    Bytes raw;
    // A row takes 1 + 3 * width bytes, so a 2 x 2 image gives 14.
    for (int y = 0; y < image.height; ++y) {
        putU8(raw, 0);  // filter: none
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.at(x, y);
            putU8(raw, (c >> 16) & 0xFF);
            putU8(raw, (c >> 8) & 0xFF);
            putU8(raw, c & 0xFF);
        }
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace datagen
