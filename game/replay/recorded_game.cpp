// Building the game over the shell's services with the recorder standing in for their input
// and their score store.
#include "recorded_game.h"

RecordedGame::RecordedGame(const Services& services)
    : recorder_(services.input, services.scores),
      services_{services.graphics, services.textures, recorder_.input(), services.sound,
                services.music,    services.pacer,    recorder_.scores()},
      game_(services_) {}
