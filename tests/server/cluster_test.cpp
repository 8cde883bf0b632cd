// Two ranking servers on one PostgreSQL database, behind nginx: many clients send records
// (the submitter's GET address) and replays (the web build's POST) through the proxy and to
// each server directly, while PostgreSQL restarts under them. Every record answered 200 is
// stored exactly once, the others are answered 503 and stored on a later try, both servers
// serve the same ranking, and the rate limit and the re-play frame charge count each address
// (or each visitor nginx names) across both servers.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <latch>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser_target.h"
#include "nginx_proxy.h"
#include "played_replay.h"
#include "ranking_address.h"
#include "ranking_services.h"

namespace {

constexpr const char* kScript = "/ranking/mof_ranking.cgi";

std::string recordTarget(const std::string& name, std::uint32_t scoreLow) {
    scorefile::VerifiedScore score;
    score.record = {0, scoreLow, 3};
    score.check = scorefile::checkValue(score.record);
    return browserTarget(buildRankingAddress(std::string("http://h") + kScript, name, "", score));
}

// Rows of one query on the test's database, each row's fields joined by '|'.
std::vector<std::string> sqlRows(const std::string& conninfo, const std::string& sql) {
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    std::vector<std::string> rows;
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(result); ++r) {
            std::string row;
            for (int c = 0; c < PQnfields(result); ++c)
                row += (c ? "|" : "") + std::string(PQgetvalue(result, r, c));
            rows.push_back(row);
        }
    } else {
        ADD_FAILURE() << sql << ": " << PQerrorMessage(connection);
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

// The two servers on one database (started one after the other: the first creates the
// tables) and nginx in front of them, which passes the client's address on in
// X-Forwarded-For; the servers believe that field from loopback only. Declared in the order
// they must end: nginx first, the servers, PostgreSQL, then the folder.
struct Cluster {
    explicit Cluster(int rateLimit, const std::vector<std::string>& moreArguments = {}) {
        std::vector<std::string> serverArguments = {"--trusted-proxy", "127.0.0.1"};
        serverArguments.insert(serverArguments.end(), moreArguments.begin(), moreArguments.end());
        const std::string proxyLines =
            "            proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n";
        location.postgresConninfo = postgres.createDatabase();
        for (const char* name : {"a", "b"}) {
            const std::string dir = folder.file(name);
            std::filesystem::create_directories(dir);
            servers.push_back(std::make_unique<RankingService>(FrontDoor::Embedded, location,
                                                               rateLimit, dir, serverArguments));
        }
        proxy = std::make_unique<NginxProxy>(
            folder.file("nginx"), std::vector<int>{servers[0]->port(), servers[1]->port()},
            proxyLines);
    }

    // The proxy (0) or one server (1, 2).
    std::unique_ptr<httplib::Client> client(int door) const {
        const int port = door == 0 ? proxy->port() : servers[door - 1]->port();
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
        c->set_url_encode(false);
        c->set_connection_timeout(10);
        c->set_read_timeout(30);
        return c;
    }

    std::string logs() const {
        return "server a:\n" + servers[0]->log() + "server b:\n" + servers[1]->log() + "nginx:\n" +
               proxy->log();
    }

    TempDir folder;
    PostgresInstance postgres;
    ranking::StoreLocation location;
    std::vector<std::unique_ptr<RankingService>> servers;
    std::unique_ptr<NginxProxy> proxy;
};

std::string rankingJson(const Cluster& cluster, int door) {
    const httplib::Result answer = cluster.client(door)->Get(std::string(kScript) + "?format=json");
    return answer ? std::to_string(answer->status) + " " + answer->body
                  : httplib::to_string(answer.error());
}

// One record or replay a client sends until it is answered 200, and what it was answered.
struct Submission {
    std::string name;
    const PlayedReplay* replay = nullptr;  // else a record by GET
    int door = 0;
    std::uint32_t scoreLow = 0;
    bool stored = false;     // answered 200
    int unavailable = 0;     // answers 503
    std::string unexpected;  // any other answer, or none
};

httplib::Result send(httplib::Client& client, const Submission& s) {
    if (!s.replay) return client.Get(recordTarget(s.name, s.scoreLow).c_str());
    const std::string target = std::string(kScript) + "?v2=" + s.name + "&format=json";
    return client.Post(target.c_str(), s.replay->bytes, "application/octet-stream");
}

// Games of distinct seeds, each a game of its own (a server may refuse a game stored before).
const std::vector<PlayedReplay>& distinctGames() {
    static const std::vector<PlayedReplay> games = [] {
        std::vector<PlayedReplay> played;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) played.push_back(playReplay(seed, 120));
        return played;
    }();
    return games;
}

