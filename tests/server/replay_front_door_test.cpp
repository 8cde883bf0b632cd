// Records with their replay, over HTTP: the same cases for the embedded server and for the
// CGI program under lighttpd, each on SQLite and on PostgreSQL. Replays are of games the real
// rules played; the server's re-play decides what is stored.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "browser_target.h"
#include "entry_format.h"
#include "played_replay.h"
#include "ranking_address.h"
#include "ranking_page.h"
#include "ranking_services.h"
#include "sha256_base64.h"
#include "text_escape.h"

namespace {

// Sends replays to a running ranking service and checks what it answers, what it then lists and
// what it gives back. scoringGame supplies one real game; submitterTarget turns its record, exact
// or altered, into the submitter's query, and uploadBody wraps its bytes as a browser form would.
// A replay arrives in one of three ways: as a new web record, with a submitter's record, or to
// verify an entry already stored. Each test has its own database, so entry numbers start at 1 and
// follow the order of the stored requests.
constexpr const char* kScript = "/ranking/mof_ranking.cgi";
constexpr const char* kBoundary = "----formBoundary7MA4YWxkTrZu0gW";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The first game of a few seeds that scores and chains, so the numbers mean something.
const PlayedReplay& scoringGame() {
    // The search runs once and its game is shared by the tests, which must therefore copy it
    // before changing anything. If no seed from 1 to 39 qualified, the result would be an empty
    // replay, which the score assertion in the first test catches.
    static const PlayedReplay game = [] {
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            PlayedReplay played = playReplay(seed);
            if (played.replay.record.scoreLow > 0 && played.replay.record.maxChain > 0)
                return played;
        }
        return PlayedReplay{};
    }();
    return game;
}

// Goes through the ranking's own scoreText, so the expected text joins the high and low parts of
// the score just as the server prints them.
std::string scoreOf(const scorefile::Replay& replay) {
    ranking::RankingEntry entry;
    entry.scoreHigh = replay.record.scoreHigh;
    entry.scoreLow = replay.record.scoreLow;
    return ranking::scoreText(entry);
}

// The query the submitter sends for the replay's record (or its score changed by `lowDelta`
// and its chain by `chainDelta`).
std::string submitterTarget(const std::string& name, const scorefile::Replay& replay,
                            std::uint32_t lowDelta = 0, std::uint32_t chainDelta = 0) {
    scorefile::VerifiedScore score;
    score.record = replay.record;
    score.record.scoreLow += lowDelta;
    score.record.maxChain += chainDelta;
    // Computed after the changes, so an altered record still carries a check value that fits it. A
    // refusal then comes from comparing it with the replay and not from a bad check value.
    score.check = scorefile::checkValue(score.record);
    const std::string address =
        buildRankingAddress(std::string("http://h") + kScript, name, "", score);
    return browserTarget(address);
}

// The body a browser sends for the upload form with `bytes` chosen as the file.
std::string uploadBody(const std::string& bytes) {
    // The delimiter is the boundary with two more dashes in front, and the last one also ends in
    // two. The empty line closes the part's headers, and the line break after the bytes belongs to
    // the delimiter, not to the file. The field name matches the file input of the served form.
    return std::string("--") + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"replay\"; filename=\"score.rep\"\r\n"
           "Content-Type: application/octet-stream\r\n\r\n" +
           bytes + "\r\n--" + kBoundary + "--\r\n";
}

// The header names the boundary without the extra dashes; it has to be the same text uploadBody
// uses or the body cannot be split.
std::string uploadType() { return std::string("multipart/form-data; boundary=") + kBoundary; }

class ReplayFrontDoorTest : public testing::TestWithParam<ServiceKind> {
protected:
    // A fixture member, so it outlives the service that each test starts as a local variable and
    // that works on its location.
    FreshDatabase database{GetParam().backend};

    // The verified-only setting is handed over both as an argument and as an environment variable,
    // so that one call serves both kinds of front door. Tests that send many records pass a rate
    // limit of 0.
    std::unique_ptr<RankingService> start(int rateLimit, bool verifiedOnly = false) {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> environment;
        if (verifiedOnly) {
            arguments.push_back("--verified-only");
            environment.emplace_back("RANKING_VERIFIED_ONLY", "1");
        }
        return std::make_unique<RankingService>(GetParam().frontDoor, database.location(),
                                                rateLimit, database.dir().path().string(),
                                                arguments, environment);
    }

