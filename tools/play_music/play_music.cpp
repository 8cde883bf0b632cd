// play-music: a console program that drives the game's own music object and sound bank from
// commands on its standard input, one per line, answering each on standard output once it
// has been carried out. It lets the end-to-end tests and the underrun measurement play the
// music on the effects' DirectSound device, with effects over it, exactly as the game does.
//
//   play NAME     load NAME (e.g. data\bgm00.mid) and play it; answers "playing RESULT"
//   effect NAME   play a sound effect through the sound bank; answers "effect"
//   stop          stop the music; answers "stopped MILLISECONDS PLAYED UNDERRUNS": how long
//                 the stop took and the output's buffer counts since it opened
//   quit          ends the program
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "direct_sound_output.h"
#include "program_music.h"
#include "sound_bank.h"
#include "std_sound_file_source.h"

namespace {

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main() {
    DirectSoundOutput soundOutput;
    StdSoundFileSource soundFiles;
    SoundBank bank(soundOutput, soundFiles);
    const bool effects = bank.initialize(GetDesktopWindow()) == 0;
    programMusic().useSoundDevice(soundOutput.device());
    MusicPlayer& player = programMusicPlayer();
    std::printf("ready%s\n", effects ? "" : " without effects");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string command = line.substr(0, line.find(' '));
        const std::string argument =
            line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        if (command == "play") {
            const std::int32_t loaded = player.load(argument.c_str());
            player.play();
            std::printf("playing %d\n", static_cast<int>(loaded));
        } else if (command == "effect") {
            bank.beginFrame();
            bank.play(argument.c_str());
            std::printf("effect\n");
        } else if (command == "stop") {
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            player.stop();
            const double took = millisecondsSince(start);
            const DirectSoundMusicOutput& output = programMusic().output();
            std::printf("stopped %.3f %u %u\n", took, static_cast<unsigned>(output.buffersPlayed()),
                        static_cast<unsigned>(output.underruns()));
        } else if (command == "quit") {
            break;
        } else {
            std::printf("unknown %s\n", command.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
