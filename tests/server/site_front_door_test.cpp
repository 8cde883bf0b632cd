// The game's site through the embedded server on a free loopback port: what a browser gets
// for each kind of file, with and without gzip, on revalidation, for "/", for paths that
// try to leave the site's folder, for a byte range, and what the server does without a site.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "gunzip.h"
#include "ranking_services.h"

namespace {

// Requested with a site and without one: the page must link to the game in the first case and
// leave it out in the second.
constexpr const char* kScript = "/ranking/mof_ranking.cgi";

// Builds a small site on disk, starts the embedded server on it and keeps the written bytes in
// `files`, so a test can compare a body with what the disk holds. A test gets a fresh database,
// folder and server, so files added by one are not seen by another.
class SiteFrontDoorTest : public testing::Test {
protected:
    SiteFrontDoorTest() {
        // The site is a subfolder of the database's folder, so one step up with ".." leads to
        // files that exist. A 404 for such a path then comes from refusing it and not from a
        // missing file.
        const std::filesystem::path site = database.dir().path() / "site";
        std::filesystem::create_directories(site / "fonts");
        // Writes the file and remembers the same bytes under the same name; a file written past
        // this helper has no entry in `files`.
        const auto put = [&](const std::string& name, const std::string& bytes) {
            database.dir().write("site/" + name, bytes);
            files[name] = bytes;
        };
        // The inline script gives the page's policy something to hash, and the 500 spaces make the
        // page shrink clearly under gzip.
        put("index.html", "<!DOCTYPE html><title>game</title><script>start();</script>" +
                              std::string(500, ' ') + "<script src=\"game.js\"></script>");
        put("game.js", "var Module = {};\n" + std::string(3000, ';'));
        // The length 8 has to be given: built from the bare literal, the string would stop at the
        // first NUL and be empty.
        put("game.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(3000, '\0'));
        put("game.data", std::string(3000, 'd'));
        put("fonts/LICENSE.txt", "licence text " + std::string(300, 'l'));
        put("site.css", "body{}" + std::string(300, ' '));
        put("icon.png", std::string(300, 'p'));
        put("list.json", "[" + std::string(300, ' ') + "]");
        service = std::make_unique<RankingService>(
            FrontDoor::Embedded, database.location(), 0, database.dir().path().string(),
            std::vector<std::string>{"--web-root", site.string()});
        client = service->client();
        // With decompression on, the client would inflate a gzip body itself, and the tests could
        // not compare the packed size or unpack the bytes on their own.
        client->set_decompress(false);
    }

    // A failed request is reported here but does not end the test, because an ASSERT cannot be
    // used in a function that returns a value. The result may therefore be empty, and callers
    // check it with ASSERT_TRUE before they read from it.
    httplib::Result get(const std::string& target, const httplib::Headers& headers = {}) {
        httplib::Result result = client->Get(target.c_str(), headers);
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }

    // The order of these members matters: they are destroyed from last to first, so the client
    // goes before the service, and the service before the database and the folder it serves from.
    FreshDatabase database{Backend::Sqlite};
    std::map<std::string, std::string> files;
    std::unique_ptr<RankingService> service;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SiteFrontDoorTest, EachFileComesWithItsTypeGzippedWhenAcceptedAndWholeOtherwise) {
    struct Case {
        const char* target;
        const char* file;
        const char* type;
        // False for the PNG, which must arrive unpacked even when the client accepts gzip.
        bool compressed;
    };
    const Case cases[] = {
        {"/play/", "index.html", "text/html; charset=utf-8", true},
        {"/play/index.html", "index.html", "text/html; charset=utf-8", true},
        {"/play/game.js", "game.js", "text/javascript; charset=utf-8", true},
        {"/play/game.wasm", "game.wasm", "application/wasm", true},
        {"/play/game.data", "game.data", "application/octet-stream", true},
        {"/play/fonts/LICENSE.txt", "fonts/LICENSE.txt", "text/plain; charset=utf-8", true},
        {"/play/site.css", "site.css", "text/css; charset=utf-8", true},
        {"/play/list.json", "list.json", "application/json", true},
        {"/play/icon.png", "icon.png", "image/png", false},
    };
    // Asks for a file twice, first refusing compression and then accepting it; the type must be
    // the same both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto plain = get(c.target, {{"Accept-Encoding", "identity"}});
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->status, 200);
        EXPECT_EQ(plain->get_header_value("Content-Type"), c.type);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        EXPECT_EQ(plain->body, files[c.file]);
        EXPECT_EQ(plain->get_header_value("Cache-Control"), "no-cache");
        EXPECT_FALSE(plain->get_header_value("ETag").empty());

        const auto packed = get(c.target, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->get_header_value("Content-Type"), c.type);
        if (c.compressed) {
            EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
            EXPECT_LT(packed->body.size(), files[c.file].size());
            // A smaller body alone could be a truncated one, so it is also unpacked and compared
            // with the file.
            EXPECT_EQ(gunzip(packed->body), files[c.file]);
        } else {
            EXPECT_FALSE(packed->has_header("Content-Encoding"));
            EXPECT_EQ(packed->body, files[c.file]);
        }
    }
}

