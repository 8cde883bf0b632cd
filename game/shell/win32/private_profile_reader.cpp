#include "private_profile_reader.h"

#include <windows.h>

#include "configuration.h"

std::int32_t PrivateProfileReader::readInteger(const char* section, const char* key,
                                               std::int32_t defaultValue, const char* path) {
    return static_cast<std::int32_t>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

std::string currentDirectoryForConfig() {
    char buffer[kConfigPathBufferSize] = {};
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(sizeof buffer), buffer);
    if (length == 0) {
        return std::string();  // no directory: "\config.ini" is looked for and not found
    }
    if (length >= sizeof buffer) {
        // Too long for the buffer: the answer is the size it would need.
        return std::string(static_cast<std::size_t>(length), 'x');
    }
    return std::string(buffer, length);
}
