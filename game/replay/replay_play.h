// What recording and re-playing share: the buttons of a replay's runs as the rules' logical
// buttons, and putting a game at the start of play that a replay recorded.
#pragma once

#include <cstdint>
#include <string>

#include "game.h"
#include "replay_file.h"

// The held-button mask of the input service (bit n = logical button n) for a run's buttons.
std::uint32_t heldMaskOf(std::uint8_t runButtons);
// A run's buttons for the logical buttons the rules were told were held.
std::uint8_t runButtonsOf(bool left, bool right, bool jump);

// What the game holds at the start of play that a new game does not reset.
scorefile::ReplayStart replayStartOf(const Game& game);

// Makes the game's next step the start of play that `start` describes.
void enterReplayStart(Game& game, const scorefile::ReplayStart& start);

// The record a game holds now, and how re-plays say it to people.
ScoreRecord recordOf(const Game& game);
std::string recordText(const ScoreRecord& record, std::uint32_t level);

// Why a re-played game is not its replay's, when it ends too soon or not at all.
std::string overBeforeLastFrame(std::uint32_t played, std::uint64_t total);
std::string inPlayAfterLastFrame(std::uint64_t total);
