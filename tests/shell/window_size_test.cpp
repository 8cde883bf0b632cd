/*
 * Checks the outer size computed for a window from its client size, the frame metrics and the
 * full-screen setting. A window grows by the frame on both sides and by the caption in height;
 * full screen keeps the configured size. Where a sum leaves the 32-bit range, the result is an
 * empty optional instead of a wrapped number.
 */
#include "window_size.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "configuration.h"

namespace {

TEST(OuterWindowSize, AWindowGetsFrameAndCaptionAroundTheClientAreaAndFullScreenNone) {
    struct Case {
        const char* what;
        std::int32_t fullScreen;
        std::int32_t width;
        std::int32_t height;
        WindowFrameMetrics frame;
        std::optional<WindowSize> expected;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The metrics are the frame's width, its height and the caption's height. With {3, 3, 19},
    // 640x480 gives 640 + 2*3 = 646 and 480 + 2*3 + 19 = 505. One side out of range is enough to
    // leave no size.
    const Case cases[] = {
        {"window 640x480", 0, 640, 480, {3, 3, 19}, WindowSize{646, 505}},
        {"window 800x600", 0, 800, 600, {3, 3, 19}, WindowSize{806, 625}},
        {"window, uneven frame", 0, 640, 480, {2, 4, 22}, WindowSize{644, 510}},
        {"window, no frame metrics", 0, 320, 240, {0, 0, 0}, WindowSize{320, 240}},
        {"full screen ignores the frame", 1, 640, 480, {3, 3, 19}, WindowSize{640, 480}},
        {"any non-zero value is full screen", -7, 1024, 768, {3, 3, 19}, WindowSize{1024, 768}},
        {"the largest width that still fits", 0, kMax - 6, 480, {3, 3, 19}, WindowSize{kMax, 505}},
        {"a width whose frame overflows has no size", 0, kMax - 5, 480, {3, 3, 19}, std::nullopt},
        {"a height whose caption overflows has no size",
         0,
         640,
         kMax - 20,
         {3, 3, 19},
         std::nullopt},
        {"both at the top of the range", 0, kMax, kMax, {3, 3, 19}, std::nullopt},
        {"a negative size stays what it adds up to",
         0,
         -640,
         -480,
         {3, 3, 19},
         WindowSize{-634, -455}},
        {"below the range has no size", 0, kMin, 480, {-3, 3, 19}, std::nullopt},
        {"full screen takes the largest size as it is",
         1,
         kMax,
         kMax,
         {3, 3, 19},
         WindowSize{kMax, kMax}},
    };
    for (const Case& c : cases) {
        // Starts from the defaults so that the settings this test does not vary have defined
        // values.
        DisplaySettings settings = defaultDisplaySettings();
        settings.fullScreen = c.fullScreen;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(outerWindowSize(settings, c.frame), c.expected) << c.what;
    }
}

}  // namespace
