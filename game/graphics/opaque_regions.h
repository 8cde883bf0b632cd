// Which texels of a texture show anything: for a sprite's source rectangle, the smallest part
// holding every texel whose alpha is not zero. Drawn with alpha blending, the rest of the
// rectangle leaves the screen as it was, so a sprite quad need only cover that part; the
// software renderers that Wine falls back on spend their time per covered pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "services.h"
#include "texture_layout.h"

class OpaqueRegions {
public:
    OpaqueRegions() = default;
    // `texels`: A8R8G8B8, row by row, `size.width * size.height` of them.
    OpaqueRegions(const std::vector<std::uint32_t>& texels, TextureSize size);

    // The part of `source` holding its non-transparent texels, in texel coordinates; an empty
    // rectangle (right == left) at `source`'s corner when every texel is transparent. A
    // rectangle that is reversed, empty or reaches outside the texture comes back as it is.
    SourceRect opaquePart(const SourceRect& source);

private:
    struct RectKey {
        std::int32_t left, top, right, bottom;
        bool operator==(const RectKey&) const = default;
    };
    struct RectHash {
        std::size_t operator()(const RectKey& key) const;
    };

    SourceRect measure(const SourceRect& source) const;

    TextureSize size_{};
    std::vector<bool> opaque_;  // one flag per texel
    std::unordered_map<RectKey, SourceRect, RectHash> known_;
};

// A sprite drawn at (x, y) from `source`, cut down to its opaque part: where that part goes on
// the screen and which texels it shows, one texel per pixel as before. Nothing when the
// sprite shows nothing at all.
struct PlacedSprite {
    std::int32_t x;
    std::int32_t y;
    SourceRect source;
};
std::optional<PlacedSprite> opaqueSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                                         OpaqueRegions& regions);
