// Connections per visitor: no one address group (an IPv4 address, an IPv6 /64) may hold more
// than its share of the server's connections, and the last few connections are kept for
// groups that hold none, so that one visitor filling the server still leaves a way in for
// the next. The server's whole limit stays the HTTP server's own.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace ranking {

struct ConnectionQuotaLimits {
    std::size_t maxConnections = 512;  // the server's whole limit
    std::size_t perGroup = 0;          // 0: no limit per group
    std::size_t keptFree = 0;          // of maxConnections, only for groups that hold none
};

class ConnectionQuota {
public:
    // A connection's place in the quota, given back when the ticket ends.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(ConnectionQuota* quota, std::string group)
            : quota_(quota), group_(std::move(group)) {}
        Ticket(Ticket&& other) noexcept
            : quota_(std::exchange(other.quota_, nullptr)), group_(std::move(other.group_)) {}
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();
        explicit operator bool() const { return quota_ != nullptr; }

    private:
        ConnectionQuota* quota_ = nullptr;
        std::string group_;
    };

    explicit ConnectionQuota(ConnectionQuotaLimits limits) : limits_(limits) {}

    // A ticket for one more connection of `group`, or an empty one when the group is at its
    // share, or holds some while only the kept-free connections are left. A group `shared` by
    // many visitors (a trusted proxy) has no share of its own.
    Ticket take(const std::string& group, bool shared = false);

    std::size_t held(const std::string& group) const;

private:
    void give(const std::string& group);

    ConnectionQuotaLimits limits_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> held_;
    std::size_t total_ = 0;
};

}  // namespace ranking
