// score.dat between the page's file system, where the rules read and write it, and the
// browser's local storage, where it outlives the page.
#pragma once

namespace score_storage {

// Makes `path` hold the stored file; a missing or damaged stored value leaves no file.
void restore(const char* path);
// Stores the file at `path` as it is now.
void keep(const char* path);

}  // namespace score_storage