    static httplib::Result get(RankingService& service, const std::string& target) {
        httplib::Result result = service.client()->Get(target.c_str());
        // Fails only when no HTTP answer came at all; a 404 or 429 is still a result. The
        // expectation does not stop the test, so callers must assert on the result before they
        // read it.
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }

    static httplib::Result post(RankingService& service, const std::string& target,
                                const std::string& body, const std::string& type) {
        httplib::Result result = service.client()->Post(target.c_str(), body, type.c_str());
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }

    static std::string entriesJson(RankingService& service, const std::string& query = "") {
        // The query is appended after format=json and so has to begin with &, as in "&verified=1".
        const auto answer = get(service, std::string(kScript) + "?format=json" + query);
        return answer ? answer->body : "";
    }
};

TEST_P(ReplayFrontDoorTest, AWebRecordIsStoredVerifiedWithTheReplayedNumbers) {
    const PlayedReplay& game = scoringGame();
    ASSERT_GT(game.replay.record.scoreLow, 0u);
    const scorefile::Replay& r = game.replay;
    auto service = start(0);
    // ボイス and a comment, percent-encoded UTF-8.
    const std::string web =
        std::string(kScript) + "?v2=%E3%83%9C%E3%82%A4%E3%82%B9&v5=web%20play&format=json";
    const auto stored = post(*service, web, game.bytes, "application/octet-stream");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    EXPECT_EQ(stored->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // Compared as a whole, so the field names, their order and the closing newline are part of
    // what clients may rely on. Both addresses contain the entry number and the digest of the
    // exact bytes sent.
    EXPECT_EQ(stored->body, "{\"stored\":true,\"id\":1,\"verified\":true,\"score\":\"" +
                                scoreOf(r) + "\",\"chain\":" + std::to_string(r.record.maxChain) +
                                ",\"level\":" + std::to_string(r.level) +
                                ",\"replay\":\"/ranking/replay/1/" +
                                ranking::sha256Hex(game.bytes) + "\",\"watch\":\"/play/?watch=1/" +
                                ranking::sha256Hex(game.bytes) + "\"}\n");

    // A record without a replay beside it, to show the difference.
    ASSERT_TRUE(get(*service, submitterTarget("plain", r, 1)));
    const std::string all = entriesJson(*service);
    EXPECT_TRUE(contains(all, "\"name\":\"ボイス\",\"score\":\"" + scoreOf(r) + "\"")) << all;
    EXPECT_TRUE(contains(all, "\"comment\":\"web play\""));
    EXPECT_TRUE(contains(all, "\"verified\":true,\"level\":" + std::to_string(r.level) +
                                  ",\"replay\":\"/ranking/replay/1/" +
                                  ranking::sha256Hex(game.bytes) + "\"}"))
        << all;
    EXPECT_TRUE(contains(all, "\"name\":\"plain\"")) << all;
    // The closing brace right after false shows that an unverified entry has no level or replay
    // field.
    EXPECT_TRUE(contains(all, "\"verified\":false}")) << all;

    // The filter is checked in both views, JSON here and the page below; each must keep the
    // verified entry and drop the plain one.
    const std::string verified = entriesJson(*service, "&verified=1");
    EXPECT_TRUE(contains(verified, "\"name\":\"ボイス\"")) << verified;
    EXPECT_FALSE(contains(verified, "\"name\":\"plain\"")) << verified;
    const auto page = get(*service, std::string(kScript) + "?verified=1");
    ASSERT_TRUE(page);
    EXPECT_TRUE(contains(page->body, ">ボイス</a>"));
    EXPECT_FALSE(contains(page->body, ">plain</a>"));
    EXPECT_TRUE(contains(
        page->body, "<td class=\"verified\">\u2713 level " + std::to_string(r.level) + "</td>"))
        << page->body;

    // The query form works at both front doors; the path form is asked only of the embedded
    // server.
    std::vector<std::string> replayTargets = {std::string(kScript) + "?replay=1"};
    if (GetParam().frontDoor == FrontDoor::Embedded) replayTargets.push_back("/ranking/replay/1");
    for (const std::string& target : replayTargets) {
        const auto replay = get(*service, target);
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->status, 200) << target;
        EXPECT_EQ(replay->body, game.bytes) << target;
        EXPECT_EQ(replay->get_header_value("Content-Type"), "application/octet-stream");
        // Entry numbers can name another game in a database made anew: always revalidated.
        EXPECT_EQ(replay->get_header_value("Cache-Control"), "no-cache");
    }
    // Entry 2 exists but was sent without a replay, and it gets the same 404 as an entry that does
    // not exist or a number that cannot be read.
    std::vector<std::string> missing = {std::string(kScript) + "?replay=2",  // no replay
                                        std::string(kScript) + "?replay=3",  // no entry
                                        std::string(kScript) + "?replay=x1"};
    if (GetParam().frontDoor == FrontDoor::Embedded)
        missing.insert(missing.end(),
                       {"/ranking/replay/2", "/ranking/replay/", "/ranking/replay/-1"});
    for (const std::string& target : missing) {
        const auto answer = get(*service, target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << target;
    }

    // Without format=json the answer is the ranking with the new entry marked (another game:
    // this one is on the ranking already).
    const auto html = post(*service, std::string(kScript) + "?v2=html",
                           playReplay(scoringGame().replay.start.generatorState + 1).bytes,
                           "application/octet-stream");
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 200);
    EXPECT_TRUE(contains(html->body, "Your verified record was added:")) << html->body;
    EXPECT_TRUE(contains(html->body, "<tr class=\"added\" id=\"added\">"));
}

