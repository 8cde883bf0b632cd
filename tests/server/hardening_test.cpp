// The embedded server and the CGI program facing hostile or unlucky conditions: request
// bodies meant to exhaust memory, many slow clients, a writer holding the database's lock,
// a database server that restarts or stops answering. Outcomes are polled for; the waits
// are upper bounds that only catch a hang.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ranking_address.h"
#include "ranking_services.h"
#include "raw_connection.h"
#include "sqlite_connection.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kScript = "/ranking/mof_ranking.cgi";

std::string submission(const std::string& name) {
    scorefile::VerifiedScore score;
    score.record = {4321, 0, 5};
    score.check = scorefile::checkValue(score.record);
    return buildRankingAddress(kScript, name, "c", score);
}

// Resident memory of a process in kB, from /proc.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Open sockets of a process: its listener and its clients' connections.
int openSockets(pid_t pid) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0) ++count;
    }
    return count;
}

// `size` zero bytes compressed with gzip: a small body that expands enormously.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[65536];
    for (std::size_t left = size; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const std::size_t take = std::min(left, zeros.size());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(take);
            left -= take;
        }
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

class EmbeddedServer : public testing::Test {
protected:
    FreshDatabase database{Backend::Sqlite};
    RankingService service{FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string()};

    int status(const std::string& target) {
        const auto answer = service.client()->Get(target.c_str());
        return answer ? answer->status : 0;
    }
};

TEST_F(EmbeddedServer, HugeAndCompressedBodiesAreRefusedUnreadAndMemoryStaysFlat) {
    ASSERT_EQ(status(kScript), 200);
    const pid_t pid = service.process().pid();
    const long idleKb = residentKb(pid);

    const std::string bomb = gzipOfZeros(200u << 20);
    ASSERT_LT(bomb.size(), 300'000u);
    struct Case {
        std::string head;
        std::size_t bodyBytes;  // sent after the head; the bomb when compressed
        int status;
    };
    // The script takes a replay of up to 256 KB: anything longer, or without a length, is
    // refused before its body is read.
    const std::string target = std::string(kScript);
    const Case cases[] = {
        {"POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 67108864\r\n\r\n", 64u << 20,
         413},
        {"GET " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 67108864\r\n\r\n", 64u << 20,
         413},
        {"PUT " + target + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", 64u << 20,
         411},
        {"POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
             std::to_string(bomb.size()) + "\r\n\r\n",
         bomb.size(), 415},
    };
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            RawConnection connection(service.port());
            ASSERT_TRUE(connection.send(c.head));
            const std::string answer = connection.readResponse();
            EXPECT_EQ(statusOf(answer), c.status) << c.head;
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
            // The body goes out until the server stops taking it; it is never stored whole.
            const std::string chunk = c.bodyBytes == bomb.size() ? bomb : std::string(1 << 20, 'x');
            for (std::size_t sent = 0; sent < c.bodyBytes && connection.send(chunk);)
                sent += chunk.size();
            EXPECT_TRUE(connection.closedByServer()) << c.head;
        }
    }
    ASSERT_EQ(status(kScript), 200);
    const long afterKb = residentKb(pid);
    RecordProperty("idle_rss_kb", static_cast<int>(idleKb));
    RecordProperty("after_rss_kb", static_cast<int>(afterKb));
    EXPECT_LT(afterKb - idleKb, 4096) << "resident set grew from " << idleKb << " kB";
}

TEST_F(EmbeddedServer, SixtyFourSlowClientsLeaveNormalRequestsAnswered) {
    ASSERT_EQ(status(kScript), 200);
    const pid_t pid = service.process().pid();
    // Only the listening socket once the connection of that first request is gone.
    ASSERT_TRUE(pollUntil([&] { return openSockets(pid) == 1; }, 30s)) << openSockets(pid);

    const std::string slowRequest = std::string("GET ") + kScript + " HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) slow.push_back(std::make_unique<RawConnection>(service.port()));
    std::atomic<bool> stop{false};
    // One byte of the head on each connection every 2 s, until the test ends either way.
    std::thread trickle([&] {
        for (std::size_t at = 0; !stop && at < slowRequest.size(); ++at) {
            for (auto& connection : slow) connection->send(slowRequest.substr(at, 1));
            for (int tick = 0; tick < 40 && !stop; ++tick) std::this_thread::sleep_for(50ms);
        }
    });
    struct StopTrickle {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~StopTrickle() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } stopTrickle{stop, trickle};
    ASSERT_TRUE(pollUntil([&] { return openSockets(pid) == 65; }, 30s)) << openSockets(pid);

    const auto page = service.client()->Get(kScript);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const auto sent = service.client()->Get(submission("amid-slow").c_str());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    EXPECT_NE(sent->body.find(">amid-slow</a>"), std::string::npos);

    stop = true;
    trickle.join();
    slow.clear();
    // Nothing of the slow clients stays with the server.
    EXPECT_TRUE(pollUntil([&] { return openSockets(pid) == 1; }, 30s))
        << openSockets(pid) << " sockets open";
}

