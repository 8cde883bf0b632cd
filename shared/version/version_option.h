// The --version option that every command-line program answers the same way.
#pragma once

#include <string>
#include <string_view>

namespace project_version {

// "NAME VERSION", the line --version prints.
std::string text(std::string_view program);

// True when the only argument is --version; the line has then been printed to standard output
// and the program should end with status 0.
bool printIfAsked(int argc, const char* const* argv, std::string_view program);

}  // namespace project_version
