// Opening stores and lending them to request threads.
#include "store_pool.h"

#include "postgres_connection.h"
#include "sqlite_connection.h"

namespace ranking {

std::unique_ptr<RankingStore> openStore(const StoreLocation& location) {
    if (!location.postgresConninfo.empty())
        return std::make_unique<RankingStore>(std::make_unique<PostgresConnection>(
            location.postgresConninfo, location.postgresTimeouts));
    return std::make_unique<RankingStore>(std::make_unique<SqliteConnection>(location.sqlitePath));
}

// A size of 0 is raised to 1 because the constructor itself opens one store. opened_ counts idle
// and lent stores together.
StorePool::StorePool(StoreLocation location, std::size_t size)
    : location_(std::move(location)), size_(size > 0 ? size : 1) {
    idle_.push_back(openStore(location_));
    opened_ = 1;
}

StorePool::Lease StorePool::borrow() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || opened_ < size_; });
    if (!idle_.empty()) {
        std::unique_ptr<RankingStore> store = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(store));
    }
    // The place is counted before the lock is released, so two threads cannot both take the last
    // one. Opening then runs unlocked, and other threads can borrow and give back meanwhile.
    ++opened_;
    lock.unlock();
    try {
        return Lease(*this, openStore(location_));
    } catch (...) {
        // The place is freed again and one waiting thread woken, since it may now open a store
        // itself.
        std::lock_guard relock(mutex_);
        --opened_;
        returned_.notify_one();
        throw;
    }
}

void StorePool::giveBack(std::unique_ptr<RankingStore> store) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(store));
    returned_.notify_one();
}

}  // namespace ranking
