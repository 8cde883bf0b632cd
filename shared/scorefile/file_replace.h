// The two platform steps of an atomic file update: write a file and force it to disk, then
// put it in place of another file in one step.
#pragma once

#include <string>
#include <string_view>

namespace scorefile {

// Creates or truncates `path`, writes `bytes` exactly, flushes them to the disk and closes
// the file. False on any failure; a file it created is then removed again.
bool writeFileDurably(const std::string& path, std::string_view bytes);

// Replaces `target` with `source` atomically; `source` no longer exists afterwards.
bool replaceFile(const std::string& source, const std::string& target);

}  // namespace scorefile
