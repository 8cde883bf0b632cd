// JSON output of the ranking.
#include "ranking_json.h"

#include "entry_format.h"
#include "ranking_paths.h"
#include "text_escape.h"

namespace ranking {

// Builds the JSON answers and the replay links by joining strings, without a JSON library, so
// commas, quotes and braces are balanced by hand and each text value must go through jsonString.
// The two address functions put their prefix before the same replayName, so the replay and its
// watch page always name the game alike.
std::string replayName(const RankingEntry& entry) {
    std::string name = std::to_string(entry.id);
    if (!entry.replayDigest.empty()) name += "/" + entry.replayDigest;
    return name;
}

std::string replayAddress(const RankingEntry& entry) {
    return std::string(kReplayPathPrefix) + replayName(entry);
}

std::string watchAddress(const RankingEntry& entry) {
    return std::string(kSitePrefix) + "?watch=" + replayName(entry);
}

std::string rankingJson(const std::vector<RankingEntry>& entries,
                        std::optional<std::int64_t> addedId) {
    std::string out = "{\"entries\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RankingEntry& e = entries[i];
        if (i > 0) out += ',';
        // The rank is just the position in the vector, so the caller must pass the entries best
        // first.
        out += "{\"rank\":" + std::to_string(i + 1);
        out += ",\"id\":" + std::to_string(e.id);
        out += ",\"name\":" + jsonString(e.name);
        out += ",\"score\":" + jsonString(scoreText(e));
        out += ",\"scoreHigh\":" + std::to_string(e.scoreHigh);
        out += ",\"scoreLow\":" + std::to_string(e.scoreLow);
        out += ",\"chain\":" + std::to_string(e.maxChain);
        out += ",\"comment\":" + jsonString(e.comment);
        out += ",\"date\":" + jsonString(isoDateText(e.createdAt));
        out += e.verified ? ",\"verified\":true" : ",\"verified\":false";
        // The level and the replay address exist only for a verified entry; readers must expect
        // both keys to be absent.
        if (e.verified) {
            out += ",\"level\":" + std::to_string(e.level);
            out += ",\"replay\":" + jsonString(replayAddress(e));
        }
        out += '}';
    }
    out += "],\"added\":";
    out += addedId ? std::to_string(*addedId) : "null";
    out += "}\n";
    return out;
}

std::string errorJson(const std::string& message) {
    return "{\"error\":" + jsonString(message) + "}\n";
}

}  // namespace ranking

namespace ranking {

// "verified" is written as a constant and not read from the entry, so this may only be called with
// an entry whose re-play succeeded.
std::string storedReplayJson(const RankingEntry& entry) {
    return "{\"stored\":true,\"id\":" + std::to_string(entry.id) +
           ",\"verified\":true,\"score\":" + jsonString(scoreText(entry)) +
           ",\"chain\":" + std::to_string(entry.maxChain) +
           ",\"level\":" + std::to_string(entry.level) +
           ",\"replay\":" + jsonString(replayAddress(entry)) +
           ",\"watch\":" + jsonString(watchAddress(entry)) + "}\n";
}

std::string refusedReplayJson(const std::string& message) {
    return "{\"stored\":false,\"error\":" + jsonString(message) + "}\n";
}

}  // namespace ranking
