// Building the game over the shell's services with the recorder standing in for their input.
#include "recorded_game.h"

RecordedGame::RecordedGame(const Services& services, const std::string& scoreFilePath,
                           scorefile::FileLayer& files)
    : recorder_(services.input, scoreFilePath, files),
      services_{services.graphics, services.textures, recorder_.input(),
                services.sound,    services.music,    services.pacer},
      game_(services_, scoreFilePath) {}
