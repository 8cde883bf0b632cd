// The Send action of the ranking dialog.
#pragma once

#include <cstdint>
#include <string>

#include "ranking_platform.h"
#include "score_file.h"

// Reads the name; when it is empty, asks for one and returns 1 (the dialog stays). Otherwise
// reads and verifies the score file at `scoreFilePath`: when it is bad, says so and ends the
// program with status 0 without sending anything. Otherwise reads the comment, opens the
// request address in its hand-off form and returns 0 (the caller then ends the program).
std::int32_t sendRanking(RankingPlatform& platform,
                         const std::string& scoreFilePath = scorefile::kFileName);
