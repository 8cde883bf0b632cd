// RIFF chunk search and the format record of a WAV file.
#include "wav_reader.h"

#include <algorithm>

#include "sound_load_result.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t fourCc(const char (&id)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[3])) << 24;
}

constexpr std::uint32_t kRiff = fourCc("RIFF");
constexpr std::uint32_t kWave = fourCc("WAVE");
constexpr std::uint32_t kFmt = fourCc("fmt ");
constexpr std::uint32_t kData = fourCc("data");
constexpr std::uint64_t kHeaderBytes = 8;  // identifier and length

// Little-endian reads; the caller has checked that the bytes are there.
std::uint16_t le16(Bytes bytes, std::uint64_t at) {
    const std::size_t i = static_cast<std::size_t>(at);
    return static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
}
std::uint32_t le32(Bytes bytes, std::uint64_t at) {
    return static_cast<std::uint32_t>(le16(bytes, at)) |
           static_cast<std::uint32_t>(le16(bytes, at + 2)) << 16;
}

// Positions are 64-bit so that a declared length near 2^32 cannot wrap around.
struct Chunk {
    std::uint32_t id = 0;
    std::uint32_t size = 0;    // declared length of the data
    std::uint64_t dataAt = 0;  // offset of the data in the file

    std::uint64_t declaredEnd() const { return dataAt + size; }
    std::uint64_t paddedEnd() const { return dataAt + size + (size & 1u); }
};

Chunk chunkAt(Bytes file, std::uint64_t at) {
    return Chunk{le32(file, at), le32(file, at + 4), at + kHeaderBytes};
}

// The first chunk with identifier `id` whose header starts at or after `from` and ends by
// `end`, stepping from chunk to chunk by their padded lengths; false when there is none.
bool findChunk(Bytes file, std::uint64_t from, std::uint64_t end, std::uint32_t id, Chunk& found) {
    for (std::uint64_t at = from; at + kHeaderBytes <= end;) {
        const Chunk chunk = chunkAt(file, at);
        if (chunk.id == id) {
            found = chunk;
            return true;
        }
        at = chunk.paddedEnd();
    }
    return false;
}

// The top-level RIFF chunk of form type "WAVE". Other chunks before it, RIFF forms of other
// types included, are stepped over as the platform's RIFF search does.
bool findWaveForm(Bytes file, Chunk& form) {
    const std::uint64_t fileEnd = file.size();
    for (std::uint64_t at = 0; at + kHeaderBytes <= fileEnd;) {
        const Chunk chunk = chunkAt(file, at);
        if (chunk.id == kRiff && chunk.dataAt + 4 <= fileEnd && le32(file, chunk.dataAt) == kWave) {
            form = chunk;
            return true;
        }
        at = chunk.paddedEnd();
    }
    return false;
}

WaveFormat formatAt(Bytes file, std::uint64_t at) {
    WaveFormat format;
    format.formatTag = le16(file, at);
    format.channels = le16(file, at + 2);
    format.samplesPerSec = le32(file, at + 4);
    format.avgBytesPerSec = le32(file, at + 8);
    format.blockAlign = le16(file, at + 12);
    format.bitsPerSample = le16(file, at + 14);
    format.extraSize = le16(file, at + 16);
    return format;
}

WavContents failure(std::int32_t code) {
    WavContents contents;
    contents.result = code;
    return contents;
}

}  // namespace

WavContents readWav(Bytes file) {
    const std::uint64_t fileEnd = file.size();

    Chunk form;
    if (!findWaveForm(file, form)) return failure(sound_load::kNoWaveForm);
    const std::uint64_t contentsAt = form.dataAt + 4;  // after the form type
    const std::uint64_t formEnd = std::min(form.declaredEnd(), fileEnd);

    Chunk fmt;
    if (!findChunk(file, contentsAt, formEnd, kFmt, fmt))
        return failure(sound_load::kNoFormatChunk);
    if (fileEnd - fmt.dataAt < kWaveFormatRecordBytes) return failure(sound_load::kBadFormat);
    const WaveFormat format = formatAt(file, fmt.dataAt);
    if (format.formatTag != kWaveFormatPcm) return failure(sound_load::kBadFormat);

    Chunk data;
    if (!findChunk(file, fmt.paddedEnd(), formEnd, kData, data)) {
        return failure(sound_load::kNoDataChunk);
    }
    if (data.size > fileEnd - data.dataAt) return failure(sound_load::kShortData);

    WavContents contents;
    contents.result = sound_load::kLoaded;
    contents.format = format;
    contents.samples = file.subspan(static_cast<std::size_t>(data.dataAt), data.size);
    return contents;
}
