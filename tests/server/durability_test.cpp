// A server killed without warning in the middle of a stream of submissions has lost none of
// the records it answered with 200.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ranking_address.h"
#include "ranking_services.h"

namespace {

// Two threads send records under distinct names and note each name only after its 200 answer,
// until about forty are noted and the server process is killed. The test then opens the database
// directly, looks up each noted name, and lastly restarts the server to ask for one of them. Each
// address is built with an empty comment, whose two trailing raw bytes are swapped for their
// percent-escaped form.
std::string submission(const std::string& name) {
    scorefile::VerifiedScore score;
    score.record = {12345, 0, 6};
    score.check = scorefile::checkValue(score.record);
    const std::string address = buildRankingAddress("/ranking/mof_ranking.cgi", name, "", score);
    return address.substr(0, address.size() - 2) + "%81%40";  // the comment's two bytes, escaped
}

class DurabilityTest : public testing::TestWithParam<Backend> {};

TEST_P(DurabilityTest, EveryRecordAnsweredWith200SurvivesKillNine) {
    FreshDatabase database(GetParam());
    RankingService service(FrontDoor::Embedded, database.location(), 0,
                           database.dir().path().string());

    std::mutex mutex;
    std::vector<std::string> confirmed;
    std::atomic<bool> stop{false};
    auto sender = [&](const std::string& prefix) {
        auto client = service.client();
        for (int i = 0; !stop; ++i) {
            // The prefix keeps the two threads' names apart (a0, a1 and b0, b1), so a stored name
            // should match exactly one entry.
            const std::string name = prefix + std::to_string(i);
            const httplib::Result answer = client->Get(submission(name).c_str());
            if (!answer) return;  // the server is gone
            if (answer->status == 200) {
                std::lock_guard lock(mutex);
                confirmed.push_back(name);
            }
        }
    };
    std::thread first(sender, "a");
    std::thread second(sender, "b");
    const bool enough = pollUntil(
        [&] {
            std::lock_guard lock(mutex);
            return confirmed.size() >= 40;
        },
        std::chrono::seconds(60));
    service.process().kill(SIGKILL);
    // Set after the kill, so requests are still in flight when the server dies; it also ends a
    // sender whose last request did get an answer.
    stop = true;
    first.join();
    second.join();
    // Checked only after both joins, because returning early with a joinable std::thread would
    // terminate the program.
    ASSERT_TRUE(enough) << service.log();

    // The database opens again after the crash, and holds every confirmed record.
    std::unique_ptr<ranking::RankingStore> store = ranking::openStore(database.location());
    // The senders have ended, so the list is read without the mutex. A limit of 10 rather than 1
    // lets a record stored twice show up.
    for (const std::string& name : confirmed)
        EXPECT_EQ(store->entriesForName(name, 10).size(), 1u) << name;

    service.restartEmbedded(database.location(), 0);
    const auto page = service.client()->Get(
        ("/ranking/mof_ranking.cgi?format=json&name=" + confirmed.back()).c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("\"name\":\"" + confirmed.back() + "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, DurabilityTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
