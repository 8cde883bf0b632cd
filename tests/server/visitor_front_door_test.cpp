// Fairness between visitors at the front doors, on loopback addresses 127.0.0.x: one address
// cannot take every connection, forwarding fields count only from a trusted proxy, and
// another site's page cannot make its visitors send replays.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <thread>
#include <vector>

#include "played_replay.h"
#include "ranking_address.h"
#include "ranking_services.h"
#include "raw_connection.h"
#include "store_backends.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kScript = "/ranking/mof_ranking.cgi";

int statusOf(const std::string& response) {
    return response.size() > 12 && response.rfind("HTTP/1.1 ", 0) == 0
               ? std::stoi(response.substr(9, 3))
               : 0;
}

// One request on a fresh connection from `source`; the answer's status (0: none).
int ask(int port, const char* source, const std::string& head, const std::string& body = "") {
    RawConnection connection(port, source);
    connection.send(head + "\r\n" + body);
    return statusOf(connection.readResponse(30s));
}

std::string getHead(const std::string& target, const std::string& fields = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + fields;
}

std::string submission(const std::string& name) {
    scorefile::VerifiedScore score;
    score.record = {4321, 0, 5};
    score.check = scorefile::checkValue(score.record);
    return buildRankingAddress(kScript, name, "c", score);
}

TEST(VisitorFairness, OneAddressHoldingManyConnectionsLeavesOthersAnswered) {
    FreshDatabase database{Backend::Sqlite};
    RankingService service(FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string(),
                           {"--max-connections", "16", "--max-connections-per-address", "4"});
    // 127.0.0.2 opens 12 connections and sends nothing: its share is 4, the rest are refused.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 12; ++i)
        held.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.2"));
    int refused = 0;
    for (auto& connection : held) {
        const std::string answer = connection->readResponse(300ms);
        if (statusOf(answer) == 503) {
            EXPECT_NE(answer.find("Retry-After:"), std::string::npos);
            ++refused;
        }
    }
    EXPECT_EQ(refused, 8);
    // Another address is answered meanwhile, from several connections at once.
    std::vector<std::unique_ptr<RawConnection>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.3"));
        others.back()->send(getHead(kScript) + "\r\n");
    }
    for (auto& connection : others) EXPECT_EQ(statusOf(connection->readResponse(30s)), 200);
}

TEST(VisitorFairness, ABurstOfReplaysFromManyAddressesLeavesPagesAnswered) {
    FreshDatabase database{Backend::Sqlite};
    // One re-play at a time, four workers: at most one more re-play waits for its turn.
    RankingService service(FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string(), {"--replays-at-once", "1"});
    const PlayedReplay game = playReplay(3, 20000);
    const std::string target = std::string(kScript) + "?v2=burst";
    constexpr int kSenders = 12;
    std::vector<int> replayStatus(kSenders, 0);
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i) {
        senders.emplace_back([&, i] {
            const std::string source = "127.0.0." + std::to_string(20 + i);
            replayStatus[i] = ask(service.port(), source.c_str(),
                                  "POST " + target +
                                      " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                      "Content-Type: application/octet-stream\r\nContent-Length: " +
                                      std::to_string(game.bytes.size()) + "\r\n",
                                  game.bytes);
        });
    }
    // Pages and record views are answered while the re-plays come in.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ask(service.port(), "127.0.0.60", getHead(kScript)), 200);
        EXPECT_EQ(ask(service.port(), "127.0.0.61", getHead(std::string(kScript) + "?name=burst")),
                  200);
    }
    for (std::thread& sender : senders) sender.join();
    int stored = 0;
    for (int status : replayStatus) {
        // 409: re-played, and found to be the game another sender's copy stored just before.
        EXPECT_TRUE(status == 200 || status == 409 || status == 503) << status;
        stored += status == 200;
    }
    EXPECT_GT(stored, 0);
}

TEST(VisitorFairness, ClientsThatDoNotReadALargeFileHoldNoWorker) {
    FreshDatabase database{Backend::Sqlite};
    const std::filesystem::path site = database.dir().path() / "site";
    std::filesystem::create_directories(site);
    // Larger than loopback's socket buffers; a picture, sent as it is.
    std::string large(32u << 20, '\0');
    std::mt19937 random(7);
    for (char& byte : large) byte = static_cast<char>(random());
    std::ofstream(site / "large.png", std::ios::binary) << large;
    RankingService service(FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string(),
                           {"--web-root", site.string(), "--threads", "2"});
    const std::string fileHead = "GET /play/large.png HTTP/1.1\r\nHost: x\r\n\r\n";
    // Four clients ask for the file and read nothing, more than there are workers.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.70"));
        idle.back()->send(fileHead);
    }
    std::this_thread::sleep_for(200ms);
    // A page is answered well within the 10 s send deadline the idle clients would otherwise
    // hold the workers for, and a reading client gets the whole file.
    RawConnection page(service.port(), "127.0.0.71");
    page.send(getHead(kScript) + "\r\n");
    EXPECT_EQ(statusOf(page.readResponse(5s)), 200);
    RawConnection reader(service.port(), "127.0.0.72");
    reader.send(fileHead);
    const std::string answer = reader.readResponse(30s);
    ASSERT_EQ(statusOf(answer), 200);
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), large);
}

