// What re-plays may cost. A re-play takes up to half a second of CPU, so they get a budget of
// their own: at most `concurrent` run at once (the rest wait a short, bounded time for a turn,
// and only `maxWaiting` of them, so that re-plays never hold the workers that answer pages),
// and each client pays for its re-plays in frames per minute, charged from the replay's header
// before the re-play and refused at once when over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace ranking {

struct ReplayBudgetLimits {
    std::size_t concurrent = 2;
    std::size_t maxWaiting = 4;
    std::chrono::milliseconds wait{2000};
    // Per client address group; 0: no charge. At least one longest replay's frames.
    std::uint64_t framesPerMinute = 2'000'000;
};

class ReplayBudget {
public:
    using Clock = std::chrono::steady_clock;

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

    // Charges `frames` to `client` at `now`, then waits for a turn. A turn, or why not (then
    // a refused charge costs nothing, and a charge that found no turn is given back).
    struct Entry {
        std::optional<Turn> turn;
        Refusal refusal;
    };
    Entry enter(const std::string& client, std::uint64_t frames, Clock::time_point now);

    std::size_t running() const;

private:
    struct Account {
        double frames = 0;  // left to spend
        Clock::time_point at;
    };
    void leave();
    Account& refilled(const std::string& client, Clock::time_point now);

    ReplayBudgetLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable turnFree_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::map<std::string, Account> accounts_;
};

}  // namespace ranking
