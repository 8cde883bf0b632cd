// What the store and the request handler do when the database fails part-way: a dropped
// connection is met once more on a fresh one when nothing was committed, a commit of unknown
// outcome is not repeated, and a record that was stored is answered as stored even when the
// ranking cannot be read after it. The faults are injected into a real SQLite connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "request_handler.h"
#include "score_file.h"
#include "sqlite_connection.h"
#include "temp_dir.h"

namespace {

// An SQLite connection whose statements containing `sqlPart` fail the next `failures` times,
// as a dropped connection (ConnectionLost) or as any other failure.
class FaultyConnection : public ranking::SqlConnection {
public:
    struct Fault {
        std::string sqlPart;
        int failures = 0;
        bool lost = true;
    };

    FaultyConnection(const std::string& path, std::vector<Fault>& faults, int& inserts)
        : real_(path), faults_(faults), inserts_(inserts) {}

    std::vector<ranking::SqlRow> query(const std::string& sql,
                                       const std::vector<ranking::SqlValue>& parameters) override {
        strike(sql);
        if (sql.rfind("INSERT INTO entries", 0) == 0) ++inserts_;
        return real_.query(sql, parameters);
    }
    void beginWrite() override { real_.beginWrite(); }
    void commit() override {
        strike("COMMIT");
        real_.commit();
    }
    void rollback() override { real_.rollback(); }
    void lockKey(const std::string& key) override { real_.lockKey(key); }
    std::string autoIdColumn() const override { return real_.autoIdColumn(); }

private:
    void strike(const std::string& sql) {
        for (Fault& fault : faults_) {
            if (fault.failures == 0 || sql.find(fault.sqlPart) == std::string::npos) continue;
            --fault.failures;
            if (fault.lost) throw ranking::ConnectionLost("injected: connection dropped");
            throw ranking::StoreError("injected: statement failed");
        }
    }

    ranking::SqliteConnection real_;
    std::vector<Fault>& faults_;
    int& inserts_;
};

class StoreFaultsTest : public testing::Test {
protected:
    TempDir dir;
    std::vector<FaultyConnection::Fault> faults;
    int inserts = 0;
    ranking::RankingStore store{
        std::make_unique<FaultyConnection>(dir.file("faults.sqlite"), faults, inserts)};

    static ranking::RankingEntry entry(const std::string& name) {
        ranking::RankingEntry e;
        e.name = name;
        e.scoreLow = 10;
        e.createdAt = 100;
        e.clientAddress = "10.0.0.1";
        return e;
    }
};

TEST_F(StoreFaultsTest, ADroppedConnectionIsMetOnceMoreWhenNothingWasCommitted) {
    faults = {{"FROM best_entries", 1, true}};
    EXPECT_TRUE(store.topEntries(10).empty());  // answered by the second try
    faults = {{"FROM best_entries", 2, true}};
    EXPECT_THROW(store.topEntries(10), ranking::ConnectionLost);  // only once more

    faults = {{"INSERT INTO best_entries", 1, true}};  // after the entry's own insert
    EXPECT_TRUE(store.add(entry("retried"), {0, 60}).stored);
    EXPECT_EQ(inserts, 2);  // the first try was rolled back
    EXPECT_EQ(store.entriesForName("retried", 10).size(), 1u);

    faults = {{"INSERT INTO best_entries", 1, false}};  // any other failure: not repeated
    EXPECT_THROW(store.add(entry("failed"), {0, 60}), ranking::StoreError);
    EXPECT_TRUE(store.entriesForName("failed", 10).empty());
}

TEST_F(StoreFaultsTest, ACommitOfUnknownOutcomeIsNotRepeated) {
    faults = {{"COMMIT", 1, true}};
    inserts = 0;
    try {
        store.add(entry("unknown"), {0, 60});
        ADD_FAILURE() << "the commit's failure was not reported";
    } catch (const ranking::ConnectionLost&) {
        ADD_FAILURE() << "reported as safe to repeat";
    } catch (const ranking::StoreError&) {
    }
    EXPECT_EQ(inserts, 1);
}

TEST_F(StoreFaultsTest, ARecordStoredBeforeTheRankingFailsIsAnsweredAsStored) {
    ranking::HandlerSettings settings;
    settings.rateLimit.maxRecords = 0;
    ranking::HttpRequest request;
    request.method = "GET";
    request.path = settings.scriptPath;
    request.now = 100;
    request.clientAddress = "10.0.0.1";
    const std::string check = std::to_string(scorefile::checkValue({500, 0, 7}));
    struct Case {
        std::string format;
        std::string body;  // what the answer says
    };
    const Case cases[] = {
        {"", "Your record was stored."},
        {"&format=json", "{\"entries\":[],\"added\":"},
    };
    for (const Case& c : cases) {
        const std::string name = "stored" + std::to_string(&c - cases);
        request.query = "v2=" + name + "&v1=500&v3=7&v4=" + check + "&v5=c" + c.format;
        faults = {{"FROM (SELECT * FROM best_entries", 1, false}};
        const ranking::HttpResponse response = ranking::handleRequest(request, store, settings);
        EXPECT_EQ(response.status, 200) << c.format;
        EXPECT_NE(response.body.find(c.body), std::string::npos) << response.body;
        EXPECT_EQ(store.entriesForName(name, 10).size(), 1u);
    }
    // Only the ranking failed: once it can be read, each record is in it once.
    const std::vector<ranking::RankingEntry> top = store.topEntries(10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_NE(top[0].name, top[1].name);

    // Without a stored record, the same failure is an answer of "not available".
    request.query = "";
    faults = {{"FROM (SELECT * FROM best_entries", 1, false}};
    EXPECT_EQ(ranking::handleRequest(request, store, settings).status, 503);
}

}  // namespace
