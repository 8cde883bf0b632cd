#include "field_scale.h"

#include <gtest/gtest.h>

TEST(FieldScale, LargestWholeMultipleCentredWithBlackBars) {
    struct Case {
        std::int32_t width, height;
        FieldPlacement expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},          // exactly the field
        {1279, 959, {319, 239, 640, 480}},     // one pixel short of double: still single
        {1280, 960, {0, 0, 1280, 960}},        // double
        {1920, 1080, {320, 60, 1280, 960}},    // wide screen: bars on the sides, height decides
        {2560, 1080, {640, 60, 1280, 960}},    // very wide: still limited by height
        {1280, 2000, {0, 520, 1280, 960}},     // tall: width decides
        {3841, 2161, {640, 120, 2560, 1920}},  // odd leftover: the extra pixel goes right/bottom
        {320, 200, {-160, -140, 640, 480}},    // smaller than the field: scale 1, centred
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeField(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}