TEST_P(ReplayFrontDoorTest, EachRefusedReplayGives400WithItsReasonAndStoresNothing) {
    const PlayedReplay& game = scoringGame();
    const scorefile::Replay& r = game.replay;
    // Changes a copy and encodes it again, so the file is well formed with a checksum that fits
    // its new content. The server has to find the fault in the claim or in the game itself.
    auto changed = [&](auto change) {
        scorefile::Replay copy = r;
        change(copy);
        return scorefile::encodeReplay(copy);
    };
    std::string damaged = game.bytes;
    // Flips one bit in the middle of the finished file, after encoding, so the stored checksum no
    // longer fits.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
    const std::string web = std::string(kScript) + "?v2=web&format=json";
    struct Case {
        std::string target;
        std::string bytes;
        std::string reason;
    };
    // Each row is wrong in one way, so its reason shows which check refused it. The
    // percent-encoded name is valid UTF-8 but has no Shift-JIS form, and it is refused although
    // its replay is good.
    const Case cases[] = {
        {web, changed([](scorefile::Replay& c) { c.record.scoreLow += 10; }), "claims score"},
        {web, damaged, "checksum"},
        {web, changed([](scorefile::Replay& c) { ++c.rulesVersion; }), "rules version"},
        {web, changed([](scorefile::Replay& c) {
             // Takes one frame off the end, so the game stops just before it is over. A run that
             // reaches zero frames is removed and not left empty.
             if (--c.runs.back().frames == 0) c.runs.pop_back();
         }),
         "still in play"},
        {web, changed([](scorefile::Replay& c) {
             // The added run alone is as long as a whole replay may be; together with the frames
             // already played the total passes the limit.
             c.runs.push_back({scorefile::replay_buttons::kJump, scorefile::kMaxReplayFrames});
         }),
         "a replay holds 1 to 400000"},
        {web, "not a replay", "fewer than a replay's"},
        {web, "XXXX" + game.bytes.substr(4), "not a replay file"},
        {std::string(kScript) + "?v2=%F0%9F%98%80&format=json", game.bytes, "Shift-JIS"},
        // A submitter's record whose numbers the replay does not reach.
        {submitterTarget("claim", r, 5) + "&format=json", game.bytes, "not this record's game"},
    };
    auto service = start(0);
    for (const Case& c : cases) {
        const auto answer = post(*service, c.target, c.bytes, "application/octet-stream");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << c.reason;
        EXPECT_TRUE(contains(answer->body, "{\"stored\":false,\"error\":\"")) << answer->body;
        EXPECT_TRUE(contains(answer->body, c.reason)) << answer->body;
    }
    // Checked after all the refusals together, so a row stored by any one of them would show here.
    EXPECT_EQ(entriesJson(*service), "{\"entries\":[],\"added\":null}\n");
    const auto page =
        post(*service, std::string(kScript) + "?v2=web", damaged, "application/octet-stream");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 400);
    EXPECT_TRUE(contains(page->body, "Replay refused"));
}

