// The HTTP server's event loop and workers (Linux: epoll, eventfd). Connections live in the
// loop thread's map while a request is being read; a complete request leaves the map with
// its connection for a worker, which answers it and gives the connection back to be watched
// for the next request, or closes it.
#include "http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "http_status.h"

namespace ranking {

namespace {

using Clock = std::chrono::steady_clock;

// After a refusal the server stops writing and reads what the client still sends for a
// moment, so that unread bytes do not turn the close into a reset that loses the answer.
constexpr std::chrono::milliseconds kLingerTime{2000};
constexpr std::size_t kLingerBytes = 1 << 20;
// How often the loop looks for connections past their deadline.
constexpr std::chrono::milliseconds kDeadlineScan{100};

// The Date field's text, made once a second per thread.
const std::string& httpDate() {
    thread_local std::time_t madeFor = -1;
    thread_local std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != madeFor) {
        std::tm utc{};
        gmtime_r(&now, &utc);
        char buffer[64];
        text.assign(buffer,
                    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc));
        madeFor = now;
    }
    return text;
}

// The status line and header fields; the body is sent from where it is.
std::string serializeHead(const OutgoingResponse& response, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      std::string(reasonPhrase(response.status)) + "\r\n";
    for (const auto& [name, value] : response.fields) out += name + ": " + value + "\r\n";
    // A 304 has no body, and a length there would describe the body it stands for.
    if (response.status != 304)
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Date: " + httpDate() + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

// A whole small answer in one string, for refusals sent once and forgotten.
std::string serialize(const OutgoingResponse& response) {
    std::string out = serializeHead(response, false);
    out += response.body.view();
    return out;
}

std::string peerAddress(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                  sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

constexpr std::size_t kSendFailed = static_cast<std::size_t>(-1);

// Sends what a non-blocking socket takes now of `head` then `body`, from byte `from` of the
// two together: the bytes sent, or kSendFailed.
std::size_t sendSome(int fd, std::string_view head, std::string_view body, std::size_t from) {
    const std::size_t total = head.size() + body.size();
    std::size_t sent = 0;
    while (from + sent < total) {
        const std::size_t at = from + sent;
        iovec parts[2];
        int count = 0;
        if (at < head.size())
            parts[count++] = {const_cast<char*>(head.data()) + at, head.size() - at};
        const std::size_t bodyAt = at < head.size() ? 0 : at - head.size();
        if (bodyAt < body.size())
            parts[count++] = {const_cast<char*>(body.data()) + bodyAt, body.size() - bodyAt};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<std::size_t>(count);
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return kSendFailed;
    }
    return sent;
}

void wakeUp(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(eventFd, &one, sizeof one);
}

}  // namespace

struct HttpServer::Connection {
    enum class Phase {
        Waiting,  // between requests: nothing of the next one has arrived
        Head,
        Body,
        Closing,  // refused: the answer is sent, what the client still sends is discarded
        Sending,  // the rest of an answer the client did not take at once, sent by the loop
    };

    int fd = -1;
    std::string address;
    ConnectionQuota::Ticket ticket;
    std::string received;
    Phase phase = Phase::Waiting;
    Clock::time_point deadline;
    std::size_t served = 0;
    std::size_t discarded = 0;
    bool peerClosed = false;  // the client finished sending: answer what it sent, then close
    HeadParse parsed;
    std::size_t bodyBytes = 0;
    IncomingRequest request;
    bool keepAlive = false;
    // An answer the client has not taken yet: its head, its body, and how much of the two
    // is sent.
    std::string outgoingHead;
    ResponseBody outgoingBody;
    std::size_t outgoingSent = 0;
};

HttpServer::HttpServer(HttpServerLimits limits, Handler handler, BodyLimit bodyLimit)
    : limits_(limits),
      handler_(std::move(handler)),
      bodyLimit_(std::move(bodyLimit)),
      quota_({limits.maxConnections, limits.maxConnectionsPerAddress, limits.keptFreeConnections}) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

HttpServer::~HttpServer() {
    for (auto& [fd, connection] : connections_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
    ::close(wake_);
    ::close(epoll_);
}

int HttpServer::listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0)
            listener_ = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    if (listener_ < 0) return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    return bound.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
}

std::size_t HttpServer::openConnections() const {
    std::lock_guard lock(mutex_);
    return connections_.size() + busy_;
}

