// Verifying the record and assembling the request address.
#include "ranking_address.h"

#include "ranking_limits.h"
#include "url_escape.h"

namespace {

// Sent in place of an empty comment: the full-width space (U+3000) in code page 932.
constexpr std::string_view kFullWidthSpace = "\x81\x40";

// The dialog's texts are zero-terminated; whatever follows a zero byte is not part of them.
std::string_view beforeZero(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view cutAfter(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, maxBytes);
}

}  // namespace

std::optional<scorefile::VerifiedScore> verifyScoreFile(std::optional<std::string_view> bytes) {
    scorefile::VerifiedScore score;
    if (!bytes || !scorefile::verifyScoreBytes(*bytes, score)) return std::nullopt;
    return score;
}

std::string buildRankingAddress(std::string_view scriptAddress, std::string_view name,
                                std::string_view comment, const scorefile::VerifiedScore& score) {
    std::string address(scriptAddress);
    address += "?v2=";
    appendUrlEscaped(cutAfter(beforeZero(name), kNameMaxBytes), address);
    address += "&v1=";
    address += formatScoreValue(score.record.scoreHigh, score.record.scoreLow);
    address += "&v3=";
    address += std::to_string(score.record.maxChain);
    address += "&v4=";
    address += std::to_string(score.check);
    address += "&v5=";
    std::string_view commentText = beforeZero(comment);
    if (commentText.empty()) commentText = kFullWidthSpace;
    appendUrlEscaped(cutAfter(commentText, kCommentMaxBytes), address);
    // Only a script address beyond its limit can make the request outgrow the buffer.
    if (address.size() > kAddressBufferBytes - 1) address.resize(kAddressBufferBytes - 1);
    return address;
}

RankingRequest makeRankingRequest(std::string_view scriptAddress, const RankingInputs& inputs) {
    const std::string name = inputs.readName();
    if (beforeZero(name).empty()) return {RankingOutcome::NameEmpty, {}};
    const std::optional<scorefile::VerifiedScore> score = inputs.readVerifiedScore();
    if (!score) return {RankingOutcome::BadScore, {}};
    const std::string comment = inputs.readComment();
    return {RankingOutcome::Ready, buildRankingAddress(scriptAddress, name, comment, *score)};
}

RankingRequest makeRankingRequest(std::string_view scriptAddress, std::string_view name,
                                  std::string_view comment,
                                  std::optional<std::string_view> scoreFile) {
    const RankingInputs inputs{
        [name] { return std::string(name); },
        [scoreFile] { return verifyScoreFile(scoreFile); },
        [comment] { return std::string(comment); },
    };
    return makeRankingRequest(scriptAddress, inputs);
}
