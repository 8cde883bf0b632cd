// The smallest box around the marked texels of a region: what a quad drawn with alpha
// blending must cover, since a texel of no coverage blends to the destination unchanged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "glyph_cache.h"

class InkBox {
public:
    // Marks the texel at (x, y), relative to the region's top-left corner.
    void add(std::int32_t x, std::int32_t y) {
        left_ = std::min(left_, x);
        top_ = std::min(top_, y);
        right_ = std::max(right_, x + 1);
        bottom_ = std::max(bottom_, y + 1);
    }

    bool empty() const { return right_ <= left_; }

    // The box in the coordinates of the region placed at `region`'s corner; a box of no
    // size at that corner when nothing was marked.
    AtlasRect within(const AtlasRect& region) const {
        if (empty()) return {region.x, region.y, 0, 0};
        return {region.x + left_, region.y + top_, right_ - left_, bottom_ - top_};
    }

private:
    std::int32_t left_ = std::numeric_limits<std::int32_t>::max();
    std::int32_t top_ = std::numeric_limits<std::int32_t>::max();
    std::int32_t right_ = std::numeric_limits<std::int32_t>::min();
    std::int32_t bottom_ = std::numeric_limits<std::int32_t>::min();
};
