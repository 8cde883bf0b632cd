// Turns the readable sources of one folder into every file the game and its companion load.
#pragma once

#include <string>

namespace datagen {

struct GenerateRequest {
    std::string sourceDir;     // data/src
    std::string outputDir;     // data (or a scratch folder for checking)
    std::string contactSheet;  // a PNG to write for looking at the art; empty for none
};

// The files written, relative to the output folder.
inline constexpr const char* kGeneratedFiles[] = {
    "Chara.dds",   "gauge.dds", "crash16_c.wav",  "fall00.wav",        "bell10.wav",
    "pyoro26.wav", "bgm00.mid", "icons/game.ico", "icons/ranksend.ico"};

// Writes the outputs under `outputDir` with the same relative names as in the repository.
// Throws SourceError or std::runtime_error with a readable message.
void generateAll(const GenerateRequest& request);

}  // namespace datagen
