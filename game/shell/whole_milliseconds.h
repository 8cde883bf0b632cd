// Conversion of a millisecond amount held as a double to a whole signed 32-bit number.
#pragma once

#include <cstdint>

// Truncates toward zero (11.67 -> 11, -0.67 -> 0, -23.33 -> -23). A value outside the signed
// 32-bit range, or not a number, gives INT32_MIN, the answer of the x86 truncating
// conversion, so that an absurd remaining time means "do not wait" rather than a wait of days.
std::int32_t wholeMillisecondsTowardZero(double milliseconds);
