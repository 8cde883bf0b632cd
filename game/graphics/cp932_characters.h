// Splits code page 932 (Shift-JIS) bytes into characters: a lead byte in 0x81-0x9F or
// 0xE0-0xFC takes the next byte with it; every other byte (ASCII, half-width katakana) stands
// alone. A lead byte at the very end stands alone too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A character as its one or two bytes: the lead byte in the high half for two-byte ones.
using Cp932Char = std::uint16_t;

inline bool isCp932LeadByte(std::uint8_t value) {
    return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// The character at `position`, advancing `position` past it. `position` < text.size().
inline Cp932Char nextCp932Char(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<std::uint8_t>(text[position++]);
    if (isCp932LeadByte(lead) && position < text.size()) {
        const auto trail = static_cast<std::uint8_t>(text[position++]);
        return static_cast<Cp932Char>((lead << 8) | trail);
    }
    return lead;
}

// The bytes of a character, for handing it to the platform's converter; returns their count.
inline std::size_t cp932Bytes(Cp932Char c, char (&bytes)[2]) {
    if (c > 0xFF) {
        bytes[0] = static_cast<char>(c >> 8);
        bytes[1] = static_cast<char>(c & 0xFF);
        return 2;
    }
    bytes[0] = static_cast<char>(c);
    return 1;
}
