// What the ranking dialog does with each message it receives. The Windows dialog procedure
// passes its messages here unchanged; everything it does goes through RankingPlatform.
#pragma once

#include <cstdint>
#include <string>

#include "ranking_platform.h"
#include "score_file.h"

// The two window messages the dialog acts on (the values of WM_CLOSE and WM_COMMAND).
inline constexpr std::uint32_t kCloseMessage = 0x0010;
inline constexpr std::uint32_t kCommandMessage = 0x0111;

// Control ids of the three buttons (the first two are IDOK and IDCANCEL, which Enter and
// Escape also give).
inline constexpr std::uint16_t kSendButtonId = 1;
inline constexpr std::uint16_t kDeclineButtonId = 2;
inline constexpr std::uint16_t kShowRankingButtonId = 1002;  // IDC_SHOW_RANKING

// Acts on one dialog message and returns whether it was handled:
// - close: ends the program with status 0;
// - command from Send: sendRanking; ends the program with status 0 once the request is
//   opened, returns true when the name was empty (the dialog stays);
// - command from Decline: ends the program with status 0;
// - command from the ranking display button: opens the bare ranking script address, true;
// - anything else, other control ids included: nothing, false.
// The control id is the low 16 bits of `wParam`; the notification code above it is ignored.
bool handleRankingMessage(RankingPlatform& platform, std::uint32_t message, std::uint64_t wParam,
                          const std::string& scoreFilePath = scorefile::kFileName);