TEST_F(EmbeddedServer, ARequestThatNeverCompletesIsCutOffAt408) {
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(std::string("GET ") + kScript + " HTTP/1.1\r\n"));
    const std::string answer = connection.readResponse(60s);
    EXPECT_EQ(statusOf(answer), 408) << answer;
    EXPECT_TRUE(connection.closedByServer());
}

// A page view while another process's connection holds the SQLite write lock, through
// both front doors: views never wait for writers.
class WriteLockTest : public testing::TestWithParam<FrontDoor> {};

TEST_P(WriteLockTest, PageViewsSucceedWhileAWriterHoldsTheLock) {
    FreshDatabase database(Backend::Sqlite);
    RankingService service(GetParam(), database.location(), 0, database.dir().path().string());
    const auto stored = service.client()->Get(submission("locked-out").c_str());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200);

    ranking::SqliteConnection writer(database.location().sqlitePath);
    writer.query("BEGIN IMMEDIATE", {});
    for (const std::string& target : {std::string(kScript), std::string(kScript) + "?format=json",
                                      std::string(kScript) + "?name=locked-out"}) {
        const auto page = service.client()->Get(target.c_str());
        ASSERT_TRUE(page) << target;
        EXPECT_EQ(page->status, 200) << target << "\n" << page->body;
        EXPECT_NE(page->body.find("locked-out"), std::string::npos) << target;
    }
    writer.query("ROLLBACK", {});
}

INSTANTIATE_TEST_SUITE_P(FrontDoors, WriteLockTest,
                         testing::Values(FrontDoor::Embedded, FrontDoor::Cgi),
                         [](const testing::TestParamInfo<FrontDoor>& door) {
                             return door.param == FrontDoor::Embedded ? "Embedded" : "Cgi";
                         });

// A PostgreSQL server of the test's own, which the test restarts and stalls.
class PostgresFaultTest : public testing::Test {
protected:
    PostgresInstance postgres;
    TempDir dir;
    ranking::StoreLocation location{"", postgres.createDatabase(), {}};
    RankingService service{FrontDoor::Embedded,
                           location,
                           0,
                           dir.path().string(),
                           {"--page-cache-ms", "0", "--postgres-statement-timeout", "1000",
                            "--postgres-connect-timeout", "2"}};

    int status(const std::string& target) {
        const auto answer = service.client()->Get(target.c_str());
        return answer ? answer->status : 0;
    }
};

TEST_F(PostgresFaultTest, ARestartBetweenTwoRequestsIsMetOnAFreshConnection) {
    ASSERT_EQ(status(kScript), 200);
    postgres.restart();
    EXPECT_EQ(status(kScript), 200) << service.log();
    postgres.restart();
    const auto sent = service.client()->Get(submission("after-restart").c_str());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200) << service.log();
    const auto page =
        service.client()->Get((std::string(kScript) + "?format=json&name=after-restart").c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("\"rank\":1"), std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("\"rank\":2"), std::string::npos) << page->body;  // stored once
}

TEST_F(PostgresFaultTest, AStalledDatabaseGives503AndTheServerRecoversWhenItResumes) {
    ASSERT_EQ(status(kScript), 200);
    postgres.stall();
    auto client = service.client();
    client->set_read_timeout(15);  // the server's own timeouts answer well before
    const auto started = std::chrono::steady_clock::now();
    const auto stalled = client->Get(kScript);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    postgres.resume();
    ASSERT_TRUE(stalled) << "no answer while the database was stalled";
    EXPECT_EQ(stalled->status, 503);
    RecordProperty("stalled_answer_ms", static_cast<int>(waited.count()));
    EXPECT_TRUE(pollUntil([&] { return status(kScript) == 200; }, 30s)) << service.log();
}

}  // namespace
