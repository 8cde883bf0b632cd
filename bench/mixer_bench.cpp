// Cost of the web build's audio on its main thread: rendering the mix at 48,000 Hz in blocks
// of 2048 frames (as the page does), with the game's music alone and with the music under
// eight effects sounding at once. Reported as seconds of sound rendered per second of CPU.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "midi_library.h"
#include "mixer_music_output.h"
#include "music_files.h"
#include "software_mixer.h"
#include "sound_bank.h"
#include "std_sound_file_source.h"

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlock = 2048;

void BM_Mix(benchmark::State& state) {
    const auto effects = static_cast<int>(state.range(0));
    SoftwareMixer mixer(kRate);
    MixerMusicOutput output(mixer);
    midi::DiskFileReader musicFiles;
    midi::MidiLibrary library(musicFiles, output);
    library.open(10, -1);
    MusicHandle song = 0;
    if (library.loadFile(&song, GAME_DATA_DIR "/bgm00.mid") != 0 || library.play(song, 1) != 0) {
        state.SkipWithError("the game's music did not play");
        return;
    }
    StdSoundFileSource soundFiles;
    SoundBank bank(mixer, soundFiles);
    bank.initialize(nullptr);
    const std::string effect = GAME_DATA_DIR "/fall00.wav";
    std::vector<std::int16_t> block(2 * kBlock);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // Keeps `effects` copies of the longest effect sounding, restarted as they end.
        for (int i = 0; i < effects; ++i) {
            bank.beginFrame();
            if (mixer.soundingCount() < static_cast<std::size_t>(effects))
                bank.play(effect.c_str());
        }
        mixer.render(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
        frames += kBlock;
    }
    state.counters["sound_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix)->Arg(0)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
