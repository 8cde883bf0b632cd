// The site's path mapping and answer decisions, as tables of requests and what they give.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "site_path.h"

namespace {

using ranking::siteFileFor;

// A request path and the file it should give, relative to the site's folder. No value stands for a
// refusal, which keeps it apart from any file name.
struct PathCase {
    const char* requestPath;
    std::optional<std::string> file;
};

// None of these files is created, so the mapping has to work from the text alone. A path that ends
// in a slash gets index.html added: "/play/fonts/" becomes "fonts/index.html".
TEST(SitePath, MapsPlainPathsAndFolderIndexes) {
    const PathCase cases[] = {
        {"/play/", "index.html"},
        {"/play/game.js", "game.js"},
        {"/play/fonts/", "fonts/index.html"},
        {"/play/fonts/LICENSE.txt", "fonts/LICENSE.txt"},
        {"/play/%67ame.wasm", "game.wasm"},  // an escaped plain letter
        {"/play/a%20b.txt", "a b.txt"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(siteFileFor(c.requestPath), c.file) << c.requestPath;
}

TEST(SitePath, RefusesEveryPathThatCouldLeaveTheFolder) {
    // A doubtful path is refused and not tidied up: "/play/./game.js" gives nothing, not
    // "game.js". Checks must see the decoded text, since "/play/%2fetc/passwd" holds an empty
    // segment only after decoding. The NUL case matters because a C file call would stop at it and
    // open "game.js" while the extension reads ".png".
    const char* hostile[] = {
        "/play/../ranking.sqlite",
        "/play/..",
        "/play/a/../../etc/passwd",
        "/play/%2e%2e/etc/passwd",
        "/play/%2E%2E/etc/passwd",
        "/play/.%2e/x",
        "/play/a%2f..%2f..%2fetc%2fpasswd",  // escaped slashes decode to real segments
        "/play/..%5c..%5cetc%5cpasswd",      // escaped backslashes
        "/play/..\\etc\\passwd",
        "/play/a\\b",
        "/play/game.js%00.png",  // NUL
        "/play/x%0a",            // control character
        "/play/./game.js",
        "/play/.hidden",
        "/play//etc/passwd",  // empty segment
        "/play/%2fetc/passwd",
        "/play/%",  // bad escapes
        "/play/%2",
        "/play/%zz",
        "/play",  // not under the prefix
        "/playground/x",
        "/ranking/mof_ranking.cgi",
        "/",
    };
    for (const char* path : hostile) EXPECT_EQ(siteFileFor(path), std::nullopt) << path;
}

TEST(SitePath, TypesFollowTheExtension) {
    // The extension is taken from the last segment without regard to case, and a name without one
    // falls back to plain bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"game.js", "text/javascript; charset=utf-8"},
        {"game.wasm", "application/wasm"},
        {"game.data", "application/octet-stream"},
        {"fonts/LICENSE.txt", "text/plain; charset=utf-8"},
        {"page.css", "text/css; charset=utf-8"},
        {"icon.PNG", "image/png"},
        {"list.json", "application/json"},
        {"noextension", "application/octet-stream"},
        {"dir.js/file", "application/octet-stream"},  // the folder's dot does not count
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(ranking::siteContentType(name), type) << name;
}

TEST(SitePath, CompressesTextCodeAndDataButNotImages) {
    // The argument is the full Content-Type value, so the charset part must not disturb the
    // decision.
    EXPECT_TRUE(ranking::worthCompressing("text/html; charset=utf-8"));
    EXPECT_TRUE(ranking::worthCompressing("text/javascript; charset=utf-8"));
    EXPECT_TRUE(ranking::worthCompressing("application/wasm"));
    EXPECT_TRUE(ranking::worthCompressing("application/octet-stream"));
    EXPECT_FALSE(ranking::worthCompressing("image/png"));
}

TEST(SitePath, GzipOnlyWhereTheClientAcceptsIt) {
    // A weight of zero refuses the coding however it is written, while 0.001 still accepts it.
    // Names match whole and in any case: "GZip" counts, "gzipped" does not. An absent header and
    // an empty one both mean no gzip.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},
        {"", false},
        {"identity", false},
        {"gzip", true},
        {"GZip", true},
        {"gzip, deflate, br", true},
        {"br;q=1.0, gzip;q=0.8", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzip;q=0.001", true},
        {"*", true},
        {"*;q=0", false},
        {"*, gzip;q=0", false},  // the named coding wins over the wildcard
        {"deflate", false},
        {"x-gzip", true},
        {"gzipped", false},
    };
    for (const auto& [value, accepted] : cases)
        EXPECT_EQ(ranking::acceptsGzip(value), accepted) << value.value_or("(absent)");
}

TEST(SitePath, ValidatorsMatchWeaklyOrByWildcard) {
    const std::string tag = "\"abc\"";
    // The quotes belong to the tag, so a bare abc does not match, while a W/ prefix is ignored.
    // "abc-gzip" must not match "abc", or a client holding one encoding could be told that its
    // copy of the other is current.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"\"abc\"", true},   {"W/\"abc\"", true}, {"\"x\", \"abc\"", true},
        {"*", true},           {"\"abcd\"", false}, {"abc", false},      {"\"abc-gzip\"", false},
    };
    for (const auto& [value, matches] : cases)
        EXPECT_EQ(ranking::validatorMatches(value, tag), matches) << value.value_or("(absent)");
}

}  // namespace
