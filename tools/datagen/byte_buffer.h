// A growing byte string with little- and big-endian integer appends, used by every writer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace datagen {

using Bytes = std::vector<std::uint8_t>;

inline void putU8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }

// Appends the low `size` bytes of the value, least significant first: putLE(out, 0x1234, 2) adds
// 34 12. Bits above those bytes are dropped silently.
inline void putLE(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) putU8(out, static_cast<unsigned>((value >> (8 * i)) & 0xFF));
}
inline void putU16(Bytes& out, unsigned value) { putLE(out, value, 2); }
inline void putU32(Bytes& out, std::uint32_t value) { putLE(out, value, 4); }

// Counts down from the most significant byte, so putBE(out, 6, 4) adds 00 00 00 06.
inline void putBE(Bytes& out, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i)
        putU8(out, static_cast<unsigned>((value >> (8 * i)) & 0xFF));
}

// Adds neither a length nor a terminator.
inline void putText(Bytes& out, std::string_view text) {
    for (const char c : text) putU8(out, static_cast<unsigned char>(c));
}

}  // namespace datagen
