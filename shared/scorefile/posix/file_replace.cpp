// POSIX realisation of the atomic file update: fsync, then rename(2).
#include "../file_replace.h"

#include <cstdio>
#include <unistd.h>

namespace scorefile {

bool flushToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool replaceFile(const std::string& source, const std::string& target) {
    return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace scorefile
