// The ranking page in a real browser (Chromium, headless): a Japanese name sent by the
// submitter is drawn as Japanese glyphs. Glyphs are told from the boxes of missing characters
// by comparing renderings: different names must look different, while two names of
// characters no font has (private use) look the same, which shows the comparison would catch
// boxes. The ranking page's screenshot is kept beside the test for people to look at.
#include <gtest/gtest.h>

#include "ranking_address.h"
#include "ranking_services.h"

namespace {

constexpr const char* kScript = "/ranking/mof_ranking.cgi";

std::string escaped(const std::string& bytes) {
    std::string out;
    constexpr char hex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}

class BrowserTest : public testing::Test {
protected:
    FreshDatabase database{Backend::Sqlite};
    std::string folder = database.dir().path().string();
    RankingService service{FrontDoor::Embedded, database.location(), 0, folder};

    void submit(const std::string& name, const std::string& comment) {
        scorefile::VerifiedScore score;
        score.record = {500, 0, 7};
        score.check = scorefile::checkValue(score.record);
        const std::string address = buildRankingAddress(kScript, name, comment, score);
        // The browser's form of the address: the submitter's raw bytes escaped.
        const std::size_t query = address.find('?') + 1;
        std::string target = address.substr(0, query);
        for (char c : address.substr(query))
            target += static_cast<unsigned char>(c) >= 0x80 ? escaped(std::string(1, c))
                                                            : std::string(1, c);
        const auto answer = service.client()->Get(target.c_str());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
    }

    // A screenshot of the page at `target`; returns its file.
    std::string screenshot(const std::string& target, const std::string& file) {
        const std::string path = folder + "/" + file;
        ChildProcess browser(ChildOptions{
            {CHROMIUM_PATH, "--headless", "--no-sandbox", "--disable-gpu",
             "--disable-background-networking", "--no-first-run", "--disable-extensions",
             "--hide-scrollbars", "--user-data-dir=" + folder + "/chromium-profile",
             "--window-size=800,600", "--screenshot=" + path,
             "http://127.0.0.1:" + std::to_string(service.port()) + target},
            {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"HOME", folder}},
            folder + "/chromium.log",
            folder,
            false});
        const auto status = browser.waitUpTo(std::chrono::seconds(120));
        browser.killGroup();  // helpers Chromium left behind
        EXPECT_EQ(status, 0) << readFile(folder + "/chromium.log");
        EXPECT_TRUE(std::filesystem::exists(path)) << readFile(folder + "/chromium.log");
        return path;
    }

    // The number of pixels that differ in the top band of two screenshots (the page title,
    // which holds the name on a name's page).
    int titleDifference(const std::string& a, const std::string& b) {
        const std::string log = folder + "/compare.log";
        std::filesystem::remove(log);
        ChildProcess compare(ChildOptions{
            {"/usr/bin/compare", "-metric", "AE", "-extract", "800x60+0+0", a, b, "null:"},
            {},
            log,
            folder,
            false});
        const auto status = compare.waitUpTo(std::chrono::seconds(60));
        EXPECT_TRUE(status == 0 || status == 1) << readFile(log);
        return std::stoi(readFile(log));
    }
};

TEST_F(BrowserTest, JapaneseNameIsDrawnAsGlyphs) {
    const std::string boisu = "\x83\x7B\x83\x43\x83\x58";   // ボイス
    const std::string doitsu = "\x83\x68\x83\x43\x83\x63";  // ドイツ
    submit(boisu, "\x96\xBC\x91\x4F");                      // 名前
    submit(doitsu, "");

    const std::string page = screenshot(kScript, "ranking-page.png");
    std::filesystem::copy_file(page, std::string(ARTIFACT_DIR) + "/ranking-page.png",
                               std::filesystem::copy_options::overwrite_existing);

    const std::string boisuPage = "?name=%E3%83%9C%E3%82%A4%E3%82%B9";
    const std::string doitsuPage = "?name=%E3%83%89%E3%82%A4%E3%83%84";
    const std::string first = screenshot(kScript + boisuPage, "boisu-1.png");
    const std::string again = screenshot(kScript + boisuPage, "boisu-2.png");
    const std::string other = screenshot(kScript + doitsuPage, "doitsu.png");
    const std::string missingA =
        screenshot(std::string(kScript) + "?name=%EE%80%80%EE%80%81", "private-a.png");
    const std::string missingB =
        screenshot(std::string(kScript) + "?name=%EE%80%82%EE%80%83", "private-b.png");

    EXPECT_EQ(titleDifference(first, again), 0);        // rendering is repeatable
    EXPECT_EQ(titleDifference(missingA, missingB), 0);  // missing characters all look alike
    EXPECT_GT(titleDifference(first, other), 50);       // ボイス and ドイツ look different
    EXPECT_GT(titleDifference(first, missingA), 50);
}

}  // namespace
