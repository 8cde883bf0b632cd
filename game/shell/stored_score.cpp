#include "stored_score.h"

std::u16string encodeStoredScore(std::string_view fileBytes) {
    std::u16string stored;
    stored.reserve(fileBytes.size());
    for (const char byte : fileBytes)
        stored += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return stored;
}

std::optional<std::string> decodeStoredScore(std::u16string_view stored) {
    if (stored.size() > kMaxStoredScoreLength) return std::nullopt;
    std::string bytes;
    bytes.reserve(stored.size());
    for (const char16_t unit : stored) {
        if (unit > 0xFF) return std::nullopt;
        bytes += static_cast<char>(unit);
    }
    return bytes;
}
