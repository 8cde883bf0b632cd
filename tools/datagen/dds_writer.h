// DirectDraw Surface file of one uncompressed 32-bit image with alpha (A8R8G8B8): the
// "DDS " magic, the 124-byte header with its pixel format, then the texels row by row,
// each stored as the little-endian 32-bit value 0xAARRGGBB. No mip levels are stored.
#pragma once

#include "byte_buffer.h"
#include "image.h"

namespace datagen {

Bytes encodeDds(const Image& image);

}  // namespace datagen
