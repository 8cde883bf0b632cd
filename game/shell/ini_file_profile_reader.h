// A ProfileReader that reads the initialisation file from disk and applies the rules of
// ini_reader.h: the realisation of the configuration seam wherever GetPrivateProfileIntA is
// not used (the native build and the tests).
#pragma once

#include <string>
#include <string_view>

#include "profile_reader.h"

class IniFileProfileReader final : public ProfileReader {
public:
    // The file is read again for every key, as the profile functions do; a missing or
    // unreadable file gives the default.
    std::int32_t readInteger(const char* section, const char* key, std::int32_t defaultValue,
                             const char* path) override;

    // The path with every backslash turned into the platform's own separator. The path is
    // the process's current directory, in the file system's own encoding (UTF-8 where the
    // separator is not a backslash, so a 0x5C byte is always a backslash character), plus
    // "\config.ini"; it is therefore not scanned as code page 932.
    static std::string fileSystemPath(std::string_view path);
};