void HttpServer::run() {
    for (std::size_t i = 0; i < limits_.threads; ++i) workers_.emplace_back([this] { work(); });
    auto nextScan = Clock::now() + kDeadlineScan;
    bool listening = true;
    epoll_event events[64];
    for (;;) {
        if (stopping_ && listening) {
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
            listening = false;
            // Requests not yet complete are not answered; those with a worker are.
            for (;;) {
                int fd = -1;
                {
                    std::lock_guard lock(mutex_);
                    if (connections_.empty()) break;
                    fd = connections_.begin()->first;
                }
                close(fd);
            }
        }
        if (stopping_) {
            std::lock_guard lock(mutex_);
            if (busy_ == 0) break;
        }
        const int count = ::epoll_wait(epoll_, events, 64, static_cast<int>(kDeadlineScan.count()));
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_)
                accept();
            else if (fd == wake_)
                takeBackReturned();
            else if (Connection* connection = find(fd))
                connection->phase == Connection::Phase::Sending ? writeTo(*connection)
                                                                : readFrom(*connection);
        }
        if (Clock::now() >= nextScan) {
            if (acceptPaused_ && !stopping_) {
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.fd = listener_;
                ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
                acceptPaused_ = false;
            }
            enforceDeadlines();
            nextScan = Clock::now() + kDeadlineScan;
        }
    }
    {
        std::lock_guard lock(mutex_);
        workersDone_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void HttpServer::stop() {
    stopping_ = true;
    wakeUp(wake_);
}

void HttpServer::accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            // Out of descriptors: the waiting connection would wake the loop at once, again
            // and again. Stop listening until the next deadline scan.
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
            acceptPaused_ = true;
        }
        if (fd < 0) return;
        const std::string address = peerAddress(peer);
        ConnectionQuota::Ticket ticket;
        if (openConnections() < limits_.maxConnections)
            ticket = quota_.take(addressGroup(address), isInAny(limits_.trustedProxies, address));
        if (!ticket) {
            OutgoingResponse busy;
            busy.status = 503;
            busy.fields = {{"Content-Type", "text/plain; charset=utf-8"}, {"Retry-After", "5"}};
            busy.body = "The server is busy; please try again in a moment.\n";
            const std::string bytes = serialize(busy);
            [[maybe_unused]] const ssize_t ignored =
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            continue;
        }
        // Headers and body may go out in separate writes; without this an answer can wait
        // for the client's delayed acknowledgement (about 40 ms).
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->address = address;
        connection->ticket = std::move(ticket);
        connection->deadline = Clock::now() + limits_.idleLimit;
        {
            std::lock_guard lock(mutex_);
            connections_.emplace(fd, std::move(connection));
        }
        watch(fd, false);
    }
}

// Connections are watched for one event at a time (one-shot): the loop re-arms one it keeps
// reading, and a worker re-arms one it has answered, without a trip through the loop.
void HttpServer::watch(int fd, bool added) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = fd;
    ::epoll_ctl(epoll_, added ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
}

