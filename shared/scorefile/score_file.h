// score.dat: the best record as four decimal numbers (high part, low part, longest chain,
// check value), shared by the game and the ranking submitter. The check value shows whether
// the three record numbers were written by the game and not altered since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_layer.h"
#include "score_record.h"

namespace scorefile {

inline constexpr const char* kFileName = "score.dat";

// Constants of the check value. Both programs must use the same ones: changing any of them
// invalidates every score.dat already written.
inline constexpr std::uint32_t kCheckHighMultiplier = 2654435761u;   // large odd multiplier
inline constexpr std::uint32_t kCheckChainMultiplier = 2246822519u;  // large odd multiplier
inline constexpr std::uint32_t kCheckAddend = 374761393u;
inline constexpr std::uint32_t kCheckModulus = 2147483647u;  // the prime 2^31 - 1

// Weighted sum of the three numbers in wrapping 32-bit arithmetic, modulo kCheckModulus.
std::uint32_t checkValue(const ScoreRecord& record);

// Up to four numbers as they stand at the front of a file's bytes.
struct ScoreNumbers {
    std::uint32_t values[4] = {0, 0, 0, 0};  // high, low, chain, check
    int count = 0;                           // how many could be read, 0 to 4
};

// Reads up to four unsigned decimal numbers, each after skipping spaces, tabs, CR and LF.
// Reading stops at the first one that cannot be read: end of data, a byte that is not a
// digit, or a value beyond 32 bits. Anything after the fourth number is ignored.
ScoreNumbers parseScoreNumbers(std::string_view bytes);

// The exact bytes of the file for a record: "high\r\nlow\r\nchain\r\ncheck" with no final line end.
std::string formatScoreFile(const ScoreRecord& record);

// The game's reading rule: numbers that can be read replace the record's fields in order
// (high, low, chain); those that cannot keep what the record held. When the record as it
// then stands does not match the fourth number (0 when it could not be read), the record
// becomes zeros. A missing file is read as no numbers at all.
void readIntoRecord(const std::string& path, ScoreRecord& record);
// The same rule on numbers already read (none at all for a missing file).
void applyReadingRule(const ScoreNumbers& numbers, ScoreRecord& record);

// The submitter's reading rule: all four numbers must be present and the check must match.
// Returns false for a missing, short or altered file.
struct VerifiedScore {
    ScoreRecord record;
    std::uint32_t check = 0;
};
bool readVerified(const std::string& path, VerifiedScore& out);
// The same rule on a file's bytes already read.
bool verifyScoreBytes(std::string_view bytes, VerifiedScore& out);

// Writes the record with its check value. The bytes go to a temporary file beside `path`,
// which then replaces `path` in one step, so a failed write leaves the old file as it was
// (see updateFile for a file that another program keeps from being replaced).
// Returns false when the file could not be written; the caller has nothing to report.
bool writeScoreFile(const std::string& path, const ScoreRecord& record);
// The same through the given file operations.
bool writeScoreFile(const std::string& path, const ScoreRecord& record, FileLayer& files);

}  // namespace scorefile
