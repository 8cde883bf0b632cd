// Shared settings of the front doors.
#include "front_door_settings.h"

#include <filesystem>

namespace ranking {

// Places the default database beside the running executable, found through Linux's /proc/self/exe,
// or in the working directory when that link cannot be read, and parses digit-only counts.
std::string defaultDatabasePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "ranking.sqlite";
    return (program.parent_path() / "ranking.sqlite").string();
}

std::optional<std::int64_t> parseCount(std::string_view text) {
    // The length limit rules out overflow in the loop.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace ranking
