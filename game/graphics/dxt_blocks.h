// Decoding of one 4x4 block of the DXT1, DXT3 and DXT5 compressed formats into A8R8G8B8.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using DxtTexels = std::array<std::uint32_t, 16>;  // row by row, four per row

// DXT1: 8 bytes. Colour 0 <= colour 1 selects the three-colour mode with transparent black.
DxtTexels decodeDxt1Block(std::span<const std::uint8_t, 8> block);
// DXT3: 16 bytes, explicit 4-bit alpha then a four-colour block.
DxtTexels decodeDxt3Block(std::span<const std::uint8_t, 16> block);
// DXT5: 16 bytes, interpolated alpha then a four-colour block.
DxtTexels decodeDxt5Block(std::span<const std::uint8_t, 16> block);
