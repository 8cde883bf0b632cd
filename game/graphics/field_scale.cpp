/*
 * The smaller of the two whole-number fits decides the scale: 1920 x 1080 gives min(3, 2) = 2, so
 * 1280 x 960 at (320, 60).
 */
#include "field_scale.h"

#include <algorithm>

FieldPlacement placeField(std::int32_t windowWidth, std::int32_t windowHeight) {
    const std::int32_t scale =
        std::max<std::int32_t>(1, std::min(windowWidth / kFieldWidth, windowHeight / kFieldHeight));
    const std::int32_t width = kFieldWidth * scale;
    const std::int32_t height = kFieldHeight * scale;
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}
