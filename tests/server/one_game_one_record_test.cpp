// One game proves one record, over HTTP: the embedded server and the CGI program, each on
// SQLite and on PostgreSQL. A stored game sent again, under another name, as another file of
// the same game or to verify a record typed in by hand, is refused with 409 naming its entry;
// games played apart from one start are both stored; two uploads of one game at once store it
// once. Stored replays are cached long only at the address that names their bytes, and both
// addresses are revalidated by the digest as entity tag.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <thread>
#include <vector>

#include "browser_target.h"
#include "game_variants.h"
#include "ranking_address.h"
#include "ranking_services.h"

namespace {

constexpr const char* kScript = "/ranking/mof_ranking.cgi";
constexpr const char* kOctets = "application/octet-stream";
constexpr std::uint32_t kSeed = 0x5EED1234u;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A careful game of about fifty seconds from kSeed (or `seed`) by player `player`.
scorefile::Replay carefulGame(std::uint32_t player, std::uint32_t seed = kSeed) {
    return replayOfButtons(startAt(seed), playCarefully(startAt(seed), player, 3000));
}

const scorefile::Replay& storedGame() {
    static const scorefile::Replay game = carefulGame(2);
    return game;
}

std::string webTarget(const std::string& name) {
    return std::string(kScript) + "?v2=" + name + "&format=json";
}

// The query ranksend sends for `record`.
std::string submitterTarget(const std::string& name, const ScoreRecord& record) {
    scorefile::VerifiedScore score;
    score.record = record;
    score.check = scorefile::checkValue(score.record);
    return browserTarget(buildRankingAddress(std::string("http://h") + kScript, name, "", score));
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        constexpr char kDigits[] = "0123456789abcdef";
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

class OneGameOneRecordTest : public testing::TestWithParam<ServiceKind> {
protected:
    FreshDatabase database{GetParam().backend};
    std::unique_ptr<RankingService> service = std::make_unique<RankingService>(
        GetParam().frontDoor, database.location(), 0, database.dir().path().string());

    httplib::Result post(const std::string& target, const std::string& bytes) {
        httplib::Result result = service->client()->Post(target.c_str(), bytes, kOctets);
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }

    httplib::Result get(const std::string& target) {
        httplib::Result result = service->client()->Get(target.c_str());
        EXPECT_TRUE(result) << target << ": " << httplib::to_string(result.error());
        return result;
    }

    std::string entriesJson() {
        const auto answer = get(std::string(kScript) + "?format=json");
        return answer ? answer->body : "";
    }
};

TEST_P(OneGameOneRecordTest, EveryBorrowedFormOfAStoredGameIsRefusedWith409NamingItsEntry) {
    const scorefile::Replay& game = storedGame();
    ASSERT_GT(game.record.scoreLow, 0u);
    const std::string bytes = scorefile::encodeReplay(game);
    const auto first = post(webTarget("Alice"), bytes);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_TRUE(contains(first->body, "\"id\":1,")) << first->body;

    // A record typed in by hand with the stored game's numbers: stored unverified as entry 2.
    const auto typed = get(submitterTarget("Mallory", game.record));
    ASSERT_TRUE(typed);
    ASSERT_EQ(typed->status, 200);

    struct Borrowed {
        std::string name;
        std::string target;
        std::string bytes;
    };
    std::vector<Borrowed> borrowed = {
        {"the same bytes under another name", webTarget("Mallory"), bytes},
        {"the same bytes with the submitter's record",
         submitterTarget("Mallory", game.record) + "&format=json", bytes},
        {"the same game for a record typed in by hand",
         std::string(kScript) + "?verify=2&format=json", bytes},
    };
    for (const GameVariant& variant : sameGameVariants(game))
        borrowed.push_back({variant.name, webTarget("Mallory"), variant.bytes});
    for (const Borrowed& b : borrowed) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.bytes.size(), 0u);
        const auto answer = post(b.target, b.bytes);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 409) << answer->body;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(answer->body,
                  "{\"stored\":false,\"error\":\"This game is already on the ranking as entry "
                  "1.\"}\n");
    }
    // Asked without format=json, the refusal is a page.
    const auto page = post(std::string(kScript) + "?v2=Mallory", bytes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 409);
    EXPECT_TRUE(contains(page->body, "This game is already on the ranking as entry 1."))
        << page->body;
    EXPECT_TRUE(contains(page->get_header_value("Content-Type"), "text/html"));

    const std::string json = entriesJson();
    EXPECT_EQ(json.find("\"verified\":true"), json.rfind("\"verified\":true")) << json;
    EXPECT_TRUE(contains(json, "\"id\":1,\"name\":\"Alice\"")) << json;
    EXPECT_TRUE(contains(json, "\"id\":2,\"name\":\"Mallory\"")) << json;
    EXPECT_FALSE(contains(json, "\"id\":3,")) << json;
}

