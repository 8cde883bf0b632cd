// The ranking as an HTML page: UTF-8, every stored text escaped, readable on a phone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ranking_entry.h"

namespace ranking {

// The top of the ranking (each name's best entry; `verifiedOnly`: of verified entries).
// When a record was just stored or verified, `added` is that entry: its row is marked, and a
// line above the table confirms it, starting with `notice`; an entry not verified is offered
// the upload form for its replay. A non-empty `gameAddress` adds a link to the game served
// beside the ranking, and to its watch page from each verified entry.
std::string rankingPage(const std::vector<RankingEntry>& entries,
                        const std::optional<RankingEntry>& added,
                        const std::string& gameAddress = "", bool verifiedOnly = false,
                        const std::string& notice = "Your record was added:");

// Every entry of one name, best first.
std::string namePage(const std::string& name, const std::vector<RankingEntry>& entries,
                     const std::string& gameAddress = "");

// A form (no script) that sends a file field "replay" as multipart/form-data to `action`, an
// address relative to the script's.
std::string uploadForm(const std::string& action);

// The refusal of a record sent without its replay where records need one: the form sends the
// same record (`query`, as received) again with score.rep attached.
std::string replayNeededPage(const std::string& query);

// A short page with a title and one sentence, for refusals and failures.
std::string messagePage(const std::string& title, const std::string& message);

// The style sheet every page carries inline; the pages' content security policy allows
// exactly this text and nothing else.
std::string_view pageStyle();

}  // namespace ranking
