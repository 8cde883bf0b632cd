// Runs the game rules over a replay script with recording services and writes the report:
// a state line after start-up (step 0) and after every step, optionally preceded by the
// service calls of that step, then one line per world object.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "replay_file.h"
#include "replay_script.h"
#include "state_line.h"

// Runs `script` with score.dat at `scoreFilePath` and writes the report to `out`. Every game
// is recorded, and the replay of a game that sets a new best score is kept beside score.dat
// as the game keeps it. Returns the replay of the first game the script plays to its game
// over, if any.
std::optional<scorefile::Replay> runReplay(const ReplayScript& script, bool withCalls,
                                           const std::string& scoreFilePath, std::ostream& out);
