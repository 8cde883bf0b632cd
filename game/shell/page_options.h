// Options of the web page's address: "?seed=S&stop=N&script=TEXT&probe=audio", or
// "?watch=ID" or "?watch=ID/SHA256". A fixed seed and a stop frame make a run repeatable for comparing the page with
// the reference renderer; a script (a replay script, percent-encoded) stands in for the
// keyboard; probe=audio lets a test reach the page's audio stream and what it has played;
// watch=ID plays back the replay the ranking stores for its entry ID instead of a game; with
// the SHA-256 of the replay's bytes (64 lowercase hexadecimal digits) it is fetched from the
// address that names them, which caches keep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PageOptions {
    std::optional<std::uint32_t> seed;
    std::optional<std::uint64_t> stopAfter;  // the loop ends after this many steps
    std::optional<std::string> script;
    bool audioProbe = false;
    std::optional<std::uint64_t> watch;  // the ranking entry whose replay is played back
    std::string watchDigest;             // the SHA-256 of its bytes when named, else empty
};

// Reads the query part of an address (with or without its leading '?'). Unknown names and
// values that are not numbers of the right range are ignored.
PageOptions parsePageOptions(std::string_view query);

// Decodes "%XX" escapes and '+' (a space in a query); a malformed escape stays as it is.
std::string percentDecode(std::string_view text);
