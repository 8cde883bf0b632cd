#include "dds_writer.h"

namespace datagen {

namespace {

// Header flags: the caps, height, width, pixel format and pitch fields are valid.
constexpr std::uint32_t kFlagsCaps = 0x1, kFlagsHeight = 0x2, kFlagsWidth = 0x4, kFlagsPitch = 0x8,
                        kFlagsPixelFormat = 0x1000;
// Pixel format flags: uncompressed RGB with an alpha mask.
constexpr std::uint32_t kPixelAlpha = 0x1, kPixelRgb = 0x40;
constexpr std::uint32_t kCapsTexture = 0x1000;

}  // namespace

Bytes encodeDds(const Image& image) {
    Bytes out;
    putText(out, "DDS ");
    putU32(out, 124);
    putU32(out, kFlagsCaps | kFlagsHeight | kFlagsWidth | kFlagsPitch | kFlagsPixelFormat);
    putU32(out, static_cast<std::uint32_t>(image.height));
    putU32(out, static_cast<std::uint32_t>(image.width));
    putU32(out, static_cast<std::uint32_t>(image.width * 4));  // bytes per row
    putU32(out, 0);                                            // depth
    putU32(out, 0);                                            // mip levels: the top one only
    for (int i = 0; i < 11; ++i) putU32(out, 0);
    putU32(out, 32);  // pixel format size
    putU32(out, kPixelRgb | kPixelAlpha);
    putU32(out, 0);   // no four-character code
    putU32(out, 32);  // bits per pixel
    putU32(out, 0x00FF0000);
    putU32(out, 0x0000FF00);
    putU32(out, 0x000000FF);
    putU32(out, 0xFF000000);
    putU32(out, kCapsTexture);
    for (int i = 0; i < 4; ++i) putU32(out, 0);  // caps 2 to 4, reserved
    for (const std::uint32_t texel : image.argb) putU32(out, texel);
    return out;
}

}  // namespace datagen
