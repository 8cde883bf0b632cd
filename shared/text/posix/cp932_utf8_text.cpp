#include "cp932_utf8_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// What stands in the output for input that cannot be converted, and how much input it takes.
struct Replacement {
    std::size_t inputBytes;
    std::string_view text;
};

// How one direction of the conversion goes on past input it cannot convert.
struct Direction {
    const char* from;
    const char* to;
    // The most bytes one input byte can become (a replacement included).
    std::size_t growth;
    // The replacement for the unconvertible input at `text`.
    Replacement (*unconvertible)(const char* text, std::size_t available);
};

// A byte that is not code page 932 becomes U+FFFD.
Replacement notCp932(const char*, std::size_t) { return {1, "\xEF\xBF\xBD"}; }

// Bytes of the UTF-8 character that starts with `lead` (1 for a byte that cannot start one).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// A character with no code page 932 form becomes "?" for each of its UTF-16 units, as the
// Windows conversion makes it: one for a character of the Basic Multilingual Plane, two for one
// beyond it. Input that is not UTF-8 becomes one "?" for its lead byte and the continuation
// bytes that follow it, so that a broken sequence never hides the character after it.
Replacement noCp932Form(const char* text, std::size_t available) {
    const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(text[0])), available);
    std::size_t taken = 1;
    while (taken < length && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) ++taken;
    return {taken, taken == 4 ? "??" : "?"};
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
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        const Replacement replacement = direction.unconvertible(in, inLeft);
        if (outLeft < replacement.text.size()) break;
        std::memcpy(out, replacement.text.data(), replacement.text.size());
        out += replacement.text.size();
        outLeft -= replacement.text.size();
        in += replacement.inputBytes;
        inLeft -= replacement.inputBytes;
    }
    iconv_close(converter);
    return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}

// A code page 932 character is at most two bytes and becomes at most three in UTF-8, as does
// the U+FFFD that replaces a byte.
constexpr Direction kToUtf8{"CP932", "UTF-8", 3, notCp932};
// No character takes more bytes in code page 932 than in UTF-8, nor do its question marks.
constexpr Direction kToCp932{"UTF-8", "CP932", 1, noCp932Form};

}  // namespace

std::string utf8FromCp932(const char* text) {
    if (!text) return {};
    return convert(kToUtf8, text);
}

std::string cp932FromUtf8(std::string_view text) { return convert(kToCp932, text); }
