/*
 * Works out each side in 64 bits, then narrows it through asWindowSide, which gives nothing when
 * the sum does not fit.
 */
#include "window_size.h"

#include <limits>

namespace {

std::optional<std::int32_t> asWindowSide(std::int64_t side) {
    if (side < std::numeric_limits<std::int32_t>::min() ||
        side > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(side);
}

}  // namespace

std::optional<WindowSize> outerWindowSize(const DisplaySettings& settings,
                                          const WindowFrameMetrics& frame) {
    if (settings.fullScreen != 0) {
        return WindowSize{settings.width, settings.height};
    }
    // For 640 by 480 with frames of 3 and a caption of 19, the result is 646 by 505. A width of
    // 2147483647 with that frame gives no size.
    const auto width =
        asWindowSide(std::int64_t{settings.width} + 2 * std::int64_t{frame.dialogFrameWidth});
    const auto height =
        asWindowSide(std::int64_t{settings.height} + 2 * std::int64_t{frame.dialogFrameHeight} +
                     std::int64_t{frame.captionHeight});
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}
