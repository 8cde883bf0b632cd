// A TCP connection to a test's server on loopback that sends exactly the bytes it is given,
// as an attacker's or a slow client's would, and reads answers with generous upper bounds
// (they only catch a hang).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

class RawConnection {
public:
    // From `source`, a loopback address such as "127.0.0.7" (nullptr: the system's choice).
    explicit RawConnection(int port, const char* source = nullptr)
        : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (source) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            if (fd_ < 0 || ::inet_pton(AF_INET, source, &local.sin_addr) != 1 ||
                ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                throw std::runtime_error(std::string("cannot bind to ") + source);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the server has closed or reset the connection.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Tells the server nothing more will be sent (the connection stays open for reading).
    void finishSending() { ::shutdown(fd_, SHUT_WR); }

    // One whole answer (head and as many body bytes as its Content-Length says), or what
    // arrived before the server closed or `limit` passed.
    std::string readResponse(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t headEnd = pending_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t total = headEnd + 4 + contentLength(pending_.substr(0, headEnd));
                if (pending_.size() >= total) {
                    std::string response = pending_.substr(0, total);
                    pending_.erase(0, total);
                    return response;
                }
            }
            if (!receive(deadline)) return std::exchange(pending_, {});
        }
    }

    // The head of the next answer (through its blank line), reading no more of its body than
    // arrives with it; empty if no whole head came within `limit`.
    std::string readHead(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t headEnd = pending_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = pending_.substr(0, headEnd + 4);
                pending_.erase(0, headEnd + 4);
                return head;
            }
            if (!receive(deadline)) return "";
        }
    }

    // True once the server has closed the connection (end of stream or reset), discarding
    // whatever else it sends; false if it is still open after `limit`.
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (receive(deadline)) pending_.clear();
        return ended_;
    }

private:
    static std::size_t contentLength(const std::string& head) {
        const std::size_t at = head.find("\r\nContent-Length: ");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 18));
    }

    // Appends what arrives; false at the end of the stream or when the deadline passed.
    bool receive(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        pending_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int fd_;
    std::string pending_;
    bool ended_ = false;
};

// The status of an answer's status line, or 0.
inline int statusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
}
