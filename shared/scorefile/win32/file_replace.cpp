// Windows realisation of the atomic file update: FlushFileBuffers, then MoveFileExA with
// replace and write-through.
#include "../file_replace.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace scorefile {

bool flushToDisk(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool replaceFile(const std::string& source, const std::string& target) {
    return MoveFileExA(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace scorefile
