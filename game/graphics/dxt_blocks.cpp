/*
 * Turns one compressed block into sixteen A8R8G8B8 texels. decodeColours builds a four-entry
 * palette from the two end points and picks an entry for each texel, which is the whole work for
 * DXT1. DXT3 and DXT5 run it on their last eight bytes in four-colour mode, then overwrite its
 * opaque alpha with values from the first eight.
 */
#include "dxt_blocks.h"

namespace {

std::uint32_t readLe16(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8);
}

std::uint32_t readLe32(std::span<const std::uint8_t> bytes) {
    return readLe16(bytes) | (readLe16(bytes.subspan(2)) << 16);
}

struct Rgb {
    std::uint32_t r, g, b;
};

Rgb expand565(std::uint32_t c) {
    const std::uint32_t r5 = (c >> 11) & 0x1F;
    const std::uint32_t g6 = (c >> 5) & 0x3F;
    const std::uint32_t b5 = c & 0x1F;
    // The top bits are repeated in the low ones so that full intensity stays full: r5 = 31 gives
    // 248 | 7 = 255, where a plain shift would stop at 248.
    return {(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2)};
}

std::uint32_t argb(std::uint32_t a, const Rgb& c) {
    return (a << 24) | (c.r << 16) | (c.g << 8) | c.b;
}

// The weighted mean rounds down: 255 and 0 with weights 2 and 1 give 510 / 3 = 170. The weights
// must not both be zero.
Rgb mix(const Rgb& p, std::uint32_t wp, const Rgb& q, std::uint32_t wq) {
    const std::uint32_t total = wp + wq;
    return {(p.r * wp + q.r * wq) / total, (p.g * wp + q.g * wq) / total,
            (p.b * wp + q.b * wq) / total};
}

// The colour half of every block: two 5:6:5 end points and 2-bit indices. `allowThreeColour`
// is true only for DXT1, where colour 0 <= colour 1 means three colours and transparent black.
// Alpha comes out as 0xFF except for that transparent entry.
DxtTexels decodeColours(std::span<const std::uint8_t> block, bool allowThreeColour) {
    const std::uint32_t c0 = readLe16(block);
    const std::uint32_t c1 = readLe16(block.subspan(2));
    const Rgb e0 = expand565(c0);
    const Rgb e1 = expand565(c1);
    std::array<std::uint32_t, 4> palette{};
    palette[0] = argb(0xFF, e0);
    palette[1] = argb(0xFF, e1);
    if (c0 > c1 || !allowThreeColour) {
        palette[2] = argb(0xFF, mix(e0, 2, e1, 1));
        palette[3] = argb(0xFF, mix(e0, 1, e1, 2));
    } else {
        palette[2] = argb(0xFF, mix(e0, 1, e1, 1));
        palette[3] = 0;
    }
    const std::uint32_t indices = readLe32(block.subspan(4));
    DxtTexels texels{};
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // Texel 0 has the lowest two bits; texel 5 has bits 10 and 11.
        texels[i] = palette[(indices >> (2 * i)) & 3];
    }
    return texels;
}

void replaceAlpha(DxtTexels& texels, std::size_t i, std::uint32_t alpha) {
    texels[i] = (texels[i] & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

DxtTexels decodeDxt1Block(std::span<const std::uint8_t, 8> block) {
    return decodeColours(block, true);
}

DxtTexels decodeDxt3Block(std::span<const std::uint8_t, 16> block) {
    DxtTexels texels = decodeColours(std::span<const std::uint8_t>(block).subspan(8), false);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // The low nibble comes first, so texel 3 is the high half of byte 1.
        const std::uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        // Times 17 stretches 0..15 to exactly 0..255.
        replaceAlpha(texels, i, nibble * 17);
    }
    return texels;
}

DxtTexels decodeDxt5Block(std::span<const std::uint8_t, 16> block) {
    DxtTexels texels = decodeColours(std::span<const std::uint8_t>(block).subspan(8), false);
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::array<std::uint32_t, 8> alphas{a0, a1};
    if (a0 > a1) {
        // With a0 = 210 and a1 = 0 the steps are 180, 150, 120, 90, 60 and 30.
        for (std::uint32_t k = 1; k <= 6; ++k) alphas[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        for (std::uint32_t k = 1; k <= 4; ++k) alphas[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 0xFF;
    }
    // Gathered into one 64-bit value because 3-bit indices cross byte borders: texel 5 has bits 15
    // to 17, split between block[3] and block[4].
    std::uint64_t indices = 0;
    for (std::size_t i = 0; i < 6; ++i)
        indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        replaceAlpha(texels, i, alphas[(indices >> (3 * i)) & 7]);
    }
    return texels;
}
