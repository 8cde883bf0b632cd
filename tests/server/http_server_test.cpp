// The HTTP server in this process, with short limits, driven over loopback by raw clients:
// bodies only where a route accepts them, deadlines for slow and idle clients, bounded
// connections, keep-alive. Times in the limits are what the server enforces; the tests only
// wait for outcomes (with upper bounds that catch a hang).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "http_server.h"
#include "raw_connection.h"
#include "route_body_limits.h"

using namespace std::chrono_literals;

namespace {

class HttpServerTest : public testing::Test {
protected:
    void start(ranking::HttpServerLimits limits) {
        bodyLimits.accept("/upload", 16);
        server = std::make_unique<ranking::HttpServer>(
            limits,
            [](const ranking::IncomingRequest& request, ranking::OutgoingResponse& response) {
                response.fields = {{"Content-Type", "text/plain"}};
                response.body =
                    request.head.method + " " + request.head.target + " [" + request.body + "]";
            },
            bodyLimits);
        port = server->listen("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server->run(); });
    }

    void TearDown() override {
        release = true;  // a handler held by a failed test lets go
        if (!server) return;
        server->stop();
        serving.join();
    }

    static ranking::HttpServerLimits shortLimits() {
        ranking::HttpServerLimits limits;
        limits.requestDeadline = 400ms;
        limits.idleLimit = 300ms;
        limits.maxRequestsPerConnection = 3;
        limits.maxConnections = 8;
        limits.threads = 1;
        return limits;
    }

    // The answer to one request on a new connection; empty when the server closed first.
    std::string exchange(const std::string& request) {
        RawConnection connection(port);
        if (!connection.send(request)) return "";
        return connection.readResponse();
    }

    ranking::RouteBodyLimits bodyLimits;
    std::atomic<bool> release{false};
    std::unique_ptr<ranking::HttpServer> server;
    std::thread serving;
    int port = 0;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(HttpServerTest, ABodyIsReadOnlyWhereItsRouteAcceptsItAndUpToItsLimit) {
    start(shortLimits());
    struct Case {
        std::string request;
        int status;
        std::string body;  // the end of the answer's body
    };
    const Case cases[] = {
        {"POST /upload HTTP/1.1\r\nContent-Length: 16\r\n\r\n0123456789abcdef", 200,
         "POST /upload [0123456789abcdef]"},
        {"POST /upload?x HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", 200,
         "POST /upload?x [abc]"},
        {"POST /upload HTTP/1.1\r\nContent-Length: 17\r\n\r\n0123456789abcdefg", 413, ""},
        {"POST /upload HTTP/1.1\r\nContent-Length: 3\r\nContent-Encoding: gzip\r\n\r\nabc", 415,
         ""},
        {"POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 411,
         ""},
        {"POST /other HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 405, ""},
        {"GET /other HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 413, ""},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 431, ""},
        {"GET / HTTP/1.1\r\nBroken\r\n\r\n", 400, ""},
    };
    for (const Case& c : cases) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.send(c.request));
        const std::string answer = connection.readResponse();
        EXPECT_EQ(statusOf(answer), c.status) << c.request.substr(0, 60);
        EXPECT_TRUE(endsWith(answer, c.body)) << answer;
        if (c.status != 200) {
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
            EXPECT_TRUE(connection.closedByServer()) << c.request.substr(0, 60);
        }
    }
    // A client that waits for "100 Continue" before its body gets it, and then its answer.
    RawConnection waiting(port);
    ASSERT_TRUE(
        waiting.send("POST /upload HTTP/1.1\r\nContent-Length: 2\r\n"
                     "Expect: 100-continue\r\n\r\n"));
    EXPECT_EQ(statusOf(waiting.readResponse()), 100);
    ASSERT_TRUE(waiting.send("hi"));
    EXPECT_TRUE(endsWith(waiting.readResponse(), "[hi]"));
}

TEST_F(HttpServerTest, KeepAliveAnswersPipelinedRequestsInOrderUpToTheLimitPerConnection) {
    start(shortLimits());
    RawConnection connection(port);
    ASSERT_TRUE(
        connection.send("GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\n\r\nGET /3 HTTP/1.1\r\n\r\n"));
    for (const std::string expected : {"GET /1 []", "GET /2 []"}) {
        const std::string answer = connection.readResponse();
        EXPECT_TRUE(endsWith(answer, expected)) << answer;
        EXPECT_NE(answer.find("Connection: keep-alive\r\n"), std::string::npos);
    }
    const std::string last = connection.readResponse();  // the third and last on it
    EXPECT_TRUE(endsWith(last, "GET /3 []")) << last;
    EXPECT_NE(last.find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(connection.closedByServer());

    // A client that closes its side after its request still gets the answer.
    RawConnection halfClosed(port);
    ASSERT_TRUE(halfClosed.send("GET /last HTTP/1.1\r\n\r\n"));
    halfClosed.finishSending();
    EXPECT_TRUE(endsWith(halfClosed.readResponse(), "GET /last []"));
    EXPECT_TRUE(halfClosed.closedByServer());

    // HEAD: the length of the body a GET would have ("HEAD /h []"), and no body.
    const std::string head = exchange("HEAD /h HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(head.find("\r\nContent-Length: 10\r\n"), std::string::npos) << head;
    EXPECT_TRUE(endsWith(head, "\r\n\r\n")) << head;
}

TEST_F(HttpServerTest, SlowAndIdleClientsAreCutOffAndDoNotHoldTheOnlyWorker) {
    start(shortLimits());
    RawConnection idle(port);
    RawConnection trickling(port);
    ASSERT_TRUE(trickling.send("GET /slow HTTP/1.1\r\n"));
    // Someone else is answered meanwhile by the server's single worker.
    EXPECT_TRUE(endsWith(exchange("GET /quick HTTP/1.1\r\n\r\n"), "GET /quick []"));
    // The trickling client keeps sending, slower than the deadline allows for the whole head.
    std::string answer;
    for (int i = 0; i < 100 && answer.empty(); ++i) {
        if (!trickling.send("X: y\r\n")) break;
        answer = trickling.readResponse(50ms);
    }
    if (answer.empty()) answer = trickling.readResponse();
    EXPECT_EQ(statusOf(answer), 408) << answer;
    EXPECT_TRUE(trickling.closedByServer());
    // The idle one is closed without an answer.
    EXPECT_TRUE(idle.closedByServer());
}

TEST_F(HttpServerTest, ConnectionsBeyondTheBoundAreRefusedAndTheirPlacesFreedAgain) {
    ranking::HttpServerLimits limits = shortLimits();
    limits.idleLimit = 60s;  // the held connections stay for the whole test
    start(limits);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (std::size_t i = 0; i < limits.maxConnections; ++i) {
        held.push_back(std::make_unique<RawConnection>(port));
        // Each is known to the server once it has answered on it.
        ASSERT_TRUE(held.back()->send("GET /held HTTP/1.1\r\n\r\n"));
        ASSERT_EQ(statusOf(held.back()->readResponse()), 200);
    }
    RawConnection refused(port);
    const std::string answer = refused.readResponse();
    EXPECT_EQ(statusOf(answer), 503) << answer;
    EXPECT_TRUE(refused.closedByServer());

    held.clear();
    // Once the held connections are gone, a new one is served again.
    const bool served =
        pollUntil([&] { return statusOf(exchange("GET /again HTTP/1.1\r\n\r\n")) == 200; }, 30s);
    EXPECT_TRUE(served);
}

TEST_F(HttpServerTest, StopAnswersTheRequestInProgressAndReturns) {
    std::atomic<bool> handling{false};
    server = std::make_unique<ranking::HttpServer>(
        shortLimits(),
        [&](const ranking::IncomingRequest&, ranking::OutgoingResponse& response) {
            handling = true;
            while (!release) std::this_thread::sleep_for(1ms);
            response.body = "done";
        },
        bodyLimits);
    port = server->listen("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { server->run(); });
    RawConnection connection(port);
    ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(pollUntil([&] { return handling.load(); }, 30s));
    server->stop();
    release = true;
    const std::string answer = connection.readResponse();
    EXPECT_TRUE(endsWith(answer, "done")) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
    serving.join();
    server.reset();
}

}  // namespace