// A replay that reaches another record than the one it is sent for is refused naming the half
// of the record it does not prove, as a new record (JSON) and through the upload form (page).
TEST_P(ReplayFrontDoorTest, ARefusalNamesTheHalfOfTheRecordThatIsNotProven) {
    const PlayedReplay& game = scoringGame();
    const scorefile::Replay& r = game.replay;
    // The 5 added here and the 1 added to the chain below must equal the deltas in the case table,
    // because the expected messages quote the claimed numbers.
    scorefile::Replay higher = r;
    higher.record.scoreLow += 5;
    const std::string scoreGap = "the score is not proven: the games reach score " + scoreOf(r) +
                                 ", the record is " + scoreOf(higher);
    const std::string chainGap = "the chain is not proven: the games reach chain " +
                                 std::to_string(r.record.maxChain) + ", the record is " +
                                 std::to_string(r.record.maxChain + 1);
    struct Case {
        const char* what;
        std::uint32_t lowDelta;
        std::uint32_t chainDelta;
        std::string reason;
    };
    const Case cases[] = {
        {"the score", 5, 0, "The replay is not this record's game: " + scoreGap + "."},
        {"the chain", 0, 1, "The replay is not this record's game: " + chainGap + "."},
        {"both", 5, 1, "The replay is not this record's game: " + scoreGap + "; " + chainGap + "."},
    };
    auto service = start(0);
    // Numbers the entries typed in by hand. The refused JSON posts store nothing, so the first
    // typed record is entry 1, the second entry 2, and the increment names the one just made.
    std::int64_t typed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string claim = submitterTarget("claim", r, c.lowDelta, c.chainDelta);
        const auto json =
            post(*service, claim + "&format=json", game.bytes, "application/octet-stream");
        ASSERT_TRUE(json);
        EXPECT_EQ(json->status, 400);
        EXPECT_EQ(json->body, "{\"stored\":false,\"error\":\"" + c.reason + "\"}\n");

        ASSERT_EQ(get(*service, claim)->status, 200);  // typed in by hand, then the upload form
        const auto page =
            post(*service, std::string(kScript) + "?verify=" + std::to_string(++typed),
                 uploadBody(game.bytes), uploadType());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 400);
        EXPECT_TRUE(contains(page->get_header_value("Content-Type"), "text/html"));
        // Compared in escaped form because the page is HTML; the JSON answer above carries the
        // same reason unescaped.
        EXPECT_TRUE(contains(page->body, ranking::escapeHtml(c.reason))) << page->body;
    }
    EXPECT_FALSE(contains(entriesJson(*service), "\"verified\":true"));
}

TEST_P(ReplayFrontDoorTest, TheUploadFormVerifiesTheSubmittersRecordOnlyWhenItsReplayMatches) {
    const PlayedReplay& game = scoringGame();
    const scorefile::Replay& r = game.replay;
    auto service = start(0);
    const auto sent = get(*service, submitterTarget("sender", r));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    // The page that answers a submission already offers the upload form for that entry: its action
    // names entry 1, the one just stored.
    EXPECT_TRUE(contains(sent->body,
                         "<form method=\"post\" enctype=\"multipart/form-data\" "
                         "action=\"?verify=1\">"))
        << sent->body;
    EXPECT_TRUE(contains(sent->body, "<input type=\"file\" name=\"replay\" required>"));
    ASSERT_TRUE(get(*service, submitterTarget("other", r, 1)));  // entry 2: another score

    const auto marked =
        post(*service, std::string(kScript) + "?verify=1", uploadBody(game.bytes), uploadType());
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->status, 200) << marked->body;
    EXPECT_TRUE(contains(marked->body, "Your record is now verified:")) << marked->body;
    EXPECT_FALSE(contains(marked->body, "<form"));  // nothing left to verify

    struct Case {
        std::string query;
        int status;
        std::string reason;
    };
    // Entry 2 claims one point more than the game reaches, yet the answer is 409 and not 400: that
    // the game is already stored counts before whether it matches. A repeated verify key is
    // refused, with neither of its values picked.
    const Case refused[] = {
        {"?verify=2", 409, "already on the ranking as entry 1"},
        {"?verify=1", 409, "already on the ranking as entry 1"},
        {"?verify=99", 404, "There is no record 99."},
        {"?verify=x", 400, "does not name one record"},
        {"?verify=1&verify=2", 400, "does not name one record"},
    };
    for (const Case& c : refused) {
        const auto answer = post(*service, std::string(kScript) + c.query + "&format=json",
                                 uploadBody(game.bytes), uploadType());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << c.query;
        EXPECT_TRUE(contains(answer->body, c.reason)) << answer->body;
    }
    const std::string json = entriesJson(*service);
    EXPECT_TRUE(contains(json, "\"id\":1,\"name\":\"sender\",\"score\":\"" + scoreOf(r) + "\""))
        << json;
    EXPECT_TRUE(contains(json, "\"verified\":true,\"level\":" + std::to_string(r.level) +
                                   ",\"replay\":\"/ranking/replay/1/" +
                                   ranking::sha256Hex(game.bytes) + "\"}"))
        << json;
    // The record the replay did not match keeps its claim and stays unverified.
    ranking::RankingEntry claim;
    // Repeats the delta of 1 with which the second record was sent, to find its claim unchanged in
    // the list.
    claim.scoreHigh = r.record.scoreHigh;
    claim.scoreLow = r.record.scoreLow + 1;
    EXPECT_TRUE(contains(
        json, "\"id\":2,\"name\":\"other\",\"score\":\"" + ranking::scoreText(claim) + "\""))
        << json;
    // The first and the last match are the same place, so exactly one entry is verified; that
    // there is one was checked above.
    EXPECT_EQ(json.find("\"verified\":true"), json.rfind("\"verified\":true"));
    const auto replay = get(*service, std::string(kScript) + "?replay=1");
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->body, game.bytes);
}

