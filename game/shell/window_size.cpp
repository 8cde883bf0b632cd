#include "window_size.h"

WindowSize outerWindowSize(const DisplaySettings& settings, const WindowFrameMetrics& frame) {
    if (settings.fullScreen != 0) {
        return {settings.width, settings.height};
    }
    return {settings.width + 2 * frame.dialogFrameWidth,
            settings.height + 2 * frame.dialogFrameHeight + frame.captionHeight};
}
