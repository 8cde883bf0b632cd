// Builders for the bytes of RIFF/WAV files, so that each test states its file's layout
// (and its faults) in a line or two.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace wavbytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes le16(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

inline Bytes le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline Bytes id(const char* fourChars) { return Bytes(fourChars, fourChars + 4); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A chunk whose header declares `declared` bytes, followed by exactly `data` (no padding):
// for lengths that lie.
inline Bytes rawChunk(const char* chunkId, std::uint32_t declared, const Bytes& data) {
    return cat({id(chunkId), le32(declared), data});
}

// A well-formed chunk: its true length, and a pad byte after odd-length data.
inline Bytes chunk(const char* chunkId, const Bytes& data) {
    Bytes bytes = rawChunk(chunkId, static_cast<std::uint32_t>(data.size()), data);
    if (data.size() % 2 != 0) bytes.push_back(0);
    return bytes;
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 8;
};

// The 16 bytes of a PCM format chunk (no extra-size field).
inline Bytes fmt16(const Format& f = {}) {
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(f.channels * f.bits / 8);
    return cat({le16(f.tag), le16(f.channels), le32(f.rate), le32(f.rate * blockAlign),
                le16(blockAlign), le16(f.bits)});
}

// The 18 bytes of a format chunk with an extra-size field.
inline Bytes fmt18(const Format& f = {}, std::uint16_t extraSize = 0) {
    return cat({fmt16(f), le16(extraSize)});
}

// A RIFF form whose header declares `declared` bytes, followed by the type and `contents`.
inline Bytes rawRiff(std::uint32_t declared, const char* formType, const Bytes& contents) {
    return cat({id("RIFF"), le32(declared), id(formType), contents});
}

inline Bytes riff(const char* formType, const Bytes& contents) {
    return rawRiff(static_cast<std::uint32_t>(4 + contents.size()), formType, contents);
}

// The usual file: RIFF WAVE with an 18-byte format chunk and the samples.
inline Bytes wav(const Bytes& samples, const Format& f = {}) {
    return riff("WAVE", cat({chunk("fmt ", fmt18(f)), chunk("data", samples)}));
}

}  // namespace wavbytes
