// The embedded server's short-lived copies of the ranking views.
#include <gtest/gtest.h>

#include "page_cache.h"

using ranking::HttpRequest;
using ranking::HttpResponse;
using ranking::PageCache;
using namespace std::chrono_literals;

namespace {

// Tests PageCache on its own, with hand-built requests and with times passed in, so nothing waits
// on a real clock. A request first has to pass isCachable; keep then files the response under its
// query string, with the generation read before the answer was made, and find returns it until it
// is too old. recordStored ends the life of the kept copies by moving to a new generation.
constexpr const char* kScript = "/ranking/mof_ranking.cgi";

TEST(PageCache, KeepsOnlyThePlainViews) {
    struct Case {
        const char* method;
        const char* path;
        const char* query;
        bool cachable;
    };
    // HEAD counts as a view like GET. Of the queries here only the empty one and exactly
    // format=json pass, so a further parameter beside format=json is enough to refuse.
    const Case cases[] = {
        {"GET", kScript, "", true},
        {"GET", kScript, "format=json", true},
        {"HEAD", kScript, "", true},
        {"POST", kScript, "", false},
        {"GET", "/other", "", false},
        {"GET", kScript, "name=a", false},
        {"GET", kScript, "format=json&name=a", false},
        {"GET", kScript, "v2=a&v1=1&v3=1&v4=1&v5=c", false},
    };
    for (const Case& c : cases) {
        const HttpRequest request{c.method, c.path, c.query, "127.0.0.1", 0, "", ""};
        EXPECT_EQ(PageCache::isCachable(request, kScript), c.cachable)
            << c.method << ' ' << c.path << '?' << c.query;
    }
}

TEST(PageCache, AnswersUntilTheMaximumAgeOrTheNextStoredRecord) {
    PageCache cache(1000ms);
    const PageCache::Clock::time_point t0{};
    const HttpResponse page{200, "text/html", "page"};
    cache.keep("", page, t0, cache.generation());
    cache.keep("format=json", HttpResponse{200, "application/json", "json"}, t0,
               cache.generation());

    // The age limit is inclusive: a page kept at t0 for 1000 ms is found at 1000 ms and gone at
    // 1001.
    ASSERT_TRUE(cache.find("", t0 + 1000ms));
    EXPECT_EQ(cache.find("", t0 + 1000ms)->body, "page");
    EXPECT_EQ(cache.find("format=json", t0)->body, "json");
    EXPECT_FALSE(cache.find("", t0 + 1001ms));  // too old
    EXPECT_FALSE(cache.find("name=x", t0));     // never kept

    cache.recordStored();
    EXPECT_FALSE(cache.find("", t0));
    EXPECT_FALSE(cache.find("format=json", t0));
}

TEST(PageCache, RefusesAnswersMadeBeforeARecordWasStoredAndFailures) {
    PageCache cache(1000ms);
    const PageCache::Clock::time_point t0{};
    // Read before recordStored, so keep receives an outdated number and drops the page. Otherwise
    // a page without the new record would be served until it aged out.
    const std::uint64_t before = cache.generation();
    cache.recordStored();  // while the answer was being made
    cache.keep("", HttpResponse{200, "text/html", "stale"}, t0, before);
    EXPECT_FALSE(cache.find("", t0));

    cache.keep("", HttpResponse{500, "text/html", "unavailable"}, t0, cache.generation());
    EXPECT_FALSE(cache.find("", t0));

    // A maximum age of zero turns the cache off, even for a lookup at the very moment of keeping.
    PageCache off(0ms);
    off.keep("", HttpResponse{200, "text/html", "page"}, t0, off.generation());
    EXPECT_FALSE(off.find("", t0));
}

}  // namespace
