#include "cp932_utf8_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// How one direction of the conversion goes on past input it cannot convert.
struct Direction {
    const char* from;
    const char* to;
    // The most bytes one input byte can become (a replacement included).
    std::size_t growth;
    // Written in place of what cannot be converted.
    std::string_view replacement;
    // Bytes of unconvertible input at `text` that the replacement stands for.
    std::size_t (*unconvertibleLength)(const char* text, std::size_t available);
};

std::size_t oneByte(const char*, std::size_t) { return 1; }

// Bytes of the UTF-8 character that starts with `lead` (1 for a byte that cannot start one).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The lead byte of the character and the continuation bytes that belong to it, so that a
// broken sequence never hides the character after it.
std::size_t utf8CharacterLength(const char* text, std::size_t available) {
    const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(text[0])), available);
    std::size_t taken = 1;
    while (taken < length && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) ++taken;
    return taken;
}

std::string convert(const Direction& direction, std::string_view text) {
    const iconv_t converter = iconv_open(direction.to, direction.from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::vector<char> input(text.begin(), text.end());
    std::vector<char> output(input.size() * direction.growth + 4);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t replacementSize = direction.replacement.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < replacementSize) break;
        std::memcpy(out, direction.replacement.data(), replacementSize);
        out += replacementSize;
        outLeft -= replacementSize;
        const std::size_t skipped = direction.unconvertibleLength(in, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    iconv_close(converter);
    return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}

// A code page 932 character is at most two bytes and becomes at most three in UTF-8; a byte
// that is not code page 932 becomes U+FFFD, three bytes.
constexpr Direction kToUtf8{"CP932", "UTF-8", 3, "\xEF\xBF\xBD", oneByte};
// No character takes more bytes in code page 932 than in UTF-8; "?" stands for a whole
// character.
constexpr Direction kToCp932{"UTF-8", "CP932", 1, "?", utf8CharacterLength};

}  // namespace

std::string utf8FromCp932(const char* text) {
    if (!text) return {};
    return convert(kToUtf8, text);
}

std::string cp932FromUtf8(std::string_view text) { return convert(kToCp932, text); }
