// ranking-server: the ranking script's address served by an embedded HTTP server, so that the
// game's default address works on one machine without any other web server.
//
//   ranking-server [--host ADDRESS] [--port N] [--db FILE | --postgres CONNINFO]
//                  [--rate-limit N] [--threads N]
//
// Port 0 takes any free port. Once listening it prints one line with the script's address.
// SIGTERM or SIGINT stops it after the requests in progress are answered.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "front_door_settings.h"
#include "request_handler.h"

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    ranking::StoreLocation location;
    std::int64_t rateLimit = 5;
    std::int64_t threads = 16;
};

constexpr const char* kUsage =
    "usage: ranking-server [--host ADDRESS] [--port N] [--db FILE | --postgres CONNINFO]\n"
    "                      [--rate-limit RECORDS_PER_MINUTE (0: none)] [--threads N]\n";

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port") {
            const std::optional<std::int64_t> port = ranking::parseCount(value);
            if (!port || *port > 65535) return false;
            options.port = static_cast<int>(*port);
        } else if (flag == "--db") {
            options.location.sqlitePath = value;
        } else if (flag == "--postgres") {
            options.location.postgresConninfo = value;
        } else if (flag == "--rate-limit") {
            const std::optional<std::int64_t> limit = ranking::parseCount(value);
            if (!limit) return false;
            options.rateLimit = *limit;
        } else if (flag == "--threads") {
            const std::optional<std::int64_t> threads = ranking::parseCount(value);
            if (!threads || *threads < 1 || *threads > 1024) return false;
            options.threads = *threads;
        } else {
            return false;
        }
    }
    if (!options.location.sqlitePath.empty() && !options.location.postgresConninfo.empty())
        return false;
    if (options.location.sqlitePath.empty())
        options.location.sqlitePath = ranking::defaultDatabasePath();
    return true;
}

// Splits a request target into its path and its query exactly as received: the query's
// escapes are decoded by the handler's own rules, not the HTTP library's ("+" is a plus).
void splitTarget(const std::string& target, std::string& path, std::string& query) {
    const std::size_t mark = target.find('?');
    path = target.substr(0, mark);
    query = mark == std::string::npos ? "" : target.substr(mark + 1);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }

    // The stop signals are taken by one thread of their own (sigwait), so stopping runs as
    // ordinary code rather than inside a signal handler. They are blocked before any other
    // thread starts, and every thread inherits that.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ranking::StorePool> pool;
    try {
        pool = std::make_unique<ranking::StorePool>(options.location,
                                                    static_cast<std::size_t>(options.threads));
    } catch (const ranking::StoreError& error) {
        std::cerr << "ranking-server: " << error.what() << '\n';
        return 1;
    }

    ranking::HandlerSettings settings;
    settings.rateLimit.maxRecords = options.rateLimit;

    httplib::Server server;
    const auto threads = static_cast<std::size_t>(options.threads);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(10000);
    // Headers and body go out in separate writes; without this each answer waits for the
    // client's delayed acknowledgement (about 40 ms).
    server.set_tcp_nodelay(true);
    auto serve = [&](const httplib::Request& req, httplib::Response& res) {
        ranking::HttpRequest request;
        request.method = req.method;
        splitTarget(req.target, request.path, request.query);
        request.clientAddress = req.remote_addr;
        request.now = static_cast<std::int64_t>(std::time(nullptr));
        ranking::HttpResponse response;
        try {
            ranking::StorePool::Lease lease = pool->borrow();
            response = ranking::handleRequest(request, lease.store(), settings);
        } catch (const ranking::StoreError& error) {
            std::cerr << "ranking-server: " << error.what() << '\n';
            response = ranking::unavailableResponse();
        }
        res.status = response.status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(response.body, response.contentType.c_str());
    };
    server.Get(".*", serve);
    server.Post(".*", serve);
    server.Put(".*", serve);
    server.Delete(".*", serve);

    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.host.c_str());
    } else if (!server.bind_to_port(options.host.c_str(), port)) {
        port = -1;
    }
    if (port < 0) {
        std::cerr << "ranking-server: cannot listen on " << options.host << ":" << options.port
                  << '\n';
        return 1;
    }

    std::thread stopper([&server, &stopSignals] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server.stop();
    });

    std::cout << "ranking-server listening on http://" << options.host << ":" << port
              << ranking::kScriptPath << std::endl;
    const bool listened = server.listen_after_bind();

    // If listening ended on its own, wake the stopper so it can be joined. The signal is
    // blocked everywhere: it reaches only the stopper's sigwait, or stays pending unseen.
    kill(getpid(), SIGTERM);
    stopper.join();
    return listened ? 0 : 1;
}
