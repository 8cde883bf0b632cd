// What the page's bar (record-bar.js) and the game tell each other about replays: the best
// record's replay offered for sending, and a watched replay fetched, begun and ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace replay_page {

// Hands the page a copy of the best record's replay file for its send form; empty: none.
void offerReplay(std::string_view bytes);

// A replay of `frames` play frames is being played back: the page shows its controls.
void reportWatching(std::uint32_t frames);

// The replay has been played to its end; `disagreement` says why the game played back is not
// the replay's record, empty when it is.
void reportWatchEnded(const std::string& disagreement);

// Fetches the ranking's replay of `entry` from the page's own server (from the address that
// names its bytes when their SHA-256 `digest` is given) and hands its bytes to
// web_watch_replay, or why it could not be had to web_watch_failed (both exported by the game).
void fetchReplay(std::uint64_t entry, const std::string& digest);

}  // namespace replay_page
