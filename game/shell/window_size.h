// The outer size of the game window: in a window, the configured size plus the frame and the
// caption, so that the client area is exactly the configured size; in full screen, the
// configured size itself. The sum is worked out in 64 bits: a configured size near 2^31 gives
// an outer size no window can have, and then there is no size at all, so the window is not
// created and start-up fails as it does for any window that cannot be created.
#pragma once

#include <cstdint>
#include <optional>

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

std::optional<WindowSize> outerWindowSize(const DisplaySettings& settings,
                                          const WindowFrameMetrics& frame);
