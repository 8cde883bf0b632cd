#include "window_size.h"

#include <gtest/gtest.h>

#include "configuration.h"

namespace {

TEST(OuterWindowSize, AWindowGetsFrameAndCaptionAroundTheClientAreaAndFullScreenNone) {
    struct Case {
        const char* what;
        std::int32_t fullScreen;
        std::int32_t width;
        std::int32_t height;
        WindowFrameMetrics frame;
        WindowSize expected;
    };
    const Case cases[] = {
        {"window 640x480", 0, 640, 480, {3, 3, 19}, {646, 505}},
        {"window 800x600", 0, 800, 600, {3, 3, 19}, {806, 625}},
        {"window, uneven frame", 0, 640, 480, {2, 4, 22}, {644, 510}},
        {"window, no frame metrics", 0, 320, 240, {0, 0, 0}, {320, 240}},
        {"full screen ignores the frame", 1, 640, 480, {3, 3, 19}, {640, 480}},
        {"any non-zero value is full screen", -7, 1024, 768, {3, 3, 19}, {1024, 768}},
    };
    for (const Case& c : cases) {
        DisplaySettings settings = defaultDisplaySettings();
        settings.fullScreen = c.fullScreen;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(outerWindowSize(settings, c.frame), c.expected) << c.what;
    }
}

}  // namespace
