// The site's answers from a real folder: files found and refused (symbolic links out of the
// folder, folders, missing files), gzip that inflates to the file, 304 on the validator,
// a rebuilt file read again, the page's policy naming its inline script, byte ranges, HEAD,
// and one copy of a file shared by every answer, also through the HTTP server.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "largest_allocation.h"
#include "raw_connection.h"
#include "sha256_base64.h"
#include "static_site.h"
#include "gunzip.h"
#include "temp_dir.h"

using namespace std::chrono_literals;

namespace {

// Gives the first field with exactly this name, case included. A missing field and an empty one
// both give "", which the tests use to say that a header was not sent.
std::string field(const ranking::OutgoingResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.fields)
        if (key == name) return value;
    return "";
}

// The target stays "/play/" whatever file is asked for, because the tests hand the path to
// answer() separately. Request field names are written in lower case here, unlike those of the
// answers.
ranking::RequestHead get(std::vector<std::pair<std::string, std::string>> fields = {}) {
    ranking::RequestHead head;
    head.method = "GET";
    head.target = "/play/";
    head.fields = std::move(fields);
    return head;
}

// Lays out a site folder inside a larger temporary one, with links that stay in and links that
// lead out. It makes no StaticSite: a test creates its own, after adding any files it needs, and
// calls answer() directly without a server.
class StaticSiteTest : public testing::Test {
protected:
    StaticSiteTest() {
        std::filesystem::create_directories(outside.path() / "site" / "sub");
        put("index.html",
            "<!DOCTYPE html><p>page</p><script>run();</script>"
            "<script src=\"game.js\"></script>");
        // 11 bytes and then 4000 semicolons, 4011 in all; the range cases below count on this
        // length.
        script = "var x = 1;\n" + std::string(4000, ';');
        put("game.js", script);
        put("sub/notes.txt", "notes");
        put("image.png", std::string(200, 'p'));
        outside.write("secret.txt", "secret");
        // Three kinds of link: to a file outside, to the folder above the site, and to a file
        // inside. The last one must keep working, so links as such are not refused.
        std::filesystem::create_symlink(outside.path() / "secret.txt", root() / "leak.txt");
        std::filesystem::create_symlink(outside.path(), root() / "up");
        std::filesystem::create_symlink(root() / "game.js", root() / "alias.js");
    }

    std::filesystem::path root() const { return outside.path() / "site"; }
    void put(const std::string& name, const std::string& bytes) const {
        outside.write("site/" + name, bytes);
    }

    // The parent of the site's folder, which also holds secret.txt, the file no answer may give.
    TempDir outside;
    std::string script;
};

TEST_F(StaticSiteTest, AnswersOnlyRegularFilesInsideTheFolder) {
    const ranking::StaticSite served(root());
    const std::pair<const char*, int> cases[] = {
        {"/play/", 200},
        {"/play/game.js", 200},
        {"/play/sub/notes.txt", 200},
        {"/play/alias.js", 200},       // a link that stays inside
        {"/play/leak.txt", 404},       // a link to a file outside
        {"/play/up/secret.txt", 404},  // through a linked folder outside
        {"/play/sub", 404},            // a folder is not a file
        {"/play/sub/", 404},           // and has no index
        {"/play/missing.js", 404},
        {"/play/../secret.txt", 404},
        {"/play/%2e%2e/secret.txt", 404},
    };
    for (const auto& [path, status] : cases)
        EXPECT_EQ(served.answer(get(), path).status, status) << path;
    // The status alone would not show that the right file was read.
    EXPECT_EQ(served.answer(get(), "/play/sub/notes.txt").body, "notes");
}

TEST_F(StaticSiteTest, GzipWhenAcceptedInflatesToTheFileAndIdentityOtherwise) {
    const ranking::StaticSite served(root());
    const auto plain = served.answer(get(), "/play/game.js");
    EXPECT_EQ(plain.body, script);
    EXPECT_EQ(field(plain, "Content-Encoding"), "");
    EXPECT_EQ(field(plain, "Content-Type"), "text/javascript; charset=utf-8");
    // Sent with the unpacked form too, so a cache that stored this one does not hand it to clients
    // that asked for another encoding.
    EXPECT_EQ(field(plain, "Vary"), "Accept-Encoding");

    const auto packed = served.answer(get({{"accept-encoding", "gzip, br"}}), "/play/game.js");
    EXPECT_EQ(field(packed, "Content-Encoding"), "gzip");
    // The long run of semicolons packs very well, so less than 401 of the 4011 bytes may remain.
    EXPECT_LT(packed.body.size(), script.size() / 10);
    EXPECT_EQ(gunzip(packed.body), script);
    EXPECT_NE(field(packed, "ETag"), field(plain, "ETag"));  // two bodies, two validators

    const auto image = served.answer(get({{"accept-encoding", "gzip"}}), "/play/image.png");
    EXPECT_EQ(field(image, "Content-Encoding"), "");
    EXPECT_EQ(image.body.size(), 200u);
}

