// The WAV reader on any bytes: it answers one of its result codes, and the samples it finds
// lie inside the file (every one is read here, so a sample outside would be reported).
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "sound_load_result.h"
#include "wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const WavContents wav = readWav(file);
    FUZZ_CHECK(wav.result == sound_load::kLoaded ||
               (wav.result >= sound_load::kNoWaveForm && wav.result <= sound_load::kShortData));
    if (wav.result != sound_load::kLoaded) return 0;
    FUZZ_CHECK(wav.format.formatTag == kWaveFormatPcm);
    FUZZ_CHECK(wav.samples.empty() || (wav.samples.data() >= data &&
                                       wav.samples.data() + wav.samples.size() <= data + size));
    unsigned sum = 0;
    for (const std::uint8_t sample : wav.samples) sum += sample;
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