class VisitorFrontDoorTest : public testing::TestWithParam<FrontDoor> {
protected:
    FreshDatabase database{Backend::Sqlite};

    std::unique_ptr<RankingService> start(int rateLimit, const char* trustedProxy = nullptr) {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> environment;
        if (trustedProxy) {
            arguments = {"--trusted-proxy", trustedProxy};
            environment = {{"RANKING_TRUSTED_PROXIES", trustedProxy}};
        }
        return std::make_unique<RankingService>(GetParam(), database.location(), rateLimit,
                                                database.dir().path().string(), arguments,
                                                environment);
    }
};

TEST_P(VisitorFrontDoorTest, ForwardedClientsCountOnlyThroughATrustedProxy) {
    const auto service = start(1, "127.0.0.9/32");
    struct Case {
        const char* source;
        const char* firstFields;
        const char* secondFields;
        int secondStatus;  // with one record a minute per client
    };
    const Case cases[] = {
        // The proxy names two clients: each has its own limit.
        {"127.0.0.9", "X-Forwarded-For: 203.0.113.1\r\n", "X-Forwarded-For: 203.0.113.2\r\n", 200},
        {"127.0.0.9", "Forwarded: for=203.0.113.3\r\n", "Forwarded: for=\"203.0.113.4:5000\"\r\n",
         200},
        // The same client twice through the proxy, whatever it claims further left.
        {"127.0.0.9", "X-Forwarded-For: 203.0.113.5\r\n",
         "X-Forwarded-For: 198.51.100.1, 203.0.113.5\r\n", 429},
        // Anyone else's fields are ignored: both records are its own.
        {"127.0.0.10", "X-Forwarded-For: 203.0.113.6\r\n", "X-Forwarded-For: 203.0.113.7\r\n", 429},
        {"127.0.0.11", "Forwarded: for=203.0.113.8\r\n", "Forwarded: for=203.0.113.9\r\n", 429},
    };
    int record = 0;
    for (const Case& c : cases) {
        const std::string name = "fwd" + std::to_string(record++);
        EXPECT_EQ(ask(service->port(), c.source, getHead(submission(name + "a"), c.firstFields)),
                  200)
            << c.source << " " << c.firstFields;
        EXPECT_EQ(ask(service->port(), c.source, getHead(submission(name + "b"), c.secondFields)),
                  c.secondStatus)
            << c.source << " " << c.secondFields;
    }
}

TEST_P(VisitorFrontDoorTest, ReplaysFromAnotherSiteAreRefusedAndOwnPagesAndScriptsTaken) {
    const auto service = start(0);
    // Each replay taken is another game: the ranking stores a game once only.
    std::vector<PlayedReplay> games;
    for (std::uint32_t seed = 1; seed < 120 && games.size() < 3; ++seed) {
        PlayedReplay played = playReplay(seed);
        if (played.replay.record.scoreLow > 0) games.push_back(std::move(played));
    }
    ASSERT_EQ(games.size(), 3u);
    std::size_t taken = 0;
    const std::string own = "http://127.0.0.1:" + std::to_string(service->port());
    struct Case {
        std::string fields;
        int status;
    };
    const Case cases[] = {
        {"Origin: https://evil.example\r\nSec-Fetch-Site: cross-site\r\n", 403},
        {"Origin: https://evil.example\r\n", 403},
        {"Sec-Fetch-Site: cross-site\r\n", 403},
        {"Origin: null\r\n", 403},
        {"", 200},                                                 // curl, scripts
        {"Origin: " + own + "\r\n", 200},                          // the site's own game
        {"Origin: null\r\nSec-Fetch-Site: same-origin\r\n", 200},  // the upload form
    };
    for (const Case& c : cases) {
        const PlayedReplay& game = games[c.status == 200 ? taken++ : 0];
        const std::string head =
            "POST " + std::string(kScript) +
            "?v2=web HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service->port()) +
            "\r\nConnection: close\r\nContent-Type: "
            "application/octet-stream\r\nContent-Length: " +
            std::to_string(game.bytes.size()) + "\r\n" + c.fields;
        RawConnection connection(service->port(), "127.0.0.4");
        connection.send(head + "\r\n" + game.bytes);
        const std::string answer = connection.readResponse(30s);
        EXPECT_EQ(statusOf(answer), c.status) << c.fields << answer.substr(0, 400);
        if (c.status == 403) {
            EXPECT_NE(answer.find("own pages"), std::string::npos);
        }
    }
    // The submitter's GET address opened by a browser from another page is still a record.
    EXPECT_EQ(ask(service->port(), "127.0.0.4",
                  getHead(submission("from-browser"),
                          "Sec-Fetch-Site: cross-site\r\nReferer: https://elsewhere.example/\r\n")),
              200);
}

INSTANTIATE_TEST_SUITE_P(FrontDoors, VisitorFrontDoorTest,
                         testing::Values(FrontDoor::Embedded, FrontDoor::Cgi),
                         [](const testing::TestParamInfo<FrontDoor>& door) {
                             return door.param == FrontDoor::Embedded ? "Embedded" : "Cgi";
                         });

}  // namespace
