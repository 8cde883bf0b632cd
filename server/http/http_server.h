// A small HTTP/1.1 server for the ranking's front door, built so that slow or idle clients
// cannot hold its workers: one thread reads every connection's request (epoll, non-blocking)
// and hands only complete requests to the worker threads. Limits:
// - a request's head (request line and fields) is at most `maxHeadBytes`;
// - a whole request must arrive within `requestDeadline` of its first byte, else 408;
// - a connection with no request under way is closed after `idleLimit`, and after
//   `maxRequestsPerConnection` requests;
// - at most `maxConnections` connections are open at once (waiting, being read or being
//   answered); more are answered 503 and closed at once; so are connections past one address
//   group's share `maxConnectionsPerAddress` (an IPv4 address, an IPv6 /64; trusted proxies
//   have none), and past maxConnections - keptFreeConnections from groups that already
//   hold one;
// - an answer the client does not take at once is sent on by the loop as the client reads,
//   within `requestDeadline`, so a client that does not read holds no worker; its body is
//   sent from the handler's bytes (shared ones stay shared), never from a copy;
// - a body is read only when the request's route accepts one (see BodyLimit), never
//   compressed, and never more than the route's limit; otherwise 405, 411, 413 or 415 and
//   the connection is closed without reading the body.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "connection_quota.h"
#include "http_request_head.h"
#include "ip_address.h"
#include "response_body.h"

namespace ranking {

struct HttpServerLimits {
    std::size_t maxHeadBytes = 8192;
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds idleLimit{5000};
    std::size_t maxRequestsPerConnection = 100;
    std::size_t maxConnections = 512;
    std::size_t threads = 16;
    std::size_t maxConnectionsPerAddress = 0;  // 0: no share per address group
    std::size_t keptFreeConnections = 0;
    std::vector<AddressPrefix> trustedProxies;  // their connections carry many visitors
};

struct IncomingRequest {
    RequestHead head;
    std::string body;
    std::string clientAddress;
};

struct OutgoingResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields;  // Content-Length is added
    ResponseBody body;  // sent from where it is, never copied into the answer's bytes
};

class HttpServer {
public:
    using Handler = std::function<void(const IncomingRequest&, OutgoingResponse&)>;
    // The body a request's route accepts, in bytes; 0 for none.
    using BodyLimit = std::function<std::size_t(const RequestHead&)>;

    HttpServer(HttpServerLimits limits, Handler handler, BodyLimit bodyLimit);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; the port (the chosen one for port 0), or -1 when it cannot.
    int listen(const std::string& host, int port);

    // Serves until stop(): then answers the requests already being handled and returns.
    void run();

    // Safe from any thread.
    void stop();

private:
    struct Connection;
    using ConnectionPtr = std::unique_ptr<Connection>;

    void accept();
    void readFrom(Connection& connection);
    void advance(ConnectionPtr& slot);
    void refuse(Connection& connection, int status, const std::string& text);
    void dispatch(ConnectionPtr connection);
    void takeBackReturned();
    void enforceDeadlines();
    void close(int fd);
    void work();
    void answer(Connection& connection);
    void writeTo(Connection& connection);
    void watchWritable(int fd);
    void watch(int fd, bool added);
    Connection* find(int fd);
    std::size_t openConnections() const;

    HttpServerLimits limits_;
    Handler handler_;
    BodyLimit bodyLimit_;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;          // eventfd: stop asked, or connections came back from the workers
    ConnectionQuota quota_;  // before connections_: their tickets go back to it
    std::atomic<bool> stopping_{false};
    bool acceptPaused_ = false;  // out of file descriptors (loop thread only)
    // Waiting, being read or closing. Workers add to it; only the loop thread removes.
    std::map<int, ConnectionPtr> connections_;

    mutable std::mutex mutex_;
    std::condition_variable workReady_;
    std::deque<ConnectionPtr> work_;       // complete requests waiting for a worker
    std::vector<ConnectionPtr> returned_;  // answered, kept open for the next request
    std::size_t busy_ = 0;                 // queued or being answered
    bool workersDone_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace ranking
