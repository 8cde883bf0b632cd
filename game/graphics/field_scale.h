// Where the 640 x 480 field goes in a window of any size: scaled by the largest whole multiple
// that fits (at least 1), centred, the rest left black. Whole multiples keep every field pixel
// the same square of window pixels, so the picture stays as sharp as the reference.
#pragma once

#include <cstdint>

#include "screen.h"  // kFieldWidth, kFieldHeight

struct FieldPlacement {
    std::int32_t left;    // from the window's left edge; negative when the window is narrower
    std::int32_t top;     // from the window's top edge
    std::int32_t width;   // 640 times the scale
    std::int32_t height;  // 480 times the scale

    bool operator==(const FieldPlacement&) const = default;
};

FieldPlacement placeField(std::int32_t windowWidth, std::int32_t windowHeight);
