// The two platform steps of an atomic file update: force a written file to the disk, then put
// it in place of another file in one step.
#pragma once

#include <cstdio>
#include <string>

namespace scorefile {

// Pushes what the system holds of an open file's written bytes out to the disk.
bool flushToDisk(std::FILE* file);

// Replaces `target` with `source` atomically; `source` no longer exists afterwards.
bool replaceFile(const std::string& source, const std::string& target);

}  // namespace scorefile