void HttpServer::readFrom(Connection& connection) {
    // Reads no further than the current request needs (the head's limit, or the head and
    // its body); the rest waits in the socket until this request is done.
    const std::size_t wanted = connection.phase == Connection::Phase::Body
                                   ? connection.parsed.headBytes + connection.bodyBytes
                                   : limits_.maxHeadBytes + 1;
    char chunk[16384];
    for (;;) {
        const bool discarding = connection.phase == Connection::Phase::Closing;
        if (!discarding && connection.received.size() >= wanted) break;
        const std::size_t room =
            discarding ? sizeof chunk : std::min(sizeof chunk, wanted - connection.received.size());
        const ssize_t n = ::recv(connection.fd, chunk, room, 0);
        if (n > 0) {
            // A short read emptied the socket: no need for another call to hear so.
            const bool drained = static_cast<std::size_t>(n) < room;
            if (!discarding) {
                connection.received.append(chunk, static_cast<std::size_t>(n));
                if (drained) break;
                continue;
            }
            connection.discarded += static_cast<std::size_t>(n);
            if (connection.discarded <= kLingerBytes) {
                if (drained) break;
                continue;
            }
        } else if (n == 0 && !discarding && !connection.received.empty()) {
            connection.peerClosed = true;
            break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        close(connection.fd);  // end of stream, error, or too much sent after a refusal
        return;
    }
    const int fd = connection.fd;
    const bool peerClosed = connection.peerClosed;
    ConnectionPtr* slot = nullptr;
    {
        std::lock_guard lock(mutex_);
        slot = &connections_.at(fd);
    }
    advance(*slot);
    if (find(fd)) {
        // A request cut short by the end of its stream can never complete.
        if (peerClosed)
            close(fd);
        else
            watch(fd, true);
    }
}

HttpServer::Connection* HttpServer::find(int fd) {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(fd);
    return found == connections_.end() ? nullptr : found->second.get();
}

void HttpServer::advance(ConnectionPtr& slot) {
    Connection& connection = *slot;
    if (connection.phase == Connection::Phase::Closing || connection.received.empty()) return;
    if (connection.phase == Connection::Phase::Waiting) {
        connection.phase = Connection::Phase::Head;
        connection.deadline = Clock::now() + limits_.requestDeadline;
    }
    if (connection.phase == Connection::Phase::Head) {
        connection.parsed = parseRequestHead(connection.received, limits_.maxHeadBytes);
        switch (connection.parsed.state) {
            case HeadState::Incomplete: return;
            case HeadState::TooLarge:
                return refuse(connection, 431,
                              "The request line and header fields are longer than " +
                                  std::to_string(limits_.maxHeadBytes) + " bytes.");
            case HeadState::Malformed:
                return refuse(connection, 400, "The request is not valid HTTP/1.1.");
            case HeadState::Complete: break;
        }
        const BodyDecision body =
            decideBody(connection.parsed.head, bodyLimit_(connection.parsed.head));
        if (body.refusalStatus != 0)
            return refuse(connection, body.refusalStatus, body.refusalText);
        connection.bodyBytes = body.bodyBytes;
        connection.phase = Connection::Phase::Body;
        if (body.expectsContinue &&
            connection.received.size() < connection.parsed.headBytes + connection.bodyBytes) {
            constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const ssize_t ignored = ::send(
                connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    const std::size_t total = connection.parsed.headBytes + connection.bodyBytes;
    if (connection.received.size() < total) return;
    connection.request.head = std::move(connection.parsed.head);
    connection.request.body =
        connection.received.substr(connection.parsed.headBytes, connection.bodyBytes);
    connection.request.clientAddress = connection.address;
    connection.received.erase(0, total);
    ++connection.served;
    connection.keepAlive = wantsKeepAlive(connection.request.head) && !connection.peerClosed &&
                           connection.served < limits_.maxRequestsPerConnection;
    ConnectionPtr taken = std::move(slot);
    {
        std::lock_guard lock(mutex_);
        connections_.erase(taken->fd);
    }
    dispatch(std::move(taken));
}

void HttpServer::refuse(Connection& connection, int status, const std::string& text) {
    OutgoingResponse response;
    response.status = status;
    response.fields = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.body = text + "\n";
    const std::string bytes = serialize(response);
    [[maybe_unused]] const ssize_t ignored =
        ::send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(connection.fd, SHUT_WR);
    connection.phase = Connection::Phase::Closing;
    connection.received.clear();
    connection.received.shrink_to_fit();
    connection.deadline = Clock::now() + kLingerTime;
}

void HttpServer::dispatch(ConnectionPtr connection) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(connection));
        ++busy_;
    }
    workReady_.notify_one();
}

void HttpServer::takeBackReturned() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(wake_, &count, sizeof count);
    std::vector<ConnectionPtr> back;
    {
        std::lock_guard lock(mutex_);
        back.swap(returned_);
    }
    for (ConnectionPtr& connection : back) {
        const int fd = connection->fd;
        if (connection->phase == Connection::Phase::Sending) {
            // The loop sends the rest as the client reads, by the request deadline.
            connection->deadline = Clock::now() + limits_.requestDeadline;
            {
                std::lock_guard lock(mutex_);
                --busy_;
                connections_.emplace(fd, std::move(connection));
            }
            watchWritable(fd);
            continue;
        }
        connection->phase = Connection::Phase::Waiting;
        connection->deadline = Clock::now() + limits_.idleLimit;
        connection->request = {};
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (stopping_) {
                ::close(fd);
                continue;
            }
            connections_.emplace(fd, std::move(connection));
        }
        // A request the client sent right behind the last one.
        ConnectionPtr* slot = nullptr;
        {
            std::lock_guard lock(mutex_);
            slot = &connections_.at(fd);
        }
        advance(*slot);
        if (find(fd)) watch(fd, true);
    }
}

