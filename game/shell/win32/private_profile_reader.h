// The configuration seam on Windows: GetPrivateProfileIntA, and the current directory as the
// system hands it over (in its own code page, through GetCurrentDirectoryA).
#pragma once

#include <string>

#include "profile_reader.h"

class PrivateProfileReader final : public ProfileReader {
public:
    std::int32_t readInteger(const char* section, const char* key, std::int32_t defaultValue,
                             const char* path) override;
};

// The current directory read into a buffer of kConfigPathBufferSize bytes. When it does not
// fit, a text longer than the buffer, so that the configuration takes its defaults.
std::string currentDirectoryForConfig();
