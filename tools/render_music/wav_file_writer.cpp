/*
 * Builds the whole file in memory, header first and samples after it, then writes it in one call.
 * The sizes in the header come from the sample count, so nothing is patched afterwards.
 */
#include "wav_file_writer.h"

#include <fstream>

namespace {

void put16(std::vector<char>& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::vector<char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Copies exactly four characters and no terminator, so a tag needs at least four, as "fmt " has
// with its space.
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool writeWavFile(const std::string& path, const std::vector<std::int16_t>& interleaved,
                  std::uint32_t sampleRate, std::uint16_t channels) {
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    const std::uint32_t blockAlign = 2u * channels;
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header. Four samples give 8 data bytes, so 44 here and 52 in the file.
    put32(bytes, 36 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, channels);
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * blockAlign);
    put16(bytes, blockAlign);
    put16(bytes, 16);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    for (std::int16_t sample : interleaved) {
        put16(bytes, static_cast<std::uint16_t>(sample));  // little-endian on every host
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}
