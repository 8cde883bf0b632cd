/*
 * Prints a program's name and version when --version is its sole argument; argc is tested first,
 * so argv[1] is read only when present.
 */
#include "version_option.h"

#include <cstdio>
#include <string>

#include "project_version.h"

namespace project_version {

std::string text(std::string_view program) {
    return std::string(program) + " " + PROJECT_VERSION_TEXT;
}

bool printIfAsked(int argc, const char* const* argv, std::string_view program) {
    if (argc != 2 || std::string_view(argv[1]) != "--version") return false;
    std::printf("%s\n", text(program).c_str());
    return true;
}

}  // namespace project_version
