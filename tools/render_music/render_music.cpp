// render-music FILE.mid OUT.wav SECONDS: plays a Standard MIDI File through the game's own
// sequencer and synthesiser, repeating as the game does, and writes SECONDS of it as a
// 16-bit stereo 44,100 Hz WAV file, so the music can be heard and compared without the game.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi/song_renderer.h"
#include "wav_file_writer.h"
#include "version_option.h"

namespace {

// Renders in the blocks the game's output pulls (about 30 ms); the result does not depend
// on the block size.
constexpr std::uint32_t kBlockFrames = 1323;
constexpr std::uint32_t kMaxSeconds = 3600;

int usage() {
    std::fputs("usage: render-music FILE.mid OUT.wav SECONDS (1 to 3600)\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (project_version::printIfAsked(argc, argv, "render-music")) return 0;
    if (argc != 4) {
        return usage();
    }
    const std::string seconds = argv[3];
    std::uint32_t wholeSeconds = 0;
    const auto parsed =
        std::from_chars(seconds.data(), seconds.data() + seconds.size(), wholeSeconds);
    if (parsed.ec != std::errc{} || parsed.ptr != seconds.data() + seconds.size() ||
        wholeSeconds == 0 || wholeSeconds > kMaxSeconds) {
        return usage();
    }

    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "render-music: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    const midi::MidiReadResult read = midi::readMidiFile(bytes);
    if (read.error != midi::MidiError::None) {
        std::fprintf(stderr, "render-music: %s is not a Standard MIDI File this library reads\n",
                     argv[1]);
        return 1;
    }

    midi::SongRenderer renderer(read.song, midi::kMusicSampleRate, true);
    const std::uint64_t frames = std::uint64_t{wholeSeconds} * midi::kMusicSampleRate;
    std::vector<std::int16_t> samples(frames * midi::kMusicChannels);
    for (std::uint64_t done = 0; done < frames; done += kBlockFrames) {
        const auto block =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockFrames, frames - done));
        renderer.render(samples.data() + done * midi::kMusicChannels, block);
    }
    if (!writeWavFile(argv[2], samples, midi::kMusicSampleRate, midi::kMusicChannels)) {
        std::fprintf(stderr, "render-music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
