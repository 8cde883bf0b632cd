// Shared settings of the front doors.
#include "front_door_settings.h"

#include <filesystem>

namespace ranking {

// Finds the default database beside the running executable, reads short decimal counts strictly
// and gives the phrase for an HTTP status; the three functions share no state.
std::string defaultDatabasePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "ranking.sqlite";
    return (program.parent_path() / "ranking.sqlite").string();
}

std::optional<std::int64_t> parseCount(std::string_view text) {
    // At most nine digits keep the result at or below 999999999, so the multiplication below
    // cannot overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string_view reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        default: return "Unknown";
    }
}

}  // namespace ranking
