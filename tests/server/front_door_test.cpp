// The ranking script over HTTP, the same cases for the embedded server and for the CGI
// program under lighttpd, each on SQLite and on PostgreSQL. Requests are what a browser
// sends for the address the submitter builds.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "browser_target.h"
#include "ranking_address.h"
#include "ranking_services.h"

namespace {

// Runs seven cases against each pairing of front door and store, starting a fresh service on a
// fresh database for each. A case builds a request target, with submissionTarget for a valid
// record or by hand for a broken one, sends it over the service's own client, and checks the
// status, the headers and the HTML or JSON body. What was stored is judged over HTTP too, by
// reading the ranking or a name page afterwards. The cases share no state, since the fixture owns
// the database and the test body owns the service.
constexpr const char* kScript = "/ranking/mof_ranking.cgi";

// The record holds the low part first, while the arguments name the high part first: verified(1,
// 2345, 3) fills {2345, 1, 3}. Swapping them would still give a matching check value, so the
// server would accept the record and show a wrong score.
scorefile::VerifiedScore verified(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    scorefile::VerifiedScore score;
    score.record = {low, high, chain};
    score.check = scorefile::checkValue(score.record);
    return score;
}

// Name and comment are the raw bytes the submitter would hold, code page 932 for Japanese text.
// The host in the address does not choose the server, as the target is sent over the client of the
// service under test.
std::string submissionTarget(const std::string& name, const std::string& comment,
                             std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    return browserTarget(buildRankingAddress(std::string("http://localhost:8080") + kScript, name,
                                             comment, verified(high, low, chain)));
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class FrontDoorTest : public testing::TestWithParam<ServiceKind> {
protected:
    // Made anew for each test. The service a test starts is a local of the test body, so it ends
    // before this database does.
    FreshDatabase database{GetParam().backend};

    // Tests pass 0 where no rate limit should get in the way of their submissions.
    std::unique_ptr<RankingService> start(int rateLimit) {
        return std::make_unique<RankingService>(GetParam().frontDoor, database.location(),
                                                rateLimit, database.dir().path().string());
    }

    // A failed connection is only recorded here, because ASSERT macros cannot leave a function
    // that returns a value. Callers therefore assert the result themselves before they dereference
    // it.
    static httplib::Result get(RankingService& service, const std::string& target) {
        httplib::Result result = service.client()->Get(target.c_str());
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }
};

TEST_P(FrontDoorTest, ValidRecordAppearsMarkedInThePageAndInTheJson) {
    auto service = start(0);
    const auto empty = get(*service, kScript);  // seen before the record: not kept after it
    ASSERT_TRUE(empty);
    EXPECT_TRUE(contains(empty->body, "No records yet."));
    const auto emptyJson = get(*service, std::string(kScript) + "?format=json");
    ASSERT_TRUE(emptyJson);
    EXPECT_EQ(emptyJson->body, "{\"entries\":[],\"added\":null}\n");
    // ボイス, a score with a high part, the empty comment's full-width space.
    const auto sent = get(*service, submissionTarget("\x83\x7B\x83\x43\x83\x58", "", 1, 2345, 3));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    EXPECT_EQ(sent->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(contains(sent->body, "<meta charset=\"utf-8\">"));
    EXPECT_TRUE(contains(sent->body, "name=\"viewport\""));
    // The score is the high part followed by nine digits of the low part: 1 and 2345 give 1 *
    // 1,000,000,000 + 2345 = 1000002345. The code page 932 name comes back as UTF-8, both in the
    // text and percent-encoded in the link.
    EXPECT_TRUE(contains(sent->body,
                         "<tr class=\"added\" id=\"added\"><td class=\"num\">1</td>"
                         "<td><a href=\"?name=%E3%83%9C%E3%82%A4%E3%82%B9\">ボイス</a></td>"
                         "<td class=\"num\">1000002345</td><td class=\"num\">3</td>"
                         "<td class=\"comment\">\u3000</td>"))
        << sent->body;

    const auto page = get(*service, kScript);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(contains(page->body, ">ボイス</a>"));
    // Only the answer to the submission itself marks the row; the same row on a page fetched later
    // is plain.
    EXPECT_FALSE(contains(page->body, "class=\"added\""));

    const auto json = get(*service, std::string(kScript) + "?format=json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // The whole score is quoted because a high part of up to 32 bits takes it past 2^53, where a
    // JavaScript number is no longer exact. The two parts stay plain numbers.
    EXPECT_TRUE(contains(json->body,
                         "\"name\":\"ボイス\",\"score\":\"1000002345\",\"scoreHigh\":1,"
                         "\"scoreLow\":2345,\"chain\":3,\"comment\":\"\u3000\""))
        << json->body;
}

TEST_P(FrontDoorTest, EachRefusalGives400AndStoresNothing) {
    auto service = start(0);
    // The check value that fits score 500 and chain 7, so that each target below which uses it is
    // refused for its own fault and not for a wrong check.
    const std::string good = std::to_string(verified(0, 500, 7).check);
    const std::string q = std::string(kScript) + "?";
    // The too large score is 4294967296 * 1,000,000,000 + 500. Cut to 32 bits its high part would
    // become 0 and the check value would fit, so only a range check refuses it. The name of 26
    // bytes is one longer than the 25-byte names the injection test stores.
    const std::string refused[] = {
        q + "v2=n&v1=500&v3=7&v4=" + std::to_string(verified(0, 500, 7).check + 1) + "&v5=c",
        q + "v1=500&v3=7&v4=" + good + "&v5=c",                       // name missing
        q + "v2=n&v1=500&v3=7&v4=" + good,                            // comment missing
        q + "v2=n&v2=n&v1=500&v3=7&v4=" + good + "&v5=c",             // name repeated
        q + "v2=n&v1=5x0&v3=7&v4=" + good + "&v5=c",                  // not digits
        q + "v2=n&v1=500&v3=4294967296&v4=" + good + "&v5=c",         // chain beyond 32 bits
        q + "v2=n&v1=4294967296000000500&v3=7&v4=" + good + "&v5=c",  // high part too large
        q + "v2=nnnnnnnnnnnnnnnnnnnnnnnnnn&v1=500&v3=7&v4=" + good + "&v5=c",  // 26 bytes
        q + "v2=n&v1=500&v3=7&v4=" + good + "&v5=" + std::string(71, 'c'),
        q + "v2=n%80&v1=500&v3=7&v4=" + good + "&v5=c",  // not code page 932
        q + "v2=&v1=500&v3=7&v4=" + good + "&v5=c",      // empty name
        q + "v2=n%zz&v1=500&v3=7&v4=" + good + "&v5=c",  // broken escape
    };
    for (const std::string& target : refused) {
        const auto answer = get(*service, target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << target;
        EXPECT_TRUE(contains(answer->body, "Record refused")) << target;
    }
    // Read after the whole loop, so one empty list covers every refused target.
    const auto json = get(*service, std::string(kScript) + "?format=json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->body, "{\"entries\":[],\"added\":null}\n");
    const auto refusedJson = get(*service, refused[0] + "&format=json");
    ASSERT_TRUE(refusedJson);
    EXPECT_EQ(refusedJson->status, 400);
    EXPECT_EQ(refusedJson->body, "{\"error\":\"The check value does not match the record.\"}\n");
}

TEST_P(FrontDoorTest, InjectionAttemptsAreStoredAndShownAsText) {
    auto service = start(0);
    const std::string script = "<script>alert(1)</script>";  // 25 bytes
    const std::string sql = "x'); DROP TABLE entries;-";     // 25 bytes
    // Holds an entity already, to show that text is escaped exactly once more: &amp; must arrive
    // in the page as &amp;amp; and not be taken as markup.
    const std::string markup = "<img src=x onerror=alert(1)>\"&amp;'";
    for (const std::string& name : {script, sql}) {
        const auto answer = get(*service, submissionTarget(name, markup, 0, 100, 1));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << name;
    }
    const auto page = get(*service, kScript);
    ASSERT_TRUE(page);
    EXPECT_TRUE(contains(page->body, ">&lt;script&gt;alert(1)&lt;/script&gt;</a>"));
    // Finding this row also shows that the table outlived the name that asks to drop it.
    EXPECT_TRUE(contains(page->body, ">x&#39;); DROP TABLE entries;-</a>"));
    EXPECT_TRUE(
        contains(page->body, "&lt;img src=x onerror=alert(1)&gt;&quot;&amp;amp;&#39;</td>"));
    EXPECT_FALSE(contains(page->body, "<script>"));
    EXPECT_FALSE(contains(page->body, "<img"));

    const auto json = get(*service, std::string(kScript) + "?format=json");
    ASSERT_TRUE(json);
    EXPECT_TRUE(contains(json->body, "\"name\":\"\\u003Cscript>alert(1)\\u003C/script>\""));
    EXPECT_TRUE(contains(json->body, "\"name\":\"x'); DROP TABLE entries;-\""));
    EXPECT_TRUE(
        contains(json->body, "\"comment\":\"\\u003Cimg src=x onerror=alert(1)>\\\"&amp;'\""));
}

TEST_P(FrontDoorTest, NamePageListsEveryEntryOfThatName) {
    auto service = start(0);
    ASSERT_TRUE(get(*service, submissionTarget("\x96\xBC\x91\x4F", "first", 0, 10, 1)));
    ASSERT_TRUE(get(*service, submissionTarget("\x96\xBC\x91\x4F", "second", 0, 30, 2)));
    ASSERT_TRUE(get(*service, submissionTarget("other", "x", 0, 20, 1)));

    const auto page = get(*service, kScript);
    ASSERT_TRUE(page);
    // The ranking links each name to its page; follow the link as a browser would.
    const std::string link = "?name=%E5%90%8D%E5%89%8D";
    // The link starts with a question mark, so it is relative to the script; appending it to
    // kScript gives the address a browser would open.
    ASSERT_TRUE(contains(page->body, "<a href=\"" + link + "\">名前</a>"));
    EXPECT_FALSE(contains(page->body, ">first<"));  // only the name's best is in the ranking

    const auto names = get(*service, std::string(kScript) + link);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->status, 200);
    const std::size_t second = names->body.find(">second<");
    const std::size_t first = names->body.find(">first<");
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(first, std::string::npos);
    // Best score first: "second" has 30 and "first" has 10, the reverse of the order they were
    // sent in.
    EXPECT_LT(second, first);
    EXPECT_FALSE(contains(names->body, ">other<"));

    const auto json = get(*service, std::string(kScript) + link + "&format=json");
    ASSERT_TRUE(json);
    // Two entries under this name give ranks 1 and 2; a rank 3 would mean the entry of "other" had
    // slipped in.
    EXPECT_TRUE(contains(json->body, "\"rank\":2"));
    EXPECT_FALSE(contains(json->body, "\"rank\":3"));

    // The name's code page 932 bytes are not a name of the page (which holds UTF-8).
    const auto notUtf8 = get(*service, std::string(kScript) + "?name=%96%BC%91%4F");
    ASSERT_TRUE(notUtf8);
    EXPECT_EQ(notUtf8->status, 400);
}

TEST_P(FrontDoorTest, AnAddressSendingTooManyRecordsAMinuteGets429) {
    auto service = start(3);
    // Each record has its own name, because the ranking shows one row per name and the rank 3
    // looked for below needs three rows. All requests come from one address.
    for (int i = 0; i < 3; ++i) {
        const auto answer = get(*service, submissionTarget("r" + std::to_string(i), "", 0, 1, 1));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
    const auto limited = get(*service, submissionTarget("r3", "", 0, 1, 1));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    const auto page = get(*service, std::string(kScript) + "?format=json");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);  // pages are not limited
    EXPECT_TRUE(contains(page->body, "\"rank\":3"));
    EXPECT_FALSE(contains(page->body, "\"name\":\"r3\""));
}

TEST_P(FrontDoorTest, OtherAddressesAndMethods) {
    auto service = start(0);
    const auto missing = get(*service, "/ranking/other.cgi");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const auto posted =
        service->client()->Post(kScript, "v2=n", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 415);  // a POST carries a replay, nothing else
    // A valid submission, so only the method can be the reason for refusal. HTTP libraries often
    // route HEAD to the GET handler, which would store the record without showing it.
    const auto head = service->client()->Head(submissionTarget("head", "", 0, 1, 1).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 405);  // a record is only stored by GET
    const auto page = get(*service, std::string(kScript) + "?name=head&format=json");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "{\"entries\":[],\"added\":null}\n");
}

// The SHA-256 of a text, in base64, as a content security policy names an inline style.
std::string sha256Base64(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    // Base64 turns every 3 bytes, or a last part of them, into 4 characters, and EVP_EncodeBlock
    // adds a terminating zero. For the 32 bytes of SHA-256 that is 4 * 11 + 1 = 45; the resize
    // below drops the zero and leaves 44.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length));
    out.resize(out.find('\0'));
    return out;
}

TEST_P(FrontDoorTest, AnswersForbidSniffingAndReferrersAndPagesAllowOnlyTheirOwnStyle) {
    auto service = start(0);
    std::vector<std::string> targets = {
        kScript, std::string(kScript) + "?format=json", submissionTarget("headers", "", 0, 1, 1),
        std::string(kScript) + "?v2=n%09&v1=1&v3=1&v4=1&v5=c",  // refused
    };
    // Other addresses under a web server are that server's own business.
    if (GetParam().frontDoor == FrontDoor::Embedded) targets.push_back("/elsewhere");
    for (const std::string& target : targets) {
        const auto answer = get(*service, target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << target;
        EXPECT_EQ(answer->get_header_value("Referrer-Policy"), "no-referrer") << target;
        const std::string policy = answer->get_header_value("Content-Security-Policy");
        // Answers that are not HTML, such as the JSON, must carry no policy, and they have no
        // style to hash.
        if (answer->get_header_value("Content-Type").rfind("text/html", 0) != 0) {
            EXPECT_EQ(policy, "") << target;
            continue;
        }
        // The 7 is the length of the opening tag. The hash must cover exactly the text between the
        // tags, spaces and line breaks included, or a browser would refuse the style.
        const std::size_t styleStart = answer->body.find("<style>") + 7;
        const std::string style =
            answer->body.substr(styleStart, answer->body.find("</style>") - styleStart);
        // The hash is taken from the page received, so a change to the style passes only if the
        // header changes with it.
        EXPECT_EQ(policy, "default-src 'none'; style-src 'sha256-" + sha256Base64(style) +
                              "'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'")
            << target;
        EXPECT_EQ(answer->body.find("<script"), std::string::npos) << target;
    }
}

// Seven tests on four services make 28 runs, named by serviceName.
INSTANTIATE_TEST_SUITE_P(Services, FrontDoorTest,
                         testing::Values(ServiceKind{FrontDoor::Embedded, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Embedded, Backend::Postgres},
                                         ServiceKind{FrontDoor::Cgi, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Cgi, Backend::Postgres}),
                         serviceName);

}  // namespace
