// The DDS reader on any bytes: an image it accepts has a size within its limits and exactly
// one pixel per cell (every one is read here, so a short buffer would be reported).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "dds_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<DdsImage> image = readDds(std::span<const std::uint8_t>(data, size));
    if (!image) return 0;
    FUZZ_CHECK(image->width >= 1 && image->width <= kMaxDdsDimension);
    FUZZ_CHECK(image->height >= 1 && image->height <= kMaxDdsDimension);
    FUZZ_CHECK(image->pixels.size() == std::size_t{image->width} * image->height);
    std::uint32_t mix = 0;
    for (std::uint32_t y = 0; y < image->height; ++y) {
        for (std::uint32_t x = 0; x < image->width; ++x) mix ^= image->at(x, y);
    }
    volatile std::uint32_t sink = mix;
    (void)sink;
    return 0;
}
