// The ranking as an HTML page: UTF-8, every stored text escaped, readable on a phone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ranking_entry.h"

namespace ranking {

// The top of the ranking (each name's best entry). When a record was just stored, `added`
// is that entry: its row is marked, and a line above the table confirms it. A non-empty
// `gameAddress` adds a link to the game served beside the ranking.
std::string rankingPage(const std::vector<RankingEntry>& entries,
                        const std::optional<RankingEntry>& added,
                        const std::string& gameAddress = "");

// Every entry of one name, best first.
std::string namePage(const std::string& name, const std::vector<RankingEntry>& entries);

// A short page with a title and one sentence, for refusals and failures.
std::string messagePage(const std::string& title, const std::string& message);

// The style sheet every page carries inline; the pages' content security policy allows
// exactly this text and nothing else.
std::string_view pageStyle();

}  // namespace ranking
