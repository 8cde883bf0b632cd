// The seam through which the configuration is read: one integer key of an initialisation
// file. The Windows realisation is GetPrivateProfileIntA; IniFileProfileReader reads the file
// itself with the same rules.
#pragma once

#include <cstdint>

class ProfileReader {
public:
    virtual ~ProfileReader() = default;

    // The whole-number value of `key` in `section` of the file at `path` (code page 932,
    // backslash separators), or `defaultValue` when the file, the section or the key is
    // missing.
    virtual std::int32_t readInteger(const char* section, const char* key,
                                     std::int32_t defaultValue, const char* path) = 0;
};