// The player whose entry holds a game may send it again inside a new record (a new game of
// the score beside their stored game of the chain); another name, even in another case, gets
// the 409 naming the entry that holds it, and so does the same file sent again.
TEST_P(OneGameOneRecordTest, AStoredGameProvesANewRecordOnlyUnderItsHoldersExactName) {
    const std::string stored = scorefile::encodeReplay(storedGame());
    const auto first = post(webTarget("Alice"), stored);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    const std::string both =
        scorefile::encodeReplayFile({carefulGame(9), storedGame()});  // score, then chain
    struct Case {
        std::string name;
        int status;
        int entry;  // the entry stored (200) or named (409)
    };
    const Case cases[] = {
        {"alice", 409, 1}, {"Alice%20", 409, 1}, {"Mallory", 409, 1},
        {"Alice", 200, 2}, {"Alice", 409, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = post(webTarget(c.name), both);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        const std::string entry = std::to_string(c.entry);
        if (c.status == 409) {
            EXPECT_EQ(answer->body,
                      "{\"stored\":false,\"error\":\"This game is already on the ranking as "
                      "entry " +
                          entry + ".\"}\n");
        } else {
            EXPECT_TRUE(contains(answer->body, "{\"stored\":true,\"id\":" + entry + ","))
                << answer->body;
        }
    }
    EXPECT_FALSE(contains(entriesJson(), "\"id\":3,"));
}

TEST_P(OneGameOneRecordTest, GamesPlayedApartFromOneStartAreAllStored) {
    int stored = 0;
    for (const std::uint32_t player : {2u, 9u, 303u, 1010u}) {
        const scorefile::Replay game = carefulGame(player);
        const auto answer =
            post(webTarget("player" + std::to_string(player)), scorefile::encodeReplay(game));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << "player " << player << ": " << answer->body;
        stored += answer->status == 200 ? 1 : 0;
    }
    EXPECT_EQ(stored, 4);
}

TEST_P(OneGameOneRecordTest, TwoUploadsOfOneGameAtOnceStoreItOnceAndTheOtherGets409) {
    // Each round a new game, sent twice at the same moment: as a new record, or to verify a
    // record typed in by hand.
    for (std::uint32_t round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const scorefile::Replay game = carefulGame(2, 1000 + round);
        const std::string bytes = scorefile::encodeReplay(game);
        const bool verifying = round % 2 == 1;
        std::string target = webTarget("twice" + std::to_string(round));
        if (verifying) {
            // Every round stores one entry: this one is entry round + 1.
            const auto typed = get(submitterTarget("typed", game.record) + "&format=json");
            ASSERT_TRUE(typed);
            ASSERT_TRUE(contains(typed->body, "\"added\":" + std::to_string(round + 1)))
                << typed->body;
            target = std::string(kScript) + "?format=json&verify=" + std::to_string(round + 1);
        }
        int statuses[2] = {0, 0};
        std::string bodies[2];
        std::vector<std::thread> senders;
        for (int i = 0; i < 2; ++i) {
            senders.emplace_back([&, i] {
                auto client = service->client();
                const auto answer = client->Post(target.c_str(), bytes, kOctets);
                if (!answer) return;
                statuses[i] = answer->status;
                bodies[i] = answer->body;
            });
        }
        for (std::thread& sender : senders) sender.join();
        EXPECT_EQ(std::min(statuses[0], statuses[1]), 200) << bodies[0] << bodies[1];
        EXPECT_EQ(std::max(statuses[0], statuses[1]), 409) << bodies[0] << bodies[1];
        const std::string& refused = statuses[0] == 409 ? bodies[0] : bodies[1];
        EXPECT_TRUE(contains(refused, "already on the ranking as entry")) << refused;
    }
}

TEST_P(OneGameOneRecordTest, AStoredReplayIsCachedLongOnlyAtTheAddressThatNamesItsBytes) {
    const std::string bytes = scorefile::encodeReplay(storedGame());
    ASSERT_EQ(post(webTarget("cached"), bytes)->status, 200);
    const std::string hash = sha256Hex(bytes);
    struct Case {
        std::string target;
        int status;
        std::string cacheControl;
    };
    std::vector<Case> cases = {
        {std::string(kScript) + "?replay=1", 200, "no-cache"},
        {std::string(kScript) + "?replay=1/" + hash, 200, "public, max-age=31536000, immutable"},
        {std::string(kScript) + "?replay=1/" + std::string(64, '0'), 404, "no-store"},
        {std::string(kScript) + "?replay=2/" + hash, 404, "no-store"},
    };
    if (GetParam().frontDoor == FrontDoor::Embedded) {
        cases.push_back({"/ranking/replay/1", 200, "no-cache"});
        cases.push_back({"/ranking/replay/1/" + hash, 200, "public, max-age=31536000, immutable"});
        cases.push_back({"/ranking/replay/1/" + hash.substr(1), 404, "no-store"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto answer = get(c.target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->get_header_value("Cache-Control"), c.cacheControl);
        if (c.status == 200) {
            EXPECT_EQ(answer->body, bytes);
        }
    }
    // Both addresses carry the digest as the entity tag; a cache that holds it is told 304.
    std::vector<std::string> tagged = {std::string(kScript) + "?replay=1",
                                       std::string(kScript) + "?replay=1/" + hash};
    if (GetParam().frontDoor == FrontDoor::Embedded)
        tagged.insert(tagged.end(), {"/ranking/replay/1", "/ranking/replay/1/" + hash});
    const std::string tag = "\"" + hash + "\"";
    struct Revalidation {
        std::string ifNoneMatch;
        int status;
    };
    const Revalidation revalidations[] = {
        {tag, 304},
        {"W/" + tag, 304},
        {"\"" + std::string(64, '0') + "\", " + tag, 304},
        {"*", 304},
        {"\"" + std::string(64, '0') + "\"", 200},
        {hash, 200},  // not a quoted tag
    };
    for (const std::string& target : tagged) {
        for (const Revalidation& r : revalidations) {
            SCOPED_TRACE(target + " If-None-Match: " + r.ifNoneMatch);
            const auto answer =
                service->client()->Get(target.c_str(), {{"If-None-Match", r.ifNoneMatch}});
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, r.status);
            EXPECT_EQ(answer->get_header_value("ETag"), tag);
            EXPECT_EQ(answer->body, r.status == 200 ? bytes : "");
        }
    }

    const auto json = get(std::string(kScript) + "?replay=9&format=json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 404);
    EXPECT_EQ(json->body, "{\"error\":\"There is no replay at this address.\"}\n");

    // The ranking page says what a verified record proves.
    const auto page = get(kScript);
    ASSERT_TRUE(page);
    EXPECT_TRUE(contains(page->body, "<a href=\"#verified-means\">")) << page->body;
    EXPECT_TRUE(contains(page->body, "id=\"verified-means\""));
    EXPECT_TRUE(contains(page->body, "a program that searches inputs can also make such a game"));
}

INSTANTIATE_TEST_SUITE_P(Services, OneGameOneRecordTest,
                         testing::Values(ServiceKind{FrontDoor::Embedded, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Embedded, Backend::Postgres},
                                         ServiceKind{FrontDoor::Cgi, Backend::Sqlite},
                                         ServiceKind{FrontDoor::Cgi, Backend::Postgres}),
                         serviceName);

}  // namespace
