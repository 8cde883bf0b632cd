// Reading request heads and deciding about bodies before any body byte is read.
#include <gtest/gtest.h>

#include <string>

#include "http_request_head.h"
#include "route_body_limits.h"

using ranking::HeadState;

namespace {

// The check is an EXPECT, so a text that does not parse is reported and its head is still
// returned; the calling case runs on with whatever was read.
ranking::RequestHead head(const std::string& text) {
    const ranking::HeadParse parsed = ranking::parseRequestHead(text, 8192);
    EXPECT_EQ(parsed.state, HeadState::Complete) << text;
    return parsed.head;
}

TEST(RequestHead, StatesOfWhatArrivedSoFar) {
    struct Case {
        std::string bytes;
        HeadState state;
    };
    // At 9000 characters the target alone passes the 8192-byte limit used below, so the cases
    // built from it are TooLarge whether or not the blank line that ends a head has arrived.
    const std::string longTarget(9000, 'a');
    const Case cases[] = {
        {"", HeadState::Incomplete},
        {"GET / HTTP/1.1\r\nHost: x\r\n", HeadState::Incomplete},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", HeadState::Complete},
        {"\r\n\r\nGET / HTTP/1.1\r\n\r\n", HeadState::Complete},  // stray empty lines first
        {"GET / HTTP/1.0\r\n\r\n", HeadState::Complete},
        {"GET /" + longTarget + " HTTP/1.1\r\n\r\n", HeadState::TooLarge},
        {"GET /" + longTarget, HeadState::TooLarge},  // no end in sight beyond the limit
        {"GET / HTTP/1.1\r\nX: " + longTarget + "\r\n\r\n", HeadState::TooLarge},
        {"GET / HTTP/2.0\r\n\r\n", HeadState::Malformed},
        {"GET /a b HTTP/1.1\r\n\r\n", HeadState::Malformed},
        {"GET HTTP/1.1\r\n\r\n", HeadState::Malformed},
        {"G(T / HTTP/1.1\r\n\r\n", HeadState::Malformed},
        {"GET /\x01 HTTP/1.1\r\n\r\n", HeadState::Malformed},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", HeadState::Malformed},
        {"GET / HTTP/1.1\r\nA: b\r\n folded\r\n\r\n", HeadState::Malformed},
        {"GET / HTTP/1.1\r\nBad Name: b\r\n\r\n", HeadState::Malformed},
        {"GET / HTTP/1.1\r\nA: b\rc\r\n\r\n", HeadState::Malformed},
        {"GET / HTTP/1.1\r\nA: b\x7F\r\n\r\n", HeadState::Malformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranking::parseRequestHead(c.bytes, 8192).state, c.state) << c.bytes;
}

TEST(RequestHead, PartsAndFieldsAreReadAsSent) {
    const std::string text =
        "GET /ranking/mof_ranking.cgi?v2=%82%A0+x HTTP/1.1\r\nHost: example\r\n"
        "Accept:  text/html \r\nACCEPT: */*\r\n\r\nnext request";
    const ranking::HeadParse parsed = ranking::parseRequestHead(text, 8192);
    ASSERT_EQ(parsed.state, HeadState::Complete);
    // headBytes takes in the blank line and stops there, so it is also the offset where the next
    // request on the same connection begins.
    EXPECT_EQ(parsed.headBytes, text.find("next request"));
    EXPECT_EQ(parsed.head.method, "GET");
    EXPECT_EQ(parsed.head.target, "/ranking/mof_ranking.cgi?v2=%82%A0+x");
    EXPECT_EQ(parsed.head.field("host"), "example");
    // Fields whose names differ only in case are joined in the order sent, with a comma and a
    // space, once the spaces around each value are dropped.
    EXPECT_EQ(parsed.head.field("accept"), "text/html, */*");
    EXPECT_FALSE(parsed.head.field("cookie"));
}

TEST(RequestHead, BodiesAreRefusedBeforeReadingUnlessTheRouteAcceptsThem) {
    struct Case {
        std::string head;
        // The largest body the route takes; 0 stands for a route that takes none.
        std::size_t routeLimit;
        // The status to refuse with, or 0 when the request may go ahead.
        int refusal;
        std::size_t bodyBytes;
    };
    // Where several refusals could apply, the rows fix which one wins. At limit 0 a GET announcing
    // 5 bytes gives 413 and a plain POST 405, but a gzip POST gives 415. At limit 100 a length of
    // 100 is read and 101 gives 413. Lengths of 5 and 5 agree and count once, while 5 and 6 give
    // 400, as does the 20-digit length, which does not fit in 64 bits.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", 0, 0, 0},
        {"GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 0, 0, 0},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", 0, 413, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n", 0, 405, 0},
        {"PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 0, 405, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 209715\r\nContent-Encoding: gzip\r\n\r\n", 0, 415, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\nContent-Encoding: br\r\n\r\n", 100, 415, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n", 100, 0, 100},
        {"POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", 100, 413, 0},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 100, 411, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 100, 400, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 100, 0, 5},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 100, 400, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 100, 400, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 100, 400, 0},
    };
    for (const Case& c : cases) {
        const ranking::BodyDecision decision = ranking::decideBody(head(c.head), c.routeLimit);
        EXPECT_EQ(decision.refusalStatus, c.refusal) << c.head;
        EXPECT_EQ(decision.bodyBytes, c.bodyBytes) << c.head;
        EXPECT_EQ(decision.refusalText.empty(), c.refusal == 0) << c.head;
    }
    // The odd capital in the value shows that its case does not matter.
    EXPECT_TRUE(ranking::decideBody(head("POST / HTTP/1.1\r\nContent-Length: 3\r\n"
                                         "Expect: 100-Continue\r\n\r\n"),
                                    10)
                    .expectsContinue);
}

TEST(RequestHead, KeepAliveFollowsTheVersionAndTheConnectionField) {
    struct Case {
        std::string head;
        bool keepAlive;
    };
    // Without a Connection field, 1.1 stays open and 1.0 closes; the field overrides either
    // default.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranking::wantsKeepAlive(head(c.head)), c.keepAlive) << c.head;
}

TEST(RouteBodyLimits, OnlyADeclaredPathAcceptsABodyWhateverItsQuery) {
    ranking::RouteBodyLimits limits;
    limits.accept("/records", 4096);
    EXPECT_EQ(limits(head("POST /records HTTP/1.1\r\n\r\n")), 4096u);
    EXPECT_EQ(limits(head("POST /records?x=1 HTTP/1.1\r\n\r\n")), 4096u);
    // The path has to match as a whole, so lying below a declared path is not enough.
    EXPECT_EQ(limits(head("POST /records/x HTTP/1.1\r\n\r\n")), 0u);
    // An undeclared path gives 0, the limit at which decideBody turns down a request that brings a
    // body.
    EXPECT_EQ(limits(head("POST /ranking/mof_ranking.cgi HTTP/1.1\r\n\r\n")), 0u);
}

}  // namespace
