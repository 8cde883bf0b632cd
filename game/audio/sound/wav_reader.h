// Our reader of WAV files: from a file's bytes to its PCM format record and its samples.
// It follows the platform's RIFF search rules (chunk by chunk, each chunk padded to an even
// length) and reports the loading step that failed with the bank's result code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "wave_format.h"

struct WavContents {
    std::int32_t result = 0;                // sound_load::kLoaded, or 2 to 6
    WaveFormat format;                      // valid when result is kLoaded
    std::span<const std::uint8_t> samples;  // the data chunk, inside the file's bytes
};

// Finds the RIFF form of type "WAVE", its "fmt " chunk and the "data" chunk after it:
// - the form: top-level chunks are searched from the start of the file, so one preceded by
//   other chunks is still found; none → kNoWaveForm.
// - the form ends at its declared end or at the end of the file, whichever comes first;
//   only chunks whose 8-byte header lies inside it are found.
// - "fmt " is searched from the start of the form's contents; none → kNoFormatChunk.
// - 18 bytes are read from the start of its data whatever its declared length (a 16-byte
//   chunk gives the next two bytes as the extra size); fewer than 18 left in the file, or a
//   format tag other than PCM → kBadFormat.
// - "data" is searched from the end of the format chunk (its declared length, padded) to
//   the end of the form, so a "data" chunk before "fmt " is not found → kNoDataChunk.
// - its declared length must be in the file; otherwise → kShortData.
// Declared lengths are never trusted: nothing is read past the file's bytes, and lengths
// up to 2^32 - 1 are handled without overflow and without allocating anything.
// `samples` points into `file`, which must outlive the result.
WavContents readWav(std::span<const std::uint8_t> file);
WavContents readWav(std::vector<std::uint8_t>&& temporaryFile) = delete;
