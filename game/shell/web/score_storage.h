// score.dat and score.rep between the page's file system, where the rules and the replay
// recorder write them, and the browser's local storage, where they outlive the page.
#pragma once

#include <string>

namespace score_storage {

// Makes `path` hold the stored score.dat, and score.rep beside it the stored replay when that
// is the replay of the stored record. A missing or damaged stored value leaves no file.
void restore(const char* path);

// Stores score.dat at `path` as it is now; then, when `replayChanged`, score.rep beside it
// (or, when that is not the replay of the record or cannot be stored, removes the stored
// replay, so that an older replay never stands beside a newer record).
void keep(const char* path, bool replayChanged);

// The bytes of score.rep beside `path` when it is the replay of score.dat's record; empty
// otherwise.
std::string bestReplay(const char* path);

}  // namespace score_storage
