/*
 * Loads the whole file into memory for each request and hands its bytes to iniTextFromFile and
 * readIniInteger, which do all the parsing. Nothing is kept between calls, so an edit to the file
 * shows at the next read.
 */
#include "ini_file_profile_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ini_reader.h"

namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing, so
    // that case ends in the default too.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;  // missing, or a directory
    }
    // Binary mode leaves line ends and UTF-16 units exactly as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::string IniFileProfileReader::fileSystemPath(std::string_view path) {
    std::string result(path);
    constexpr auto kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    if constexpr (kSeparator != '\\') {
        for (char& c : result) {
            if (c == '\\') {
                c = kSeparator;
            }
        }
    }
    return result;
}

std::int32_t IniFileProfileReader::readInteger(const char* section, const char* key,
                                               std::int32_t defaultValue, const char* path) {
    const std::optional<std::string> text = readWholeFile(fileSystemPath(path));
    if (!text) {
        return defaultValue;
    }
    return readIniInteger(iniTextFromFile(*text), section, key, defaultValue);
}
