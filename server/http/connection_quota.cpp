// Counting connections by group.
#include "connection_quota.h"

namespace ranking {

// Counts open connections per group and in total, both under one mutex. take() adds to the counts
// and returns a ticket; destroying or overwriting that ticket calls give(), which subtracts again.
// The quota must therefore outlive its tickets, and a refused or moved-from ticket gives nothing
// back.
ConnectionQuota::Ticket& ConnectionQuota::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        if (quota_) quota_->give(group_);
        quota_ = std::exchange(other.quota_, nullptr);
        group_ = std::move(other.group_);
    }
    return *this;
}

ConnectionQuota::Ticket::~Ticket() {
    if (quota_) quota_->give(group_);
}

ConnectionQuota::Ticket ConnectionQuota::take(const std::string& group, bool shared) {
    std::lock_guard lock(mutex_);
    const std::size_t holds = held_.count(group) ? held_[group] : 0;
    if (!shared && limits_.perGroup > 0 && holds >= limits_.perGroup) return {};
    const std::size_t open =
        limits_.maxConnections > limits_.keptFree ? limits_.maxConnections - limits_.keptFree : 0;
    // With 512 connections and 8 kept free, a group already holding one is refused once 504 are
    // open, even if shared.
    if (holds > 0 && total_ >= open) return {};
    ++held_[group];
    ++total_;
    return Ticket(this, group);
}

std::size_t ConnectionQuota::held(const std::string& group) const {
    std::lock_guard lock(mutex_);
    const auto found = held_.find(group);
    return found == held_.end() ? 0 : found->second;
}

void ConnectionQuota::give(const std::string& group) {
    std::lock_guard lock(mutex_);
    const auto found = held_.find(group);
    if (found == held_.end()) return;
    if (--found->second == 0) held_.erase(found);
    --total_;
}

}  // namespace ranking
