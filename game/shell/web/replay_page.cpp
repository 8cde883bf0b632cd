#include "replay_page.h"

#include <emscripten.h>

namespace {

// clang-format off
// Hands the page a copy of the best record's replay (none when `size` is 0), for sending.
EM_JS(void, js_offer_replay, (const char* bytes, int size), {
    if (window.gamePage && window.gamePage.replayChanged)
        window.gamePage.replayChanged(size > 0 ? HEAPU8.slice(bytes, bytes + size) : null);
});

// Tells the page that a replay is being played back, and how many frames it holds.
EM_JS(void, js_report_watching, (double frames), {
    if (window.gamePage && window.gamePage.watching) window.gamePage.watching(frames);
});

// Tells the page that the replay has been played to its end; `disagreement` says why the game
// played back is not the replay's record, empty when it is.
EM_JS(void, js_report_watch_ended, (const char* disagreement), {
    if (window.gamePage && window.gamePage.watchEnded)
        window.gamePage.watchEnded(UTF8ToString(disagreement));
});

// Fetches the ranking's replay of entry `id` (same origin) and hands its bytes to
// web_watch_replay, or the reason it could not be had to web_watch_failed.
EM_JS(void, js_fetch_replay, (const char* entry), {
    const id = UTF8ToString(entry);
    const failed = function (text) {
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        Module._web_watch_failed(buffer);
        _free(buffer);
    };
    fetch("/ranking/replay/" + id, { cache: "default" }).then(function (response) {
        if (response.status === 404) throw new Error("the ranking holds no replay for entry " + id);
        if (!response.ok) throw new Error("the ranking answered " + response.status);
        return response.arrayBuffer();
    }).then(function (data) {
        const bytes = new Uint8Array(data);
        const buffer = _malloc(Math.max(bytes.length, 1));
        HEAPU8.set(bytes, buffer);
        Module._web_watch_replay(buffer, bytes.length);
        _free(buffer);
    }).catch(function (error) {
        failed(error && error.message ? error.message : String(error));
    });
});
// clang-format on

}  // namespace

namespace replay_page {

void offerReplay(std::string_view bytes) {
    js_offer_replay(bytes.data(), static_cast<int>(bytes.size()));
}

void reportWatching(std::uint32_t frames) { js_report_watching(static_cast<double>(frames)); }

void reportWatchEnded(const std::string& disagreement) {
    js_report_watch_ended(disagreement.c_str());
}

void fetchReplay(std::uint64_t entry) { js_fetch_replay(std::to_string(entry).c_str()); }

}  // namespace replay_page
