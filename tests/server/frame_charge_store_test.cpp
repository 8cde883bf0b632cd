// Re-play frame accounts in the store, on SQLite and on PostgreSQL: what a charge costs, how
// long a refused client must wait, that every store on one database charges the same
// account (as every server does), also when charges arrive at once, that a charge given back
// is spent again, and that full accounts are forgotten.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "store_backends.h"

namespace {

// Seconds since 1970, as the servers pass them.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::uint64_t kPerMinute = 600'000;  // 10,000 frames a second

class FrameChargeTest : public testing::TestWithParam<Backend> {
protected:
    FreshDatabase database{GetParam()};
    std::unique_ptr<ranking::RankingStore> store = ranking::openStore(database.location());

    std::int64_t accountsKept() {
        const auto rows = rawConnection(database.location())
                              ->query("SELECT COUNT(*) FROM replay_frame_accounts", {});
        return std::stoll(*rows.at(0).at(0));
    }
};

TEST_P(FrameChargeTest, AMinutesFramesPerClientRefillAndARefusalNamesTheWait) {
    struct Case {
        const char* client;
        std::uint64_t frames;
        std::int64_t at;  // seconds after kStart
        bool taken;
        std::int64_t retryAfter;
    };
    const Case cases[] = {
        {"a", 400'000, 0, true, 0},
        {"a", 400'000, 0, false, 20},   // 200,000 left; 200,000 more take 20 s
        {"b", 400'000, 0, true, 0},     // another client has its own minute
        {"a", 400'000, 10, false, 10},  // 300,000 left after 10 s
        {"a", 400'000, 20, true, 0},
        {"a", 1, 20, false, 1},        // spent to the frame
        {"c", 9'000'000, 0, true, 0},  // longer than a minute's frames: costs the minute
        {"c", 1, 0, false, 1},
        {"c", 600'000, 60, true, 0},  // full again after a minute
        {"d", 0, 0, true, 0},         // nothing stated, nothing charged
    };
    for (const Case& c : cases) {
        const ranking::FrameCharge charge =
            store->chargeFrames(c.client, c.frames, kPerMinute, kStart + c.at);
        EXPECT_EQ(charge.taken, c.taken) << c.client << " at " << c.at;
        EXPECT_EQ(charge.retryAfterSeconds, c.retryAfter) << c.client << " at " << c.at;
    }
    // No charge at all when the operator turned it off.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(store->chargeFrames("a", 600'000, 0, kStart).taken);
}

// Two stores on one database stand for two servers: a client's minute is spent once.
TEST_P(FrameChargeTest, EveryStoreOnTheDatabaseChargesTheSameAccount) {
    const auto other = ranking::openStore(database.location());
    const ranking::FrameCharge first = store->chargeFrames("a", 400'000, kPerMinute, kStart);
    ASSERT_TRUE(first.taken);
    const ranking::FrameCharge refused = other->chargeFrames("a", 400'000, kPerMinute, kStart);
    EXPECT_FALSE(refused.taken);
    EXPECT_EQ(refused.retryAfterSeconds, 20);
    // A charge whose re-play found no turn is given back, wherever it is charged next.
    store->giveBackFrames("a", first);
    EXPECT_TRUE(other->chargeFrames("a", 400'000, kPerMinute, kStart).taken);
    EXPECT_FALSE(store->chargeFrames("a", 400'000, kPerMinute, kStart).taken);
    // Giving back a refused charge changes nothing.
    other->giveBackFrames("a", refused);
    EXPECT_FALSE(other->chargeFrames("a", 400'000, kPerMinute, kStart + 1).taken);
}

// Charges of one client arriving at once through many stores are taken one after another:
// no two read the same account and both spend it.
TEST_P(FrameChargeTest, SimultaneousChargesNeverOverspendTheMinute) {
    constexpr int kStores = 4;
    std::vector<std::unique_ptr<ranking::RankingStore>> stores;
    for (int i = 0; i < kStores; ++i) stores.push_back(ranking::openStore(database.location()));
    std::atomic<int> taken = 0;
    std::vector<std::thread> senders;
    for (int i = 0; i < kStores; ++i)
        senders.emplace_back([&, i] {
            for (int j = 0; j < 4; ++j)
                taken += stores[i]->chargeFrames("a", 100'000, kPerMinute, kStart).taken;
        });
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(taken, 6);  // 600,000 frames a minute in charges of 100,000
}

TEST_P(FrameChargeTest, AccountsFullAgainAreForgotten) {
    for (const char* client : {"a", "b", "c"})
        ASSERT_TRUE(store->chargeFrames(client, 300'000, kPerMinute, kStart).taken);
    EXPECT_EQ(accountsKept(), 3);
    // 30 s later the accounts are full again; the next charge forgets them.
    ASSERT_TRUE(store->chargeFrames("d", 1, kPerMinute, kStart + 30).taken);
    EXPECT_EQ(accountsKept(), 1);
    store->forgetAddressesBefore(kStart + 31);
    EXPECT_EQ(accountsKept(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, FrameChargeTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