TEST_P(ReplayFrontDoorTest, VerifiedOnlyRefusesRecordsWithoutAReplayAndTakesThemWithOne) {
    const PlayedReplay& game = scoringGame();
    const scorefile::Replay& r = game.replay;
    auto service = start(0, true);
    const std::string target = submitterTarget("strict", r);
    const auto refused = get(*service, target);
    ASSERT_TRUE(refused);
    // The same query that stores a record elsewhere is refused in this mode, and the empty list
    // below shows that it left nothing behind, not even an unverified entry.
    EXPECT_EQ(refused->status, 403);
    EXPECT_TRUE(contains(refused->body, "score.rep"));
    EXPECT_EQ(entriesJson(*service), "{\"entries\":[],\"added\":null}\n");

    // The refusal's form sends the same record again, with the replay attached.
    const std::regex form(
        "<form method=\"post\" enctype=\"multipart/form-data\" action=\"([^\"]*)\">");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(refused->body, match, form)) << refused->body;
    // The attribute is HTML, so its ampersands are escaped; a browser would undo this before
    // sending the form, and the test has to do the same.
    const std::string action = std::regex_replace(match[1].str(), std::regex("&amp;"), "&");
    // The form carries the full original query, name, record and check value included, because the
    // refused record is stored nowhere and must arrive again with the replay.
    EXPECT_EQ(action, target.substr(target.find('?')));
    const auto stored = post(*service, kScript + action, uploadBody(game.bytes), uploadType());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200) << stored->body;
    const std::string json = entriesJson(*service, "&verified=1");
    EXPECT_TRUE(contains(json, "\"name\":\"strict\",\"score\":\"" + scoreOf(r) + "\"")) << json;

    // The same form with another game's replay is refused.
    const PlayedReplay other = playReplay(1000, 60);
    const auto mismatch = post(*service, kScript + action, uploadBody(other.bytes), uploadType());
    ASSERT_TRUE(mismatch);
    // The record in the query stays the same, so a replay of some other game does not prove it,
    // however valid that replay is by itself.
    EXPECT_EQ(mismatch->status, 400);
}

TEST_P(ReplayFrontDoorTest, BodiesOverTheLimitGet413AndReplaysCountAgainstTheRateLimit) {
    // Two records are allowed. The oversized body does not use up the allowance, while the next
    // two do although both are refused with 400; the fourth request is therefore limited even
    // though its replay is good.
    auto service = start(2);
    const std::string web = std::string(kScript) + "?v2=big&format=json";
    // One byte over the limit of 262144, which is 256 times 1024. The next request sends exactly
    // that many and gets through to the replay check, so the limit is inclusive.
    const auto tooLarge = post(*service, web, std::string(262145, 'x'), "application/octet-stream");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    const auto atLimit = post(*service, web, std::string(262144, 'x'), "application/octet-stream");
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->status, 400);  // read, and refused as no replay
    const auto second = post(*service, web, "not a replay either", "application/octet-stream");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 400);
    const auto limited = post(*service, web, scoringGame().bytes, "application/octet-stream");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->body,
              "{\"stored\":false,\"error\":\"Too many records from your address; "
              "please wait a minute.\"}\n");
}

