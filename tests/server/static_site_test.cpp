// The site's answers from a real folder: files found and refused (symbolic links out of the
// folder, folders, missing files), gzip that inflates to the file, 304 on the validator,
// a rebuilt file read again, and the page's policy naming its inline script.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "sha256_base64.h"
#include "static_site.h"
#include "gunzip.h"
#include "temp_dir.h"

namespace {

std::string field(const ranking::OutgoingResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.fields)
        if (key == name) return value;
    return "";
}

ranking::RequestHead get(std::vector<std::pair<std::string, std::string>> fields = {}) {
    ranking::RequestHead head;
    head.method = "GET";
    head.target = "/play/";
    head.fields = std::move(fields);
    return head;
}

class StaticSiteTest : public testing::Test {
protected:
    StaticSiteTest() {
        std::filesystem::create_directories(outside.path() / "site" / "sub");
        put("index.html",
            "<!DOCTYPE html><p>page</p><script>run();</script>"
            "<script src=\"game.js\"></script>");
        script = "var x = 1;\n" + std::string(4000, ';');
        put("game.js", script);
        put("sub/notes.txt", "notes");
        put("image.png", std::string(200, 'p'));
        outside.write("secret.txt", "secret");
        std::filesystem::create_symlink(outside.path() / "secret.txt", root() / "leak.txt");
        std::filesystem::create_symlink(outside.path(), root() / "up");
        std::filesystem::create_symlink(root() / "game.js", root() / "alias.js");
    }

    std::filesystem::path root() const { return outside.path() / "site"; }
    void put(const std::string& name, const std::string& bytes) const {
        outside.write("site/" + name, bytes);
    }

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
    EXPECT_EQ(served.answer(get(), "/play/sub/notes.txt").body, "notes");
}

TEST_F(StaticSiteTest, GzipWhenAcceptedInflatesToTheFileAndIdentityOtherwise) {
    const ranking::StaticSite served(root());
    const auto plain = served.answer(get(), "/play/game.js");
    EXPECT_EQ(plain.body, script);
    EXPECT_EQ(field(plain, "Content-Encoding"), "");
    EXPECT_EQ(field(plain, "Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(field(plain, "Vary"), "Accept-Encoding");

    const auto packed = served.answer(get({{"accept-encoding", "gzip, br"}}), "/play/game.js");
    EXPECT_EQ(field(packed, "Content-Encoding"), "gzip");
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
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(field(first, "Cache-Control"), "no-cache");
    const auto again = served.answer(get({{"if-none-match", tag}}), "/play/game.js");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(field(again, "ETag"), tag);

    put("game.js", "var rebuilt = 2;");
    std::filesystem::last_write_time(
        root() / "game.js",
        std::filesystem::last_write_time(root() / "game.js") + std::chrono::seconds(5));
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
    EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'sha256-" +
                          ranking::sha256Base64("run();") + "';"),
              std::string::npos)
        << policy;
    EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
    EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
    EXPECT_EQ(field(served.answer(get(), "/play/game.js"), "Content-Security-Policy"), "");
}

TEST_F(StaticSiteTest, OnlyGetAndHeadAreAnswered) {
    const ranking::StaticSite served(root());
    ranking::RequestHead post = get();
    post.method = "POST";
    const auto refused = served.answer(post, "/play/");
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(field(refused, "Allow"), "GET, HEAD");
}

TEST(StaticSiteRoot, AFolderThatIsMissingIsRefusedAtStart) {
    TempDir dir;
    EXPECT_THROW(ranking::StaticSite(dir.path() / "none"), std::runtime_error);
    dir.write("file", "x");
    EXPECT_THROW(ranking::StaticSite(dir.path() / "file"), std::runtime_error);
}

}  // namespace
