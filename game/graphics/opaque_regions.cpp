/*
 * Turns a texture's alpha into one flag per texel, then answers rectangle queries by scanning
 * those flags and remembering the result. opaqueSprite builds on this: it trims a sprite's source
 * and shifts its screen position by the same amount, so the visible texels land where they would
 * have.
 */
#include "opaque_regions.h"

#include <algorithm>
#include <cstdint>

#include "ink_box.h"

namespace {

// Sprites use a handful of rectangles; past this many, answers are measured each time.
constexpr std::size_t kMaxKnownRects = 4096;

bool hasAlpha(std::uint32_t texel) { return (texel >> 24) != 0; }

}  // namespace

OpaqueRegions::OpaqueRegions(const std::vector<std::uint32_t>& texels, TextureSize size)
    : size_(size), opaque_(std::size_t{size.width} * size.height) {
    const std::size_t count = std::min(opaque_.size(), texels.size());
    for (std::size_t i = 0; i < count; ++i) opaque_[i] = hasAlpha(texels[i]);
    // A zero size makes the bounds test in opaquePart fail for every rectangle, so nothing is
    // trimmed on incomplete data.
    if (count < opaque_.size()) size_ = {};  // texels missing: answer every rectangle as given
}

std::size_t OpaqueRegions::RectHash::operator()(const RectKey& key) const {
    std::size_t hash = 0;
    for (const std::int32_t value : {key.left, key.top, key.right, key.bottom}) {
        hash = hash * 1000003u ^ static_cast<std::uint32_t>(value);
    }
    return hash;
}

SourceRect OpaqueRegions::opaquePart(const SourceRect& source) {
    const bool inside = source.left >= 0 && source.top >= 0 && source.left < source.right &&
                        source.top < source.bottom &&
                        static_cast<std::int64_t>(source.right) <= size_.width &&
                        static_cast<std::int64_t>(source.bottom) <= size_.height;
    // measure indexes the flags without checks of its own, so only rectangles wholly within the
    // texture may reach it.
    if (!inside) return source;
    const RectKey key{source.left, source.top, source.right, source.bottom};
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    const SourceRect part = measure(source);
    if (known_.size() < kMaxKnownRects) known_.emplace(key, part);
    return part;
}

SourceRect OpaqueRegions::measure(const SourceRect& source) const {
    InkBox box;
    for (std::int32_t y = source.top; y < source.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * size_.width;
        for (std::int32_t x = source.left; x < source.right; ++x) {
            if (opaque_[row + static_cast<std::size_t>(x)])
                box.add(x - source.left, y - source.top);
        }
    }
    const AtlasRect part = box.within({source.left, source.top, 0, 0});
    return {part.x, part.y, part.x + part.width, part.y + part.height};
}

std::optional<PlacedSprite> opaqueSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                         OpaqueRegions& regions) {
    const SourceRect part = regions.opaquePart(source);
    // Equality, not `>=`, is tested because a reversed rectangle comes back untouched and must
    // still be drawn.
    if (part.left == part.right || part.top == part.bottom) return std::nullopt;
    // With x = 100, source.left = 32 and part.left = 35 the part goes to 103. The sum is 64-bit
    // since it can pass the 32-bit range, in which case the sprite is left untrimmed.
    const std::int64_t placedX = std::int64_t{x} + part.left - source.left;
    const std::int64_t placedY = std::int64_t{y} + part.top - source.top;
    if (placedX > INT32_MAX || placedY > INT32_MAX) return PlacedSprite{x, y, source};
    return PlacedSprite{static_cast<std::int32_t>(placedX), static_cast<std::int32_t>(placedY),
                        part};
}
