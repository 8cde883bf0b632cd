// Turns and frame accounts of the re-play budget.
#include "replay_budget.h"

#include <algorithm>
#include <cmath>

namespace ranking {

namespace {

// Accounts that are full again are forgotten once there are this many.
constexpr std::size_t kAccountsBeforeSweep = 4096;

}  // namespace

ReplayBudget::Turn::~Turn() {
    if (budget_) budget_->leave();
}

ReplayBudget::Account& ReplayBudget::refilled(const std::string& client, Clock::time_point now) {
    const double capacity = static_cast<double>(limits_.framesPerMinute);
    const double perSecond = capacity / 60.0;
    if (accounts_.size() >= kAccountsBeforeSweep && !accounts_.count(client)) {
        std::erase_if(accounts_, [&](const auto& item) {
            const double seconds = std::chrono::duration<double>(now - item.second.at).count();
            return item.second.frames + seconds * perSecond >= capacity;
        });
    }
    const auto [found, added] = accounts_.try_emplace(client, Account{capacity, now});
    Account& account = found->second;
    if (!added && now > account.at) {
        const double seconds = std::chrono::duration<double>(now - account.at).count();
        account.frames = std::min(capacity, account.frames + seconds * perSecond);
        account.at = now;
    }
    return account;
}

ReplayBudget::Entry ReplayBudget::enter(const std::string& client, std::uint64_t frames,
                                        Clock::time_point now) {
    std::unique_lock lock(mutex_);
    Account* account = nullptr;
    double charge = 0;
    if (limits_.framesPerMinute > 0) {
        account = &refilled(client, now);
        // A replay longer than a minute's frames costs the whole minute, no more.
        charge =
            std::min(static_cast<double>(frames), static_cast<double>(limits_.framesPerMinute));
        if (charge > account->frames) {
            const double perSecond = static_cast<double>(limits_.framesPerMinute) / 60.0;
            const auto seconds =
                static_cast<std::int64_t>(std::ceil((charge - account->frames) / perSecond));
            return {std::nullopt,
                    {429, std::max<std::int64_t>(1, seconds),
                     "Too many replays from your address; please wait " +
                         std::to_string(std::max<std::int64_t>(1, seconds)) + " s."}};
        }
        account->frames -= charge;
    }
    auto giveBack = [&] {
        // The account may have been swept meanwhile: look it up again.
        if (charge > 0) {
            const auto found = accounts_.find(client);
            if (found != accounts_.end())
                found->second.frames = std::min(static_cast<double>(limits_.framesPerMinute),
                                                found->second.frames + charge);
        }
    };
    if (running_ >= limits_.concurrent) {
        if (waiting_ >= limits_.maxWaiting) {
            giveBack();
            return {std::nullopt, {503, 2, "The server is busy re-playing; please try again."}};
        }
        ++waiting_;
        const bool turned = turnFree_.wait_for(lock, limits_.wait,
                                               [this] { return running_ < limits_.concurrent; });
        --waiting_;
        if (!turned) {
            giveBack();
            return {std::nullopt, {503, 2, "The server is busy re-playing; please try again."}};
        }
    }
    ++running_;
    return {Turn(this), {}};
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