TEST_F(StaticSiteTest, MatchingValidatorGives304AndARebuiltFileANewOne) {
    const ranking::StaticSite served(root());
    const auto first = served.answer(get(), "/play/game.js");
    const std::string tag = field(first, "ETag");
    // With an empty tag the comparisons below would say nothing about revalidation.
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(field(first, "Cache-Control"), "no-cache");
    const auto again = served.answer(get({{"if-none-match", tag}}), "/play/game.js");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(field(again, "ETag"), tag);

    put("game.js", "var rebuilt = 2;");
    // The new content may be written within the same tick of the file clock as the old, so the
    // time is moved five seconds on to make the change certain to show.
    std::filesystem::last_write_time(
        root() / "game.js",
        std::filesystem::last_write_time(root() / "game.js") + std::chrono::seconds(5));
    // The same StaticSite must notice the change without being made anew, and the old tag must no
    // longer give a 304.
    const auto rebuilt = served.answer(get({{"if-none-match", tag}}), "/play/game.js");
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "var rebuilt = 2;");
    EXPECT_NE(field(rebuilt, "ETag"), tag);
}

TEST_F(StaticSiteTest, PagePolicyAllowsItsInlineScriptAndWebAssemblyOnly) {
    const ranking::StaticSite served(root());
    const auto page = served.answer(get(), "/play/");
    EXPECT_EQ(field(page, "Content-Type"), "text/html; charset=utf-8");
    const std::string policy = field(page, "Content-Security-Policy");
    // The hash covers exactly the text between the script tags, "run();". The other script has a
    // src and comes under 'self'. Matching up to the semicolon shows that script-src allows
    // nothing more.
    EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'sha256-" +
                          ranking::sha256Base64("run();") + "';"),
              std::string::npos)
        << policy;
    // The opening quote matters: without it the search would also find the end of
    // 'wasm-unsafe-eval'.
    EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
    EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
    // The policy belongs to the page; a script file is sent without one.
    EXPECT_EQ(field(served.answer(get(), "/play/game.js"), "Content-Security-Policy"), "");
}

TEST_F(StaticSiteTest, OnlyGetAndHeadAreAnswered) {
    const ranking::StaticSite served(root());
    ranking::RequestHead post = get();
    post.method = "POST";
    const auto refused = served.answer(post, "/play/");
    EXPECT_EQ(refused.status, 405);
    // A 405 has to name the methods that do work.
    EXPECT_EQ(field(refused, "Allow"), "GET, HEAD");
}