TEST(ClusterTest, TwoServersOnOnePostgresLoseNothingAnsweredAcrossRestarts) {
    const std::vector<PlayedReplay>& games = distinctGames();
    Cluster cluster(0);
    constexpr int kRecords = 480;

    // Records through the proxy and to each server, replays through the proxy and to each.
    std::vector<Submission> work;
    for (int i = 0; i < kRecords; ++i) {
        Submission record;
        record.name = "r" + std::to_string(i);
        record.door = i % 4 == 3 ? 2 : i % 4 == 2 ? 1 : 0;  // half through the proxy
        record.scoreLow = static_cast<std::uint32_t>(1000 + i);
        work.push_back(record);
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        Submission replay;
        replay.name = "p" + std::to_string(i);
        replay.replay = &games[i];
        replay.door = static_cast<int>(i % 3);
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(i * 20), replay);
    }

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    auto clientLoop = [&] {
        std::unique_ptr<httplib::Client> doors[3] = {cluster.client(0), cluster.client(1),
                                                     cluster.client(2)};
        for (std::size_t i; (i = next++) < work.size();) {
            Submission& s = work[i];
            while (std::chrono::steady_clock::now() < deadline) {
                const httplib::Result answer = send(*doors[s.door], s);
                if (answer && answer->status == 200) {
                    s.stored = true;
                    break;
                }
                if (answer && answer->status == 503) {
                    ++s.unavailable;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                s.unexpected = answer ? std::to_string(answer->status) + " " + answer->body
                                      : httplib::to_string(answer.error());
                break;
            }
            ++finished;
        }
    };
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) clients.emplace_back(clientLoop);
    // Mid-load, PostgreSQL restarts again and again: every connection of both servers is
    // dropped, also in the middle of commits.
    const bool midway =
        pollUntil([&] { return finished >= work.size() / 4; }, std::chrono::seconds(40));
    int restarts = 0;
    while (finished < work.size() && std::chrono::steady_clock::now() < deadline) {
        cluster.postgres.restart();
        ++restarts;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (std::thread& t : clients) t.join();
    ASSERT_TRUE(midway) << cluster.logs();
    EXPECT_GT(restarts, 0);

    int retried = 0;
    std::map<std::string, const Submission*> byName;
    for (const Submission& s : work) {
        EXPECT_TRUE(s.stored && s.unexpected.empty())
            << s.name << " (door " << s.door << "): " << s.unexpected;
        retried += s.unavailable > 0;
        byName[s.name] = &s;
    }
    std::cout << restarts << " restarts; " << retried << " of " << work.size()
              << " submissions were answered 503 first\n";

    // Exactly once each, verified exactly when sent with its replay, nothing else stored.
    const std::vector<std::string> rows =
        sqlRows(cluster.location.postgresConninfo,
                "SELECT name, COUNT(*), MIN(verified) FROM entries GROUP BY name ORDER BY name");
    EXPECT_EQ(rows.size(), work.size());
    for (const std::string& row : rows) {
        const std::string name = row.substr(0, row.find('|'));
        const auto found = byName.find(name);
        ASSERT_NE(found, byName.end()) << row;
        EXPECT_EQ(row, name + "|1|" + (found->second->replay ? "1" : "0")) << cluster.logs();
    }

    // Both servers and the proxy serve the same ranking once their page caches expire.
    std::string a, b, viaProxy;
    const bool same = pollUntil(
        [&] {
            a = rankingJson(cluster, 1);
            b = rankingJson(cluster, 2);
            viaProxy = rankingJson(cluster, 0);
            return a == b && b == viaProxy;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << a << "\n" << b << "\n" << viaProxy;
    const std::string best = "\"name\":\"r" + std::to_string(kRecords - 1) + "\"";
    EXPECT_NE(a.find(best), std::string::npos) << a;
    for (const auto& server : cluster.servers) EXPECT_TRUE(server->process().running());
}

// Sends `count` records (or copies of `replay`) at once, each on a connection of its own, in
// turn through the proxy and to each server, the i-th with `headersOf(i)`; how many got each
// status.
template <typename HeadersOf>
std::map<int, int> sendBurst(const Cluster& cluster, int count, HeadersOf headersOf,
                             const PlayedReplay* replay = nullptr) {
    std::mutex mutex;
    std::map<int, int> statuses;
    std::latch ready(count);
    std::vector<std::thread> clients;
    for (int i = 0; i < count; ++i) {
        clients.emplace_back([&, i] {
            const auto client = cluster.client(i % 3);
            const std::string target =
                recordTarget("burst" + std::to_string(i), static_cast<std::uint32_t>(i + 1));
            const std::string replayTarget = std::string(kScript) + "?v2=burst&format=json";
            const httplib::Headers headers = headersOf(i);
            ready.arrive_and_wait();
            const auto answer = replay ? client->Post(replayTarget.c_str(), headers, replay->bytes,
                                                      "application/octet-stream")
                                       : client->Get(target.c_str(), headers);
            std::lock_guard lock(mutex);
            ++statuses[answer ? answer->status : -1];
        });
    }
    for (std::thread& t : clients) t.join();
    return statuses;
}

// The rate limit is kept in the database: one address sending a burst at once to both
// servers and through the proxy gets exactly the limit's count of records stored.
TEST(ClusterTest, TheRateLimitCountsOneAddressAcrossBothServers) {
    constexpr int kLimit = 5;
    constexpr int kSent = 30;
    Cluster cluster(kLimit);
    const std::map<int, int> statuses =
        sendBurst(cluster, kSent, [](int) { return httplib::Headers{}; });
    EXPECT_EQ(statuses, (std::map<int, int>{{200, kLimit}, {429, kSent - kLimit}}))
        << cluster.logs();
    EXPECT_EQ(sqlRows(cluster.location.postgresConninfo, "SELECT COUNT(*) FROM entries"),
              std::vector<std::string>{std::to_string(kLimit)});
}

// Behind the proxy each visitor has a rate limit of its own, counted in the database across
// both servers; the addresses of one IPv6 /64 share one. Each visitor sends a burst at once,
// through the proxy and to each server directly (from loopback, which the servers trust to
// name the client as the proxy does).
TEST(ClusterTest, EachVisitorBehindTheProxyHasItsOwnRateLimitAcrossBothServers) {
    constexpr int kLimit = 5;
    constexpr int kEach = 8;
    const std::vector<std::string> visitors = {"192.0.2.1", "192.0.2.2", "2001:db8::1",
                                               "2001:db8::2"};
    Cluster cluster(kLimit);
    const int sent = kEach * static_cast<int>(visitors.size());
    const std::map<int, int> statuses = sendBurst(cluster, sent, [&](int i) {
        return httplib::Headers{{"X-Forwarded-For", visitors[i % visitors.size()]}};
    });
    // Three limits: two IPv4 visitors and one /64.
    EXPECT_EQ(statuses, (std::map<int, int>{{200, 3 * kLimit}, {429, sent - 3 * kLimit}}))
        << cluster.logs();
    EXPECT_EQ(sqlRows(cluster.location.postgresConninfo,
                      "SELECT CASE WHEN client_address LIKE '2001:db8:%' THEN '2001:db8::/64'"
                      " ELSE client_address END AS visitor, COUNT(*) FROM entries"
                      " GROUP BY visitor ORDER BY visitor"),
              (std::vector<std::string>{"192.0.2.1|5", "192.0.2.2|5", "2001:db8::/64|5"}));
}

// The re-play frame charge is kept in the database: a visitor's minute of frames is spent
// once, whichever server re-plays. Each of two visitors (an IPv4 address, and two addresses
// of one IPv6 /64) sends one game many times at once, through the proxy and to each server;
// a minute holds three and a half of its re-plays, so three of each visitor's copies are
// re-played (the first of all stored, the others found to be that stored game) and the rest
// refused before any re-play.
TEST(ClusterTest, TheReplayFrameChargeHoldsAcrossBothServers) {
    const PlayedReplay game = playReplay(18, 3000);  // a game of 885 frames
    const std::uint64_t frames = scorefile::statedReplayFrames(game.bytes);
    ASSERT_GE(frames * 7 / 2, 1000u);  // the least charge a server takes
    // Refilling the half re-play left takes about 8.6 s, far longer than the burst.
    const std::string perMinute = std::to_string(frames * 7 / 2);
    Cluster cluster(0, {"--replay-frames-per-minute", perMinute, "--replays-at-once", "4"});
    constexpr int kEach = 9;
    const std::vector<std::string> visitors = {"192.0.2.7", "2001:db8::7", "192.0.2.7",
                                               "2001:db8::8"};
    const std::map<int, int> statuses = sendBurst(
        cluster, 2 * kEach,
        [&](int i) {
            return httplib::Headers{{"X-Forwarded-For", visitors[i % visitors.size()]}};
        },
        &game);
    EXPECT_EQ(statuses, (std::map<int, int>{{200, 1}, {409, 5}, {429, 2 * kEach - 6}}))
        << cluster.logs();
    EXPECT_EQ(sqlRows(cluster.location.postgresConninfo,
                      "SELECT client_address FROM replay_frame_accounts ORDER BY client_address"),
              (std::vector<std::string>{"192.0.2.7", "2001:db8::/64"}));
}

}  // namespace
