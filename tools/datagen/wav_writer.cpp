#include "wav_writer.h"

// Two bytes per sample: the data chunk is always of even length and needs no pad byte.

namespace datagen {

Bytes encodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    putText(out, "RIFF");
    putU32(out, 4 + (8 + 18) + (8 + dataBytes));
    putText(out, "WAVE");
    putText(out, "fmt ");
    putU32(out, 18);
    putU16(out, 1);  // PCM
    putU16(out, 1);  // mono
    putU32(out, static_cast<std::uint32_t>(sampleRate));
    putU32(out, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
    putU16(out, 2);                                           // bytes per sample frame
    putU16(out, 16);                                          // bits per sample
    putU16(out, 0);                                           // no extra format bytes
    putText(out, "data");
    putU32(out, dataBytes);
    for (const std::int16_t s : samples) putU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace datagen
