// score.dat kept as a browser's local storage value: the file's exact bytes, one character
// per byte, so the value is the file a Windows copy of the game would write. Storage values
// are UTF-16 strings that anyone can edit; one that cannot be the file's bytes (a character
// beyond one byte, or far longer than any score file) is damaged and reads as an unreadable
// file, which the game's reading rule then treats as it treats a missing file.
//
// score.rep, the replays of the games of the best record (one game or two), is kept the same
// way under a key of its own. It is read only when it is whole and stands beside the record
// stored with it: its bytes read as a replay file under these rules, no game in it goes
// beyond the record, and one reaches its score or its chain (a replay left over from an older
// record, or one that could not be stored in step with it, does not prove that record).
// Anything else reads as no replay; the record never depends on its replay.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxStoredScoreLength = 256;

// The storage value for a file's bytes.
std::u16string encodeStoredScore(std::string_view fileBytes);

// The file's bytes, or nothing when the value is damaged.
std::optional<std::string> decodeStoredScore(std::u16string_view stored);

// Whether a replay file's bytes read as one or two games under these rules that stand beside
// the record in a score file's bytes (scorefile::provesPartOf).
bool isReplayOfRecord(std::string_view replayBytes, std::string_view scoreFileBytes);

// The bytes of a stored score.rep, or nothing when the value is damaged, is not a replay file
// under these rules, or does not stand beside `scoreFileBytes`' record (score.dat as stored).
std::optional<std::string> decodeStoredReplay(std::u16string_view stored,
                                              std::string_view scoreFileBytes);