TEST_P(ReplayFrontDoorTest, ReplayFramesBeyondAnAddressesMinuteGet429WithRetryAfter) {
    // The smallest charge either front door takes: a thousand frames a minute, a few games.
    constexpr std::uint64_t kPerMinute = 1000;
    const std::string limit = std::to_string(kPerMinute);
    // Built directly because start has no parameter for the frame limit. The record rate limit is
    // 0, so a 429 can only come from the frames. The limit is given as argument and as environment
    // variable, for either front door.
    RankingService service(GetParam().frontDoor, database.location(), 0,
                           database.dir().path().string(), {"--replay-frames-per-minute", limit},
                           {{"RANKING_REPLAY_FRAMES_PER_MINUTE", limit}});
    const std::string target = std::string(kScript) + "?v2=frames&format=json";
    std::uint64_t storedFrames = 0;
    // Holds a copy of the refused answer, since the result itself ends with its turn of the loop.
    std::optional<httplib::Response> refused;
    // Each seed gives another game, because a repeated one would be refused as already stored. The
    // loop ends at the first 429 or after 20 games.
    for (std::uint32_t seed = 500; seed < 520 && !refused; ++seed) {
        const PlayedReplay game = playReplay(seed);
        httplib::Result answer = post(service, target, game.bytes, "application/octet-stream");
        ASSERT_TRUE(answer);
        if (answer->status == 429) {
            refused = *answer;
        } else {
            ASSERT_EQ(answer->status, 200) << answer->body;
            // Only games that were accepted count here; the refused game's frames are left out, so
            // the sum can be held against the allowance.
            storedFrames += game.replay.frameCount();
        }
    }
    ASSERT_TRUE(refused) << "every game was re-played: " << storedFrames << " frames";
    // What refilled while the games were sent is a few seconds' worth at most.
    EXPECT_LE(storedFrames, kPerMinute + kPerMinute / 6);
    EXPECT_TRUE(refused->has_header("Retry-After"));
    EXPECT_TRUE(contains(refused->body, "Too many replays from your address")) << refused->body;
}

// Runs each test of the fixture four times, once for each pairing of front door and database, with
// serviceName supplying the readable part of the test name.
INSTANTIATE_TEST_SUITE_P(Services, ReplayFrontDoorTest,
                         testing::Values(ServiceKind{FrontDoor::Embedded, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Embedded, Backend::Postgres},
                                         ServiceKind{FrontDoor::Cgi, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Cgi, Backend::Postgres}),
                         serviceName);

// Where the game is served, a verified entry links to its watch page; an entry without a
// replay has no mark.
TEST(RankingPage, VerifiedEntriesLinkToTheWatchPageWhenTheGameIsServed) {
    ranking::RankingEntry proven;
    proven.id = 42;
    proven.name = "p";
    proven.verified = true;
    proven.level = 9;
    // 64 characters, the length of a SHA-256 digest in hex. The page only copies it into the link,
    // so no real replay is needed.
    proven.replayDigest = std::string(32, 'a') + std::string(32, '0');
    ranking::RankingEntry claimed;
    claimed.id = 43;
    claimed.name = "c";
    // The third argument is the address where the game is served, and it becomes the start of the
    // watch link. Left out, as in the call further down, the mark stays but is plain text.
    const std::string served = ranking::rankingPage({proven, claimed}, std::nullopt, "/play/");
    EXPECT_TRUE(contains(served, "<td class=\"verified\"><a href=\"/play/?watch=42/" +
                                     proven.replayDigest + "\">\u2713 level 9, watch</a></td>"))
        << served;
    // The unverified entry still gets its table cell, only empty, so the columns stay aligned.
    EXPECT_TRUE(contains(served, "<td class=\"verified\"></td>"));
    EXPECT_FALSE(contains(served, "watch=43"));
    const std::string alone = ranking::rankingPage({proven}, std::nullopt);
    EXPECT_FALSE(contains(alone, "watch="));
    EXPECT_TRUE(contains(alone, "<td class=\"verified\">\u2713 level 9</td>"));
}

}  // namespace
