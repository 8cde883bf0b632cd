// The addresses of the ranking on a server: the script the submitter opens, the stored
// replays and the game's site beside it.
#pragma once

#include <string_view>

namespace ranking {

// The address the ranking submitter opens.
inline constexpr std::string_view kScriptPath = "/ranking/mof_ranking.cgi";
// A stored replay is answered at this address followed by its entry's id (and at the
// script's address with "?replay=ID").
inline constexpr std::string_view kReplayPathPrefix = "/ranking/replay/";
// The game's web site, when the server serves one.
inline constexpr std::string_view kSitePrefix = "/play/";

}  // namespace ranking
