// The outer size of the game window: in a window, the configured size plus the frame and the
// caption, so that the client area is exactly the configured size; in full screen, the
// configured size itself.
#pragma once

#include <cstdint>

#include "display_settings.h"

// The system's frame measures (SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYCAPTION on Windows).
struct WindowFrameMetrics {
    std::int32_t dialogFrameWidth;
    std::int32_t dialogFrameHeight;
    std::int32_t captionHeight;
};

struct WindowSize {
    std::int32_t width;
    std::int32_t height;

    bool operator==(const WindowSize&) const = default;
};

WindowSize outerWindowSize(const DisplaySettings& settings, const WindowFrameMetrics& frame);
