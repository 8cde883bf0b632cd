// score.dat kept as a browser's local storage value: the file's exact bytes, one character
// per byte, so the value is the file a Windows copy of the game would write. Storage values
// are UTF-16 strings that anyone can edit; one that cannot be the file's bytes (a character
// beyond one byte, or far longer than any score file) is damaged and reads as an unreadable
// file, which the game's reading rule then treats as it treats a missing file.
//
// score.rep, the replay of the best game, is kept the same way under a key of its own. It is
// restored only when it is whole: its bytes read as a replay under these rules, and its score
// is the score of the record stored beside it (a replay left over from an older record, or
// one that could not be stored in step with it, does not prove that record). Anything else
// reads as no replay; the record never depends on its replay.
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

// Whether a replay file's bytes read as a replay under these rules whose score is the score
// of the record in a score file's bytes.
bool isReplayOfRecord(std::string_view replayBytes, std::string_view scoreFileBytes);

// The bytes of a stored score.rep, or nothing when the value is damaged, is not a replay
// under these rules, or is not the replay of `scoreFileBytes`' record (score.dat as restored).
std::optional<std::string> decodeStoredReplay(std::u16string_view stored,
                                              std::string_view scoreFileBytes);
