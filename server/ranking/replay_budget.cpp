// Turns and frame accounts of the re-play budget.
#include "replay_budget.h"

#include <algorithm>
#include <cmath>

#include "replay_file.h"

namespace ranking {

namespace {

constexpr std::size_t kStatedFramesOffset = 16;
// Accounts that are full again are forgotten once there are this many.
constexpr std::size_t kAccountsBeforeSweep = 4096;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The frames one game's header states, 0 when it is no game's header or states too many.
std::uint64_t statedGameFrames(std::string_view game) {
    if (game.size() < kStatedFramesOffset + 4 || game.substr(0, 4) != "GRPL") return 0;
    const std::uint64_t frames = littleEndian(game, kStatedFramesOffset, 4);
    return frames <= scorefile::kMaxReplayFrames ? frames : 0;
}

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

std::uint64_t statedReplayFrames(std::string_view replayFile) {
    if (replayFile.size() < 8 || replayFile.substr(0, 4) != "GRPL") return 0;
    if (littleEndian(replayFile, 4, 2) != scorefile::kReplaySetFormatVersion)
        return statedGameFrames(replayFile);
    // Two games, each behind its length: the re-play costs both.
    std::uint64_t frames = 0;
    std::size_t at = 8;
    for (int game = 0; game < 2; ++game) {
        if (replayFile.size() < at + 4) return 0;
        const std::uint64_t length = littleEndian(replayFile, at, 4);
        if (length > replayFile.size() - at - 4) return 0;
        const std::uint64_t stated = statedGameFrames(replayFile.substr(at + 4, length));
        if (stated == 0) return 0;
        frames += stated;
        at += 4 + static_cast<std::size_t>(length);
    }
    return frames;
}

}  // namespace ranking