TEST_F(StaticSiteTest, OneByteRangeIsAnsweredFromTheFilesOwnBytes) {
    const ranking::StaticSite served(root());
    const std::string length = std::to_string(script.size());
    // Both tags are fetched first, because If-Range is tried with each: the plain one admits a
    // range, the gzip one does not.
    const std::string tag = field(served.answer(get(), "/play/game.js"), "ETag");
    const std::string gzipTag =
        field(served.answer(get({{"accept-encoding", "gzip"}}), "/play/game.js"), "ETag");
    // One set of request fields and the answer it should give; the range comes first in `fields`,
    // since the loop uses the first value as its label.
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        int status;
        std::string body;          // for 200 and 206
        std::string contentRange;  // empty: none sent
    };
    // With 4011 bytes the last position is 4010: "4000-" gives the final 11 bytes, "-5" gives
    // 4006-4010, and a start at 4011 is just past the end, hence 416. Several ranges or a reversed
    // one are ignored and the whole file is sent. A gzip tag in If-Range also brings the whole
    // file, as ranges are cut from the unpacked bytes. A matching If-None-Match wins over the
    // range and gives 304.
    const Case cases[] = {
        {{{"range", "bytes=0-9"}}, 206, script.substr(0, 10), "bytes 0-9/" + length},
        {{{"range", "bytes=4000-"}},
         206,
         script.substr(4000),
         "bytes 4000-" + std::to_string(script.size() - 1) + "/" + length},
        // A client that takes gzip still gets the file's own bytes for a range.
        {{{"range", "bytes=-5"}, {"accept-encoding", "gzip"}},
         206,
         script.substr(script.size() - 5),
         "bytes " + std::to_string(script.size() - 5) + "-" + std::to_string(script.size() - 1) +
             "/" + length},
        {{{"range", "bytes=" + length + "-"}}, 416, "", "bytes */" + length},
        {{{"range", "bytes=0-1,5-6"}}, 200, script, ""},  // several ranges: the whole file
        {{{"range", "bytes=9-0"}}, 200, script, ""},
        // If-Range: the range only while the client's part is of the current bytes.
        {{{"range", "bytes=0-9"}, {"if-range", tag}},
         206,
         script.substr(0, 10),
         "bytes 0-9/" + length},
        {{{"range", "bytes=0-9"}, {"if-range", "\"older\""}}, 200, script, ""},
        {{{"range", "bytes=0-9"}, {"if-range", gzipTag}}, 200, script, ""},
        {{{"range", "bytes=0-9"}, {"if-none-match", tag}}, 304, "", ""},
    };
    for (const Case& c : cases) {
        const auto answer = served.answer(get(c.fields), "/play/game.js");
        const std::string what = c.fields.front().second;
        EXPECT_EQ(answer.status, c.status) << what;
        EXPECT_EQ(field(answer, "Content-Range"), c.contentRange) << what;
        // Checked for every case, so a 304 and a 416 must carry it too.
        EXPECT_EQ(field(answer, "Accept-Ranges"), "bytes") << what;
        if (c.status == 200 || c.status == 206) {
            EXPECT_EQ(answer.body, c.body) << what;
            EXPECT_EQ(field(answer, "Content-Encoding"), "") << what;
        }
        // The part keeps the tag of the unpacked file, even when the client accepts gzip, so a
        // client can tell that parts fetched separately belong together.
        if (c.status == 206) {
            EXPECT_EQ(field(answer, "ETag"), tag) << what;
        }
    }
}

TEST_F(StaticSiteTest, HeadGetsTheHeadersOfTheGetFromTheSameCopy) {
    const ranking::StaticSite served(root());
    for (const char* encoding : {"identity", "gzip"}) {
        const auto got = served.answer(get({{"accept-encoding", encoding}}), "/play/game.js");
        ranking::RequestHead head = get({{"accept-encoding", encoding}, {"range", "bytes=0-9"}});
        head.method = "HEAD";
        // A range belongs to GET only: HEAD describes the whole answer.
        const auto headed = served.answer(head, "/play/game.js");
        EXPECT_EQ(headed.status, 200) << encoding;
        // All fields are compared at once, so a header added to GET alone, or to HEAD alone, fails
        // here.
        EXPECT_EQ(headed.fields, got.fields) << encoding;
        // Compares addresses, not contents: HEAD must point at the stored bytes and not at a copy.
        // The body is still present in this answer, so leaving it out is up to whoever sends it.
        EXPECT_EQ(headed.body.view().data(), got.body.view().data()) << encoding;
        EXPECT_EQ(headed.body.size(), got.body.size()) << encoding;
    }
}

