// Ranking stores for the embedded server's worker threads: each request borrows one store
// (one database connection) for its whole duration and gives it back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "postgres_connection.h"
#include "ranking_store.h"

namespace ranking {

// Where the records are kept: an SQLite file, or a PostgreSQL database when a connection
// string is given.
struct StoreLocation {
    std::string sqlitePath;
    std::string postgresConninfo;
    PostgresTimeouts postgresTimeouts{};
};

// Opens a store there, creating or updating its schema. Throws StoreError.
std::unique_ptr<RankingStore> openStore(const StoreLocation& location);

class StorePool {
public:
    // Opens one store at once (so a wrong location shows at start) and more on demand, up
    // to `size`.
    StorePool(StoreLocation location, std::size_t size);

    class Lease {
    public:
        Lease(StorePool& pool, std::unique_ptr<RankingStore> store)
            : pool_(pool), store_(std::move(store)) {}
        ~Lease() { pool_.giveBack(std::move(store_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RankingStore& store() { return *store_; }

    private:
        StorePool& pool_;
        std::unique_ptr<RankingStore> store_;
    };

    // Waits while all stores are lent out. Throws StoreError when a new one cannot be opened.
    Lease borrow();

private:
    void giveBack(std::unique_ptr<RankingStore> store);

    StoreLocation location_;
    std::size_t size_;
    std::size_t opened_ = 0;
    std::vector<std::unique_ptr<RankingStore>> idle_;
    std::mutex mutex_;
    std::condition_variable returned_;
};

}  // namespace ranking
