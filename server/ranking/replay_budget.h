// What re-plays may cost. A re-play takes up to half a second of CPU, so they get a budget of
// their own: at most `concurrent` run at once on this server (the rest wait a short, bounded
// time for a turn, and only `maxWaiting` of them, so that re-plays never hold the workers
// that answer pages), and each client pays for its re-plays in frames per minute, charged
// from the replay's header before the re-play and refused at once when over. The frames are
// charged in the store, so every server on one database charges the same accounts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "ranking_store.h"

namespace ranking {

struct ReplayBudgetLimits {
    std::size_t concurrent = 2;
    std::size_t maxWaiting = 4;
    std::chrono::milliseconds wait{2000};
    // Per client address group, across every server on the database; 0: no charge. At least
    // one longest replay's frames.
    std::uint64_t framesPerMinute = 2'000'000;
};

class ReplayBudget {
public:
    // A running re-play's place, given back when it ends.
    class Turn {
    public:
        explicit Turn(ReplayBudget* budget) : budget_(budget) {}
        Turn(Turn&& other) noexcept : budget_(std::exchange(other.budget_, nullptr)) {}
        Turn& operator=(Turn&& other) noexcept {
            if (this != &other) {
                if (budget_) budget_->leave();
                budget_ = std::exchange(other.budget_, nullptr);
            }
            return *this;
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        ReplayBudget* budget_;
    };

    struct Refusal {
        int status = 503;  // 429: the client's frames are spent; 503: no turn came
        std::int64_t retryAfterSeconds = 1;
        std::string text;
    };

    explicit ReplayBudget(ReplayBudgetLimits limits) : limits_(limits) {}

    // Charges `frames` to `client` in `store` at `now` (seconds since 1970), then waits for a
    // turn. A turn, or why not (then a refused charge costs nothing, and a charge that found
    // no turn is given back). Throws StoreError when the store cannot charge.
    struct Entry {
        std::optional<Turn> turn;
        Refusal refusal;
    };
    Entry enter(RankingStore& store, const std::string& client, std::uint64_t frames,
                std::int64_t now);

    std::size_t running() const;

private:
    void leave();
    // A turn, waiting for one as the limits allow: false when none came.
    bool takeTurn();

    ReplayBudgetLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable turnFree_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace ranking
