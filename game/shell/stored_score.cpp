/*
 * Turns file bytes into UTF-16 storage values and back, and decides whether a stored replay may be
 * used. A replay is checked against the score file's decoded bytes, not their stored form, so
 * score.dat has to be decoded before score.rep.
 */
#include "stored_score.h"

#include "best_replay.h"
#include "replay_file.h"
#include "rules_version.h"
#include "score_file.h"

namespace {

std::optional<std::string> decodeBytes(std::u16string_view stored, std::size_t maxLength) {
    // Tested before the reserve, so an oversized value costs no allocation.
    if (stored.size() > maxLength) return std::nullopt;
    std::string bytes;
    bytes.reserve(stored.size());
    for (const char16_t unit : stored) {
        if (unit > 0xFF) return std::nullopt;
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

}  // namespace

std::u16string encodeStoredScore(std::string_view fileBytes) {
    std::u16string stored;
    stored.reserve(fileBytes.size());
    // The step through unsigned char keeps byte 0x93 as 0x0093; where char is signed, a direct
    // cast would give 0xFF93, which decodeBytes refuses.
    for (const char byte : fileBytes)
        stored += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return stored;
}

std::optional<std::string> decodeStoredScore(std::u16string_view stored) {
    return decodeBytes(stored, kMaxStoredScoreLength);
}

bool isReplayOfRecord(std::string_view replayBytes, std::string_view scoreFileBytes) {
    scorefile::VerifiedScore record;
    if (!scorefile::verifyScoreBytes(scoreFileBytes, record)) return false;
    const scorefile::ReplayFileReadResult read =
        scorefile::decodeReplayFile(replayBytes, kRulesVersion);
    return !read.games.empty() && scorefile::provesPartOf(read.games, record.record);
}

std::optional<std::string> decodeStoredReplay(std::u16string_view stored,
                                              std::string_view scoreFileBytes) {
    std::optional<std::string> bytes = decodeBytes(stored, scorefile::kMaxReplayFileBytes);
    if (!bytes || !isReplayOfRecord(*bytes, scoreFileBytes)) return std::nullopt;
    return bytes;
}
