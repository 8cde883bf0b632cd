// The play field, its cells, the colours and fonts the scenes use, and the frame bracket in
// which every scene that draws does its drawing.
#pragma once

#include <cstdint>

#include "services.h"

inline constexpr std::int32_t kFieldWidth = 640;
inline constexpr std::int32_t kFieldHeight = 480;
inline constexpr std::int32_t kCell = 32;  // world objects and the player are 32x32 cells

inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;  // draws a sprite unchanged
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
inline constexpr std::int32_t kSmallFont = 16;
inline constexpr std::int32_t kLargeFont = 64;

// Opens a frame's drawing on a black picture: target and depth cleared.
inline void openFrame(GraphicsService& graphics) {
    constexpr std::uint32_t kClearTargetAndDepth = 3;
    graphics.beginScene();
    graphics.clear(kClearTargetAndDepth, kOpaqueBlack);
}

// Shows what was drawn, then closes the frame's drawing.
inline void closeFrame(GraphicsService& graphics) {
    graphics.present();
    graphics.endScene();
}
