#include "replay_page.h"

// The page's side, in web_glue.js.
extern "C" {
// Hands the page a copy of the best record's replay (none when `size` is 0), for sending.
void js_offer_replay(const char* bytes, int size);
// Tells the page that a replay is being played back, and how many frames it holds.
void js_report_watching(double frames);
// Tells the page that the replay has been played to its end; `disagreement` says why the game
// played back is not the replay's record, empty when it is.
void js_report_watch_ended(const char* disagreement);
// Fetches the ranking's replay at "/ranking/replay/" + `name` (same origin: "ID" or
// "ID/SHA256") and hands its bytes to web_watch_replay, or the reason it could not be had to
// web_watch_failed.
void js_fetch_replay(const char* name);
}  // extern "C"

namespace replay_page {

void offerReplay(std::string_view bytes) {
    js_offer_replay(bytes.data(), static_cast<int>(bytes.size()));
}

void reportWatching(std::uint32_t frames) { js_report_watching(static_cast<double>(frames)); }

void reportWatchEnded(const std::string& disagreement) {
    js_report_watch_ended(disagreement.c_str());
}

void fetchReplay(std::uint64_t entry, const std::string& digest) {
    std::string name = std::to_string(entry);
    if (!digest.empty()) name += "/" + digest;
    js_fetch_replay(name.c_str());
}

}  // namespace replay_page
