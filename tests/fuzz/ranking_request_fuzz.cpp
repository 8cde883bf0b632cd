// The ranking request from any name, comment and score.dat bytes (or none), with the
// configured script address and with one of any length: the address never outgrows the
// request buffer, is sent only for a verified record and a name, and its query carries the
// record and the two texts, cut to their limits and escaped, so that they decode unchanged.
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ranking_address.h"
#include "ranking_limits.h"
#include "ranking_script_address.h"

namespace {

bool escapedByte(unsigned char c) { return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes the escaping of one text of the query; nothing when the text holds a byte that the
// escaping never leaves as it is, or a malformed escape.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            if (!escapedByte(byte)) return std::nullopt;
            out += static_cast<char>(byte);
            i += 2;
        } else if (escapedByte(c) || c == 0) {
            return std::nullopt;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string_view beforeZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// The part of `query` from `key` up to the next key (or the end), which `key` must start.
std::optional<std::string_view> field(std::string_view& query, std::string_view key,
                                      std::string_view nextKey) {
    if (!query.starts_with(key)) return std::nullopt;
    query.remove_prefix(key.size());
    const std::size_t end = nextKey.empty() ? query.size() : query.find(nextKey);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = query.substr(0, end);
    query.remove_prefix(end);
    return value;
}

void checkRequest(std::string_view scriptAddress, const std::string& name,
                  const std::string& comment, std::optional<std::string_view> scoreFile) {
    const RankingRequest request = makeRankingRequest(scriptAddress, name, comment, scoreFile);
    const bool named = !beforeZero(name).empty();
    const auto score = verifyScoreFile(scoreFile);
    switch (request.outcome) {
        case RankingOutcome::NameEmpty:
            FUZZ_CHECK(!named);
            FUZZ_CHECK(request.address.empty());
            return;
        case RankingOutcome::BadScore:
            FUZZ_CHECK(named && !score);
            FUZZ_CHECK(request.address.empty());
            return;
        case RankingOutcome::Ready: FUZZ_CHECK(named && score); break;
    }
    FUZZ_CHECK(request.address.size() <= kAddressBufferBytes - 1);
    if (scriptAddress.size() > kMaxScriptAddressBytes) return;

    // Within its limit the address is whole: the script, then the five keys in order, each
    // text escaped so that it decodes to what was sent.
    FUZZ_CHECK(request.address.starts_with(scriptAddress));
    std::string_view query = std::string_view(request.address).substr(scriptAddress.size());
    const auto v2 = field(query, "?v2=", "&v1=");
    const auto v1 = field(query, "&v1=", "&v3=");
    const auto v3 = field(query, "&v3=", "&v4=");
    const auto v4 = field(query, "&v4=", "&v5=");
    const auto v5 = field(query, "&v5=", "");
    FUZZ_CHECK(v2 && v1 && v3 && v4 && v5);
    FUZZ_CHECK(unescaped(*v2) == std::string(beforeZero(name).substr(0, kNameMaxBytes)));
    std::string_view sentComment = beforeZero(comment);
    if (sentComment.empty()) sentComment = "\x81\x40";  // a full-width space
    FUZZ_CHECK(unescaped(*v5) == std::string(sentComment.substr(0, kCommentMaxBytes)));
    FUZZ_CHECK(*v1 == formatScoreValue(score->record.scoreHigh, score->record.scoreLow));
    FUZZ_CHECK(*v3 == std::to_string(score->record.maxChain));
    FUZZ_CHECK(*v4 == std::to_string(score->check));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const bool hasScoreFile = provider.ConsumeBool();
    const std::string otherAddress = provider.ConsumeRandomLengthString(400);
    const std::string name = provider.ConsumeRandomLengthString(kFieldMaxBytes);
    const std::string comment = provider.ConsumeRandomLengthString(kFieldMaxBytes);
    const std::string scoreBytes = provider.ConsumeRemainingBytesAsString();
    const std::optional<std::string_view> scoreFile =
        hasScoreFile ? std::optional<std::string_view>(scoreBytes) : std::nullopt;

    checkRequest(kRankingScriptAddress, name, comment, scoreFile);
    checkRequest(otherAddress, name, comment, scoreFile);
    return 0;
}
