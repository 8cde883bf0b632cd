// The ranking request as a pure computation: from the name, the comment and the bytes of
// score.dat to the address that carries them, or to the reason there is none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "score_file.h"
#include "score_value.h"

// The record held by the bytes of score.dat (no value: the file is missing): present only
// when all four numbers can be read and the fourth is the check value of the first three.
std::optional<scorefile::VerifiedScore> verifyScoreFile(std::optional<std::string_view> bytes);

// scriptAddress "?v2=" name "&v1=" score "&v3=" chain "&v4=" check "&v5=" comment, with the
// name cut to 25 bytes and the comment (a full-width space when empty) to 70, both escaped.
// Each text ends at its first zero byte, as the zero-terminated texts of the dialog do. The
// result never exceeds the 499 bytes of the request buffer: with a script address within
// its limit everything fits; of a longer one's request only the first 499 bytes are kept.
std::string buildRankingAddress(std::string_view scriptAddress, std::string_view name,
                                std::string_view comment, const scorefile::VerifiedScore& score);

enum class RankingOutcome {
    Ready,      // the address is built
    NameEmpty,  // nothing was read beyond the name
    BadScore,   // score.dat is missing, short or altered; the comment was not read
};

struct RankingRequest {
    RankingOutcome outcome = RankingOutcome::NameEmpty;
    std::string address;  // only for Ready
};

// Where the request's inputs come from. Each is asked for only when the request needs it, in
// this order, so that an empty name never causes score.dat to be read.
struct RankingInputs {
    std::function<std::string()> readName;
    // The verified record of score.dat; no value when it is missing, short or altered.
    std::function<std::optional<scorefile::VerifiedScore>()> readVerifiedScore;
    std::function<std::string()> readComment;
};

RankingRequest makeRankingRequest(std::string_view scriptAddress, const RankingInputs& inputs);

// The same from inputs already at hand: `scoreFile` holds the bytes of score.dat, or no value
// when the file is missing.
RankingRequest makeRankingRequest(std::string_view scriptAddress, std::string_view name,
                                  std::string_view comment,
                                  std::optional<std::string_view> scoreFile);