void HttpServer::enforceDeadlines() {
    const auto now = Clock::now();
    std::vector<int> expired;
    {
        std::lock_guard lock(mutex_);
        for (auto& [fd, connection] : connections_)
            if (now >= connection->deadline) expired.push_back(fd);
    }
    for (int fd : expired) {
        Connection& connection = *find(fd);
        if (connection.phase == Connection::Phase::Sending)
            close(fd);  // a client that does not read its answer in time
        else if (connection.phase == Connection::Phase::Head ||
                 connection.phase == Connection::Phase::Body)
            refuse(connection, 408, "The request did not arrive in time.");
        else
            close(fd);
    }
}

void HttpServer::close(int fd) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    std::lock_guard lock(mutex_);
    connections_.erase(fd);
}

void HttpServer::work() {
    for (;;) {
        ConnectionPtr connection;
        {
            std::unique_lock lock(mutex_);
            workReady_.wait(lock, [this] { return !work_.empty() || workersDone_; });
            if (work_.empty()) return;
            connection = std::move(work_.front());
            work_.pop_front();
        }
        answer(*connection);
        const int fd = connection->fd;
        if (connection->phase == Connection::Phase::Sending) {
            std::lock_guard lock(mutex_);
            returned_.push_back(std::move(connection));  // the loop sends the rest
        } else if (connection->keepAlive && connection->received.empty()) {
            // Nothing of a next request yet: the connection waits in the loop's map, and
            // the worker arms it itself.
            connection->phase = Connection::Phase::Waiting;
            connection->deadline = Clock::now() + limits_.idleLimit;
            connection->request = {};
            bool stopped = false;
            {
                std::lock_guard lock(mutex_);
                --busy_;
                stopped = stopping_;
                if (!stopped) connections_.emplace(fd, std::move(connection));
            }
            if (!stopped) {
                watch(fd, true);  // the loop may close it meanwhile: then this changes nothing
                continue;
            }
            ::close(fd);
        } else if (connection->keepAlive) {
            std::lock_guard lock(mutex_);
            returned_.push_back(std::move(connection));  // the loop reads what is there
        } else {
            ::close(fd);
            std::lock_guard lock(mutex_);
            --busy_;
        }
        wakeUp(wake_);
    }
}

void HttpServer::answer(Connection& connection) {
    OutgoingResponse response;
    try {
        handler_(connection.request, response);
    } catch (const std::exception&) {
        response = {};
        response.status = 500;
        response.fields = {{"Content-Type", "text/plain; charset=utf-8"}};
        response.body = "The server failed to answer.\n";
    }
    if (stopping_) connection.keepAlive = false;
    std::string head = serializeHead(response, connection.keepAlive);
    // A HEAD answer says the body's length and sends none.
    if (connection.request.head.method == "HEAD") response.body = {};
    // What the socket takes at once; a client that reads slowly or not at all gets the rest
    // from the loop, so that it holds no worker.
    const std::size_t sent = sendSome(connection.fd, head, response.body, 0);
    if (sent == kSendFailed) {
        connection.keepAlive = false;
    } else if (sent < head.size() + response.body.size()) {
        connection.outgoingHead = std::move(head);
        connection.outgoingBody = std::move(response.body);
        connection.outgoingSent = sent;
        connection.phase = Connection::Phase::Sending;
    }
}

void HttpServer::watchWritable(int fd) {
    epoll_event event{};
    event.events = EPOLLOUT | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
}

void HttpServer::writeTo(Connection& connection) {
    const int fd = connection.fd;
    const std::size_t sent =
        sendSome(fd, connection.outgoingHead, connection.outgoingBody, connection.outgoingSent);
    if (sent == kSendFailed) return close(fd);
    connection.outgoingSent += sent;
    if (connection.outgoingSent < connection.outgoingHead.size() + connection.outgoingBody.size())
        return watchWritable(fd);
    connection.outgoingHead = {};
    connection.outgoingBody = {};
    connection.outgoingSent = 0;
    if (!connection.keepAlive || stopping_) return close(fd);
    connection.phase = Connection::Phase::Waiting;
    connection.deadline = Clock::now() + limits_.idleLimit;
    connection.request = {};
    ConnectionPtr* slot = nullptr;
    {
        std::lock_guard lock(mutex_);
        slot = &connections_.at(fd);
    }
    advance(*slot);  // a request the client sent right behind the last one
    if (find(fd)) watch(fd, true);
}

}  // namespace ranking
