// The per-visitor rules: address groups and prefixes, the client behind a trusted proxy,
// writes from other sites, the connection quota (pure functions), and the re-play budget's
// turns and charges over a store.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "client_address.h"
#include "connection_quota.h"
#include "ip_address.h"
#include "replay_budget.h"
#include "same_site.h"
#include "store_pool.h"
#include "temp_dir.h"

namespace {

std::vector<ranking::AddressPrefix> prefixes(const char* text) {
    return ranking::parseAddressList(text).value();
}

TEST(AddressGroup, IPv6GroupsByItsSixtyFourBitNetworkAndIPv4StaysItself) {
    struct Case {
        const char* address;
        const char* group;
    };
    const Case cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},  // the IPv4 client a mapped address stands for
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:DB8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const Case& c : cases) EXPECT_EQ(ranking::addressGroup(c.address), c.group) << c.address;
}

TEST(AddressPrefix, ContainsOnlyAddressesOfItsFamilyAndBits) {
    struct Case {
        const char* prefix;
        const char* address;
        bool contained;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"10.1.0.0/16", "10.1.255.3", true},
        {"10.1.0.0/16", "10.2.0.1", false},
        {"0.0.0.0/0", "203.0.113.9", true},
        {"0.0.0.0/0", "2001:db8::1", false},
        {"2001:db8::/32", "2001:db8:ffff::1", true},
        {"2001:db8::/32", "2001:db9::1", false},
        {"::1", "::1", true},
        {"10.0.0.0/8", "::ffff:10.9.8.7", true},
    };
    for (const Case& c : cases) {
        const auto prefix = ranking::parseAddressPrefix(c.prefix);
        ASSERT_TRUE(prefix) << c.prefix;
        const auto address = ranking::parseIpAddress(c.address);
        ASSERT_TRUE(address) << c.address;
        EXPECT_EQ(prefix->contains(*address), c.contained) << c.prefix << " " << c.address;
    }
    for (const char* bad :
         {"", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x", "host.example", "10.0.0.0/8/8"})
        EXPECT_FALSE(ranking::parseAddressPrefix(bad)) << bad;
    EXPECT_FALSE(ranking::parseAddressList("127.0.0.1, nonsense"));
    EXPECT_EQ(prefixes("127.0.0.1, ::1 10.0.0.0/8").size(), 3u);
}

TEST(ClientAddress, ForwardingFieldsAreBelievedOnlyFromATrustedProxy) {
    struct Case {
        const char* peer;
        std::vector<std::string> forwarded;
        std::vector<std::string> forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        // Not a trusted peer: its fields are ignored whatever they say.
        {"198.51.100.4", {}, {"203.0.113.1"}, "198.51.100.4"},
        {"198.51.100.4", {"for=203.0.113.1"}, {}, "198.51.100.4"},
        // The right-most address that is not a trusted proxy; earlier ones could be forged.
        {"127.0.0.1", {}, {"6.6.6.6, 203.0.113.1"}, "203.0.113.1"},
        {"127.0.0.1", {}, {"6.6.6.6", "203.0.113.1, 10.0.0.2"}, "203.0.113.1"},
        {"127.0.0.1", {"for=6.6.6.6, for=\"[2001:db8::5]:4711\""}, {"1.1.1.1"}, "2001:db8::5"},
        {"127.0.0.1", {"for=203.0.113.1:8080;proto=http;by=10.0.0.2"}, {}, "203.0.113.1"},
        {"127.0.0.1", {"proto=https;For=203.0.113.8"}, {}, "203.0.113.8"},
        // Nothing usable: the proxy's own address, so that such clients share its limits.
        {"127.0.0.1", {}, {}, "127.0.0.1"},
        {"127.0.0.1", {"for=unknown"}, {}, "127.0.0.1"},
        {"127.0.0.1", {}, {"203.0.113.1, _hidden"}, "127.0.0.1"},
        // Every entry a trusted proxy: the left-most.
        {"127.0.0.1", {}, {"10.0.0.3, 10.0.0.2"}, "10.0.0.3"},
    };
    const auto trusted = prefixes("127.0.0.1 10.0.0.0/8");
    for (const Case& c : cases) {
        const ranking::ForwardingFields fields{c.forwarded, c.forwardedFor};
        EXPECT_EQ(ranking::clientAddressOf(c.peer, fields, trusted), c.client) << c.peer;
    }
}

TEST(SameSite, WritesFromAnotherSiteAreRefusedWithTheirReason) {
    struct Case {
        const char* origin;
        const char* fetchSite;
        const char* host;
        bool refused;
    };
    const Case cases[] = {
        {"", "", "", false},  // curl, scripts, the submitter
        {"http://ranking.example:8080", "", "ranking.example:8080", false},
        {"HTTP://Ranking.Example:8080", "", "ranking.example:8080", false},
        {"https://ranking.example", "", "ranking.example:443", false},
        {"http://ranking.example", "", "ranking.example", false},
        {"https://evil.example", "", "ranking.example", true},
        {"http://ranking.example:8081", "", "ranking.example:8080", true},
        {"null", "", "ranking.example", true},
        // Sec-Fetch-Site decides when a browser sends it (a form on a no-referrer page sends
        // Origin "null" with it).
        {"null", "same-origin", "ranking.example", false},
        {"https://evil.example", "cross-site", "ranking.example", true},
        {"", "cross-site", "ranking.example", true},
        {"", "same-site", "ranking.example", false},
        {"", "none", "ranking.example", false},
    };
    for (const Case& c : cases) {
        const auto refusal = ranking::crossSiteRefusal(c.origin, c.fetchSite, c.host);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.origin << " " << c.fetchSite;
        if (refusal) {
            EXPECT_NE(refusal->find("own pages"), std::string::npos) << *refusal;
        }
    }
}

TEST(ConnectionQuota, OneGroupGetsItsShareAndTheLastSlotsWaitForNewcomers) {
    ranking::ConnectionQuota quota({/*maxConnections=*/10, /*perGroup=*/4, /*keptFree=*/2});
    std::vector<ranking::ConnectionQuota::Ticket> held;
    for (int i = 0; i < 4; ++i) held.push_back(quota.take("a"));
    for (const auto& ticket : held) EXPECT_TRUE(ticket);
    EXPECT_FALSE(quota.take("a")) << "past its share";
    for (int i = 0; i < 4; ++i) held.push_back(quota.take("b"));
    // 8 of 10 held: the last two are kept for groups that hold none.
    EXPECT_FALSE(quota.take("b"));
    EXPECT_FALSE(quota.take("a"));
    auto newcomer = quota.take("c");
    EXPECT_TRUE(newcomer);
    EXPECT_FALSE(quota.take("c")) << "it holds one now";
    EXPECT_TRUE(quota.take("d", /*shared=*/false));  // taken and given back at once
    // A trusted proxy has no share of its own, but the kept slots are not its either.
    EXPECT_FALSE(quota.take("a", /*shared=*/true));
    held.pop_back();  // a ticket ends: its slot is free again, but 8 are still held
    EXPECT_EQ(quota.held("b"), 3u);
    EXPECT_FALSE(quota.take("b"));
    newcomer = {};
    EXPECT_EQ(quota.held("c"), 0u);
    EXPECT_TRUE(quota.take("b"));
}

TEST(ConnectionQuota, TrustedProxiesArePastTheShareOfOneAddress) {
    ranking::ConnectionQuota quota({10, 2, 0});
    std::vector<ranking::ConnectionQuota::Ticket> held;
    for (int i = 0; i < 6; ++i) held.push_back(quota.take("proxy", true));
    for (const auto& ticket : held) EXPECT_TRUE(ticket);
    EXPECT_EQ(quota.held("proxy"), 6u);
}

// The budget's frame charge lives in the store (one account per client for every server);
// here a SQLite store in a temporary folder.
class ReplayBudgetTest : public testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'700'000'000;
    TempDir dir;
    std::unique_ptr<ranking::RankingStore> store = ranking::openStore(sqliteIn(dir));

    static ranking::StoreLocation sqliteIn(const TempDir& folder) {
        ranking::StoreLocation location;
        location.sqlitePath = folder.file("ranking.sqlite");
        return location;
    }
};

