// The program-wide music player, with the music library and the sound output behind it. All
// three are static objects: they exist before the entry point runs and are destroyed after it
// returns, when the player stops music that is still loaded.
#pragma once

#include "music_player.h"

MusicPlayer& programMusicPlayer();
