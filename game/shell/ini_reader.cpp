/*
 * Turns the bytes of an initialisation file into one integer in stages: the text is converted to a
 * byte string, scanned line by line for the section and key, cut down to its number part and
 * parsed. The conversion has to come first, because the scan compares single bytes and would not
 * find names in UTF-16. The later stages pass views into that string instead of copies, so it must
 * outlive them. A missing key and an empty value stay distinct until readIniInteger maps both to
 * the default.
 */
#include "ini_reader.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes outside ASCII (code page 932 lead and trail bytes among them) compare exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Splits off the next line, without its line end (LF, CR, or CR LF: the empty line between CR
// and LF is skipped as blank), from `text`.
std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // The line end goes too, so every call on a non-empty text shortens it and the loop in
    // findIniValue comes to an end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// The lead byte carries the top bits and each following byte six more: 0x3042 takes the three-byte
// branch and becomes E3 81 82.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::uint32_t highSurrogate = 0;
    // Steps by whole 16-bit units; an odd byte at the end is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const std::uint32_t unit = bigEndian ? (first << 8) | second : (second << 8) | first;
        if (unit >= 0xD800 && unit < 0xDC00) {
            // Held back until the next unit, since the two halves of a pair make one code point
            // and cannot be encoded separately.
            highSurrogate = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate != 0) {
            // Each half supplies ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            appendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
        } else {
            appendUtf8(out, unit);
        }
        highSurrogate = 0;
    }
    return out;
}

// Letters run on to 'z' = 35 whatever the base, so the caller must still compare the result with
// its base; -1 marks a character that is no digit at all.
std::int32_t digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string iniTextFromFile(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return std::string(bytes.substr(3));
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return utf8FromUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return utf8FromUtf16(bytes.substr(2), true);
    }
    return std::string(bytes);
}

std::optional<std::string_view> findIniValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
    enum class Place { BeforeSection, OtherSection, WantedSection };
    Place place = Place::BeforeSection;
    while (!text.empty()) {
        const std::string_view line = trimBlanks(takeLine(text));
        if (line.empty()) {
            continue;
        }
        // Searching from the right makes "[a]b]" name the section "a]b". As the line starts with
        // '[', a bracket found here is at index 1 or later, so closing - 1 below cannot wrap.
        const std::size_t closing = line.rfind(']');
        if (line.front() == '[' && closing != std::string_view::npos) {
            if (place == Place::WantedSection) {
                return std::nullopt;  // the first section of the name has ended
            }
            const std::string_view name = trimBlanks(line.substr(1, closing - 1));
            place =
                equalIgnoringAsciiCase(name, section) ? Place::WantedSection : Place::OtherSection;
            continue;
        }
        // Keys ahead of the first section are passed over just like those of other sections.
        if (place != Place::WantedSection) {
            continue;
        }
        const std::size_t equals = line.find('=');
        // Without '=' the position is npos and substr keeps the whole line as the name. A line
        // such as "=5" has an empty name and is skipped even when the key asked for is empty.
        const std::string_view name = trimBlanks(line.substr(0, equals));
        if (!name.empty() && equalIgnoringAsciiCase(name, key)) {
            // A key without '=' has an empty value; it still points into the text, at the
            // end of its line, like every other value handed back.
            return equals == std::string_view::npos ? line.substr(line.size())
                                                    : trimBlanks(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::string_view iniNumberText(std::string_view value) {
    bool quoted = false;
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    // Measured before the cut, because the test below needs to know whether the closing quote was
    // within reach of the buffer. With 28 digits in quotes the opened value is 29 long and only
    // the quote comes off; with 29 digits it is 30 long, the cut takes the quote and the last
    // digit goes as well, leaving 28.
    const std::size_t fullLength = value.size();
    value = value.substr(0, kIniNumberChars);
    // The closing quote comes off the kept text whenever the opened value fits the buffer with
    // its terminating zero, even when the cut has already taken the quote.
    if (quoted && fullLength <= kIniNumberChars + 1 && !value.empty()) {
        value.remove_suffix(1);
    }
    return value;
}

std::int32_t parseIniInteger(std::string_view text) {
    // Drops control characters as well as spaces. The cast matters where char is signed: bytes
    // from 0x80 up would otherwise be negative and be skipped as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint32_t base = 10;
    if (text.size() >= 2 && text[0] == '0') {
        const char marker = text[1];
        // A leading zero alone does not mean octal: "010" stays decimal and gives 10. The sign is
        // already gone here, so "-0x10" is read as hexadecimal and gives -16.
        base = marker == 'x' ? 16 : marker == 'o' ? 8 : marker == 'b' ? 2 : 10;
        if (base != 10) {
            text.remove_prefix(2);
        }
    }
    // Unsigned arithmetic wraps by definition; the conversion back to signed is modular
    // since C++20.
    std::uint32_t magnitude = 0;
    for (const char c : text) {
        const std::int32_t digit = digitValue(c);
        // Ends the number at the first character outside the base: in "800px" the 'p' counts as
        // 25, which is not below 10.
        if (digit < 0 || static_cast<std::uint32_t>(digit) >= base) {
            break;
        }
        magnitude = magnitude * base + static_cast<std::uint32_t>(digit);
    }
    // Negating in unsigned arithmetic avoids signed overflow, so "-2147483648" comes out exactly.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::int32_t readIniInteger(std::string_view text, std::string_view section, std::string_view key,
                            std::int32_t defaultValue) {
    const std::optional<std::string_view> value = findIniValue(text, section, key);
    if (!value) {
        return defaultValue;
    }
    const std::string_view number = iniNumberText(*value);
    // Only an empty number text falls back to the default; a value such as "abc" is present but
    // has no digits, and gives 0.
    return number.empty() ? defaultValue : parseIniInteger(number);
}
