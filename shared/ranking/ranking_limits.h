// Byte limits of the ranking request. Texts are code page 932 bytes, so every limit counts
// bytes, not characters.
#pragma once

#include <cstddef>

// At most this many bytes are taken from each edit box (a buffer of 200 with its zero).
inline constexpr std::size_t kFieldMaxBytes = 199;

// The name and the comment are cut after this many bytes, even inside a double-byte character.
inline constexpr std::size_t kNameMaxBytes = 25;
inline constexpr std::size_t kCommentMaxBytes = 70;

// The whole address, with its terminating zero, is built in a buffer of this many bytes.
inline constexpr std::size_t kAddressBufferBytes = 500;

// The longest query: four-byte key separators, texts whose every byte escapes to three, the
// score as two ten-digit numbers and the chain and check value as ten digits each.
inline constexpr std::size_t kEscapedByteLength = 3;
inline constexpr std::size_t kMaxNumberDigits = 10;
inline constexpr std::size_t kMaxQueryBytes =
    5 * 4 + (kNameMaxBytes + kCommentMaxBytes) * kEscapedByteLength + 4 * kMaxNumberDigits;

// What remains of the buffer for the script address (154 bytes; the build checks the
// configured address against the same figure).
inline constexpr std::size_t kMaxScriptAddressBytes = kAddressBufferBytes - 1 - kMaxQueryBytes;
static_assert(kMaxScriptAddressBytes == 154);
