// JSON output of the ranking.
#include "ranking_json.h"

#include "entry_format.h"
#include "text_escape.h"

namespace ranking {

// Builds the JSON answers by appending to one string, with texts quoted by jsonString and the
// entries kept in the order given.
std::string rankingJson(const std::vector<RankingEntry>& entries,
                        std::optional<std::int64_t> addedId) {
    std::string out = "{\"entries\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RankingEntry& e = entries[i];
        if (i > 0) out += ',';
        // The rank is the position in the vector, so the entries must arrive sorted, starting with
        // first place.
        out += "{\"rank\":" + std::to_string(i + 1);
        out += ",\"id\":" + std::to_string(e.id);
        out += ",\"name\":" + jsonString(e.name);
        out += ",\"score\":" + jsonString(scoreText(e));
        out += ",\"scoreHigh\":" + std::to_string(e.scoreHigh);
        out += ",\"scoreLow\":" + std::to_string(e.scoreLow);
        out += ",\"chain\":" + std::to_string(e.maxChain);
        out += ",\"comment\":" + jsonString(e.comment);
        out += ",\"date\":" + jsonString(isoDateText(e.createdAt));
        out += '}';
    }
    out += "],\"added\":";
    // The id is written even when its entry is not among those listed, so a reader may find no
    // match.
    out += addedId ? std::to_string(*addedId) : "null";
    out += "}\n";
    return out;
}

std::string errorJson(const std::string& message) {
    return "{\"error\":" + jsonString(message) + "}\n";
}

}  // namespace ranking
