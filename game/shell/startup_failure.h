// What the shell shows when a device fails to start: the message for each failure, all under
// the warning caption. The process then ends with status -1.
#pragma once

#include <cstdint>

// The status a failed start ends the process with.
inline constexpr int kStartupFailureStatus = -1;

// The message for a non-zero result of the graphics device's initialisation: one text for
// each of the codes 1 to 4, and one for any other code.
const char* graphicsFailureText(std::int32_t code);