TEST_F(ReplayBudgetTest, OnlySoManyRunAtOnceAndTheRestWaitBoundedThenAreRefused) {
    using namespace std::chrono_literals;
    ranking::ReplayBudget budget({2, 1, 100ms, 0});
    auto first = budget.enter(*store, "a", 1, kNow);
    auto second = budget.enter(*store, "b", 1, kNow);
    ASSERT_TRUE(first.turn && second.turn);
    EXPECT_EQ(budget.running(), 2u);
    // The third waits its bounded time and is refused; a turn freed meanwhile is taken.
    auto third = budget.enter(*store, "c", 1, kNow);
    EXPECT_FALSE(third.turn);
    EXPECT_EQ(third.refusal.status, 503);
    EXPECT_GT(third.refusal.retryAfterSeconds, 0);
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        first.turn.reset();
    });
    auto fourth = budget.enter(*store, "d", 1, kNow);
    release.join();
    EXPECT_TRUE(fourth.turn);
    EXPECT_EQ(budget.running(), 2u);
}

TEST_F(ReplayBudgetTest, AnOverspentClientIsRefusedAtOnceAndAChargeWithoutATurnIsGivenBack) {
    using namespace std::chrono_literals;
    // One turn, no waiting; a minute is 600,000 frames.
    ranking::ReplayBudget budget({1, 0, 0ms, 600'000});
    auto running = budget.enter(*store, "a", 100'000, kNow);
    ASSERT_TRUE(running.turn);
    // Over its minute: 429 with the wait, though no turn is free either.
    const auto spent = budget.enter(*store, "a", 600'000, kNow);
    EXPECT_FALSE(spent.turn);
    EXPECT_EQ(spent.refusal.status, 429);
    EXPECT_EQ(spent.refusal.retryAfterSeconds, 10);
    // Within its minute but no turn: 503, and the charge is given back...
    const auto busy = budget.enter(*store, "b", 400'000, kNow);
    EXPECT_FALSE(busy.turn);
    EXPECT_EQ(busy.refusal.status, 503);
    running.turn.reset();
    // ... so the whole minute is still there.
    EXPECT_TRUE(budget.enter(*store, "b", 600'000, kNow).turn);
}

}  // namespace
