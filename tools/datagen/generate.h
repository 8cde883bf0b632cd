// Turns the readable sources of one folder into every file the game and its companion load.
#pragma once

#include <string>

namespace datagen {

struct GenerateRequest {
    std::string sourceDir;       // data/src
    std::string outputDir;       // data (or a scratch folder for checking)
};

// Writes the outputs under `outputDir` with the same relative names as in the repository.
// Throws SourceError or std::runtime_error with a readable message.
void generateAll(const GenerateRequest& request);

}  // namespace datagen
