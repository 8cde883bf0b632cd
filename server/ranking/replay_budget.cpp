// Turns of the re-play budget, and the charge taken from the store before a turn.
#include "replay_budget.h"

namespace ranking {

// Admits a re-play in two steps: the client's frames are charged in the store, then a place is
// taken under the mutex, at once or after a bounded wait. The place lives in a movable Turn whose
// destructor frees it and wakes one waiter, so the budget must outlive its turns.
ReplayBudget::Turn::~Turn() {
    if (budget_) budget_->leave();
}

ReplayBudget::Entry ReplayBudget::enter(RankingStore& store, const std::string& client,
                                        std::uint64_t frames, std::int64_t now) {
    const FrameCharge charge = store.chargeFrames(client, frames, limits_.framesPerMinute, now);
    if (!charge.taken) {
        return {std::nullopt,
                {429, charge.retryAfterSeconds,
                 "Too many replays from your address; please wait " +
                     std::to_string(charge.retryAfterSeconds) + " s."}};
    }
    // The charge comes first, so a client over its limit never occupies a waiting place; the price
    // is that it must be returned here when no turn comes.
    if (!takeTurn()) {
        store.giveBackFrames(client, charge);
        return {std::nullopt, {503, 2, "The server is busy re-playing; please try again."}};
    }
    return {Turn(this), {}};
}

bool ReplayBudget::takeTurn() {
    std::unique_lock lock(mutex_);
    // With the default limits, two re-plays run, four more wait up to two seconds, and a seventh
    // is refused at once.
    if (running_ >= limits_.concurrent) {
        if (waiting_ >= limits_.maxWaiting) return false;
        ++waiting_;
        // The condition is tested again after each wake-up, since a newcomer may have taken the
        // freed place before the waiter got the lock.
        const bool turned = turnFree_.wait_for(lock, limits_.wait,
                                               [this] { return running_ < limits_.concurrent; });
        --waiting_;
        if (!turned) return false;
    }
    ++running_;
    return true;
}

std::size_t ReplayBudget::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void ReplayBudget::leave() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    turnFree_.notify_one();
}

}  // namespace ranking