TEST_F(StaticSiteTest, SimultaneousFirstRequestsShareOneCopyThatOutlivesARebuild) {
    std::string large(1u << 20, 'a');
    // Changes one byte in seven, so the content is not one long run and a part taken from the
    // wrong place is likely to differ.
    for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>('a' + i % 26);
    put("large.js", large);
    const ranking::StaticSite served(root());
    constexpr int kVisitors = 8;
    // Sized before the threads start, so each one writes to its own element and no lock or
    // reallocation is involved.
    std::vector<ranking::OutgoingResponse> answers(kVisitors);
    std::vector<std::thread> visitors;
    // `i` is captured by value, since the loop changes it while earlier threads may still be
    // reading. Even visitors ask for the plain file and odd ones for gzip, which makes answers 0
    // and 1 the references for the two forms.
    for (int i = 0; i < kVisitors; ++i)
        visitors.emplace_back([&, i] {
            answers[i] = served.answer(get({{"accept-encoding", i % 2 ? "gzip" : "identity"}}),
                                       "/play/large.js");
        });
    // The answers may be read only after the join, when no thread can still be writing one.
    for (std::thread& visitor : visitors) visitor.join();
    for (int i = 0; i < kVisitors; ++i) {
        // Every answer of an encoding points at the same bytes: read and compressed once.
        EXPECT_EQ(answers[i].body.view().data(), answers[i % 2].body.view().data()) << i;
    }
    EXPECT_EQ(answers[0].body, large);
    EXPECT_EQ(gunzip(answers[1].body), large);
    const auto part = served.answer(get({{"range", "bytes=100-199"}}), "/play/large.js");
    // A range is a window on the same copy, 100 bytes in, so it costs no new body.
    EXPECT_EQ(part.body.view().data(), answers[0].body.view().data() + 100);

    // A rebuilt file is read again; answers still being sent keep the bytes they began with.
    put("large.js", "var rebuilt = 2;");
    std::filesystem::last_write_time(
        root() / "large.js",
        std::filesystem::last_write_time(root() / "large.js") + std::chrono::seconds(5));
    EXPECT_EQ(served.answer(get(), "/play/large.js").body, "var rebuilt = 2;");
    // The old answers share ownership of their bytes, so replacing the stored copy must not free
    // or change them.
    EXPECT_EQ(answers[0].body, large);
    EXPECT_EQ(part.body, large.substr(100, 100));
}

// Clients that ask for a large file and read almost none of it: the server holds the file
// once, however many answers are under way.
TEST_F(StaticSiteTest, ManyClientsOfALargeFileCostNoCopyOfIt) {
    std::string large(4u << 20, '\0');
    // A fixed seed gives the same bytes on each run. Random content under a .png name also keeps
    // compression out of the measurement.
    std::mt19937 random(11);
    for (char& byte : large) byte = static_cast<char>(random());
    put("large.png", large);
    const ranking::StaticSite served(root());
    ranking::HttpServerLimits limits;
    // Fewer threads than the eight clients below, so their heads cannot depend on having a thread
    // for each client.
    limits.threads = 2;
    ranking::HttpServer server(
        limits,
        [&](const ranking::IncomingRequest& request, ranking::OutgoingResponse& response) {
            // The requested path is ignored: whatever is asked, this handler answers with the
            // large file.
            response = served.answer(request.head, "/play/large.png");
        },
        [](const ranking::RequestHead&) { return std::size_t{0}; });
    // Port 0 lets the system choose a free port, and listen() returns the one it got.
    const int port = server.listen("127.0.0.1", 0);
    // Checked before the thread starts: a failed ASSERT leaves the test at once, and destroying a
    // std::thread that was not joined would end the program.
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    const std::string ask = "GET /play/large.png HTTP/1.1\r\nHost: x\r\n\r\n";
    {
        // The first read of the file needs memory for all 4 MiB, so it happens before the watch
        // begins. The block closes this connection before the others open.
        RawConnection first(port);  // reads the file into the site
        first.send(ask);
        EXPECT_GT(first.readResponse().size(), large.size());
    }
    startWatchingAllocations();
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        idle.back()->send(ask);
    }
    // Reads the heads and leaves the bodies waiting, so all eight answers are under way together.
    // The requests were all sent before the first head is read.
    for (auto& connection : idle) EXPECT_EQ(statusOf(connection->readHead()), 200);
    const std::size_t largest = stopWatchingAllocations();
    // The limit is 1 MiB against a file of 4 MiB, so a single buffer holding the whole file would
    // exceed it, while small working buffers fit.
    EXPECT_LT(largest, large.size() / 4);
    // stop() has to come before join(), because the thread stays in run() until then. The eight
    // connections are still open, so stopping must not wait for them to finish reading.
    server.stop();
    serving.join();
}

TEST(StaticSiteRoot, AFolderThatIsMissingIsRefusedAtStart) {
    TempDir dir;
    EXPECT_THROW(ranking::StaticSite(dir.path() / "none"), std::runtime_error);
    // A path that exists but is a regular file is refused in the same way as a missing one.
    dir.write("file", "x");
    EXPECT_THROW(ranking::StaticSite(dir.path() / "file"), std::runtime_error);
}

}  // namespace
