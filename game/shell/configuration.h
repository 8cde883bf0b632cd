// Reading the display settings from config.ini in the current directory. Reading never
// fails: whatever cannot be read takes its default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "display_settings.h"
#include "profile_reader.h"

// The path is built in a buffer of this size, its terminating zero included.
inline constexpr std::size_t kConfigPathBufferSize = 256;

// The settings used when config.ini or any of its keys is missing: full screen, 640 x 480,
// every selector 1, refreshRate 0 (left for the graphics device).
DisplaySettings defaultDisplaySettings();

// The current directory followed by "\config.ini", or nothing when that path and its
// terminating zero do not fit in kConfigPathBufferSize bytes.
std::optional<std::string> configFilePath(std::string_view currentDirectory);

// Reads the eight keys of section "CONFIG" through `reader`, in the file's documented order.
// A path that does not fit counts as a missing file: the reader is not asked and every
// field takes its default. `currentDirectory` is the code page 932 directory the process
// runs in; a caller whose directory query overflowed its buffer passes something longer than
// the buffer so that the defaults apply.
DisplaySettings readDisplaySettings(std::string_view currentDirectory, ProfileReader& reader);