TEST_F(SiteFrontDoorTest, MatchingValidatorGives304WithoutABody) {
    // The tag sent back comes from an answer in the same encoding, so the gzip form is revalidated
    // with its own tag.
    for (const std::string encoding : {"identity", "gzip"}) {
        SCOPED_TRACE(encoding);
        const auto first = get("/play/game.wasm", {{"Accept-Encoding", encoding}});
        ASSERT_TRUE(first);
        const std::string tag = first->get_header_value("ETag");
        const auto again =
            get("/play/game.wasm", {{"Accept-Encoding", encoding}, {"If-None-Match", tag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304);
        EXPECT_TRUE(again->body.empty());
        EXPECT_EQ(again->get_header_value("ETag"), tag);
        // A tag that does not match must bring the whole answer again, which shows that the mere
        // presence of If-None-Match does not cause the 304.
        const auto other =
            get("/play/game.wasm", {{"Accept-Encoding", encoding}, {"If-None-Match", "\"old\""}});
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 200);
    }
    // The same connection still answers the next request after a 304.
    const auto next = get("/play/game.js");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
}

TEST_F(SiteFrontDoorTest, RootAndBarePrefixRedirectToTheSite) {
    // The bare "/play" needs the redirect because the page names "game.js" relatively: from
    // "/play" a browser would ask for "/game.js", from "/play/" for "/play/game.js".
    for (const char* target : {"/", "/play"}) {
        const auto answer = get(target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 302) << target;
        EXPECT_EQ(answer->get_header_value("Location"), "/play/") << target;
    }
}

TEST_F(SiteFrontDoorTest, PathsOutsideTheFolderAre404) {
    database.dir().write("secret.txt", "secret");
    // The request path "/play/leak.txt" looks harmless, so this case can be refused only by
    // finding out where the link leads.
    std::filesystem::create_symlink(database.dir().path() / "secret.txt",
                                    database.dir().path() / "site" / "leak.txt");
    // Covers plain and escaped parent steps, an escaped backslash, a NUL, a link out, a folder
    // with and without the slash, a missing file, and the folder's own name used as a prefix.
    const char* hostile[] = {
        "/play/../secret.txt",
        "/play/%2e%2e/secret.txt",
        "/play/..%2fsecret.txt",
        "/play/..%5csecret.txt",
        "/play/%00",
        "/play/leak.txt",
        "/play/fonts",
        "/play/fonts/",
        "/play/missing.js",
        "/play/.%2e/ranking.sqlite",
        "/site/index.html",
    };
    for (const char* target : hostile) {
        const auto answer = get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 404) << target;
        // Several targets contain the word themselves, so a 404 page that repeated the requested
        // path would fail here as well as one that leaked the file.
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << target;
    }
}

TEST_F(SiteFrontDoorTest, HeadGivesTheLengthWithoutTheBody) {
    const auto head = client->Head("/play/game.data");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // 3000, the length of the file as it lies on disk.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(files["game.data"].size()));
    EXPECT_TRUE(head->body.empty());
    const auto posted = client->Post("/play/", "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

TEST_F(SiteFrontDoorTest, ARangeGetsThatPartOfTheFileAndOnePastTheEnd416) {
    const std::string& data = files["game.data"];
    // Both ends of a range count, so 100-199 is 100 bytes, the same as substr(100, 100). Gzip is
    // accepted here, yet the part must be cut from the unpacked file.
    const auto part =
        get("/play/game.data", {{"Range", "bytes=100-199"}, {"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"),
              "bytes 100-199/" + std::to_string(data.size()));
    EXPECT_EQ(part->get_header_value("Content-Length"), "100");
    EXPECT_FALSE(part->has_header("Content-Encoding"));
    EXPECT_EQ(part->body, data.substr(100, 100));
    const auto past = get("/play/game.data", {{"Range", "bytes=5000-"}});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */" + std::to_string(data.size()));
}

TEST_F(SiteFrontDoorTest, TheRankingPageLinksToTheGameAndTheSitePageMayRunItsScripts) {
    const auto ranking = get(kScript);
    ASSERT_TRUE(ranking);
    EXPECT_NE(ranking->body.find("<a href=\"/play/\">"), std::string::npos) << ranking->body;
    const auto page = get("/play/");
    ASSERT_TRUE(page);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    // Lets the page compile WebAssembly without allowing eval for JavaScript; the hash checked
    // below is what admits the inline script.
    EXPECT_NE(policy.find("'wasm-unsafe-eval'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("'sha256-"), std::string::npos) << policy;
}

TEST(SiteFrontDoorWithoutSite, NoSiteNoRedirectNoLink) {
    FreshDatabase database{Backend::Sqlite};
    // No --web-root is passed, which is the one difference from the fixture's server.
    RankingService service(FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string());
    auto client = service.client();
    for (const char* target : {"/", "/play/", "/play/index.html"}) {
        const auto answer = client->Get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 404) << target;
    }
    const auto ranking = client->Get(kScript);
    ASSERT_TRUE(ranking);
    // Looks for the bare prefix and not for the whole link, so any mention of the game's address
    // fails.
    EXPECT_EQ(ranking->body.find("/play/"), std::string::npos);
}

TEST(SiteFrontDoorWithoutSite, AMissingWebRootStopsTheServerAtStart) {
    FreshDatabase database{Backend::Sqlite};
    // The constructor itself must throw, so a wrong folder shows at start and not later as a 404
    // for each file. Nothing here creates "none".
    EXPECT_THROW(
        RankingService(FrontDoor::Embedded, database.location(), 0, database.dir().path().string(),
                       {"--web-root", database.dir().file("none")}),
        std::runtime_error);
}

}  // namespace
