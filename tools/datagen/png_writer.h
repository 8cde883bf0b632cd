// A minimal PNG encoder for looking at pictures: 8-bit RGB, no filtering, the image data
// in zlib "stored" blocks (no compression), with the CRC-32 and Adler-32 checks the format
// requires. Alpha is dropped: callers paint onto an opaque background first.
#pragma once

#include <cstdint>
#include <span>

#include "byte_buffer.h"
#include "image.h"

namespace datagen {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

Bytes encodePng(const Image& image);

}  // namespace datagen
