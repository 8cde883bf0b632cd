/*
 * Fills the display settings from integers in an ini file, driven by one table that pairs each key
 * with its default and its target field. The path is built first; if it is too long, the table's
 * defaults are used and the reader is never called. Both ways start from a value-initialised
 * struct, so a field without a key keeps its initial value.
 */
#include "configuration.h"

#include <array>

namespace {

constexpr char kSection[] = "CONFIG";
constexpr std::string_view kFileName = "\\config.ini";

// One key of the file: its name, its default and the field it fills.
struct ConfigKey {
    const char* name;
    std::int32_t defaultValue;
    std::int32_t DisplaySettings::*field;
};

// In the order in which the keys are read.
constexpr std::array<ConfigKey, 8> kKeys{{
    {"Width", 640, &DisplaySettings::width},
    {"Height", 480, &DisplaySettings::height},
    {"FullScreen", 1, &DisplaySettings::fullScreen},
    {"VSYNC_WAIT", 1, &DisplaySettings::vsyncWait},
    {"DRAWLEVEL", 1, &DisplaySettings::drawLevel},
    {"HARD_TL", 1, &DisplaySettings::hardTL},
    {"FOG", 1, &DisplaySettings::fog},
    {"BIT", 1, &DisplaySettings::bit},
}};

}  // namespace

DisplaySettings defaultDisplaySettings() {
    DisplaySettings settings{};
    for (const ConfigKey& key : kKeys) {
        settings.*key.field = key.defaultValue;
    }
    return settings;
}

std::optional<std::string> configFilePath(std::string_view currentDirectory) {
    // The name takes 11 bytes and the terminating zero one, so a directory of 244 bytes just fits
    // and one of 245 does not.
    if (currentDirectory.size() + kFileName.size() + 1 > kConfigPathBufferSize) {
        return std::nullopt;
    }
    std::string path(currentDirectory);
    path += kFileName;
    return path;
}

DisplaySettings readDisplaySettings(std::string_view currentDirectory, ProfileReader& reader) {
    const std::optional<std::string> path = configFilePath(currentDirectory);
    if (!path) {
        return defaultDisplaySettings();
    }
    DisplaySettings settings{};
    for (const ConfigKey& key : kKeys) {
        settings.*key.field =
            reader.readInteger(kSection, key.name, key.defaultValue, path->c_str());
    }
    return settings;
}
