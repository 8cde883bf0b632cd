// ranking-server: the ranking script's address served by an embedded HTTP server, so that the
// game's default address works on one machine without any other web server.
//
//   ranking-server [--host ADDRESS] [--port N] [--db FILE | --postgres CONNINFO]
//                  [--rate-limit N] [--threads N] [--page-cache-ms N] [--max-connections N]
//                  [--keep-addresses-days N] [--postgres-connect-timeout SECONDS]
//                  [--postgres-statement-timeout MILLISECONDS] [--web-root DIR]
//                  [--verified-only] [--max-connections-per-address N]
//                  [--trusted-proxy ADDRESS[/BITS]]... [--replays-at-once N]
//                  [--replay-frames-per-minute N]
//   ranking-server --version
//
// With --web-root, the game's web site in DIR is served under /play/ (gzip where the client
// accepts it, validated by ETag), "/" redirects there, and the ranking page links to it.
// Port 0 takes any free port. Once listening it prints one line with the script's address.
// The ranking page and its JSON are kept up to --page-cache-ms (default 1000) or until a
// record is stored through this server. With --verified-only, records are taken only with
// their replay.
// One address (an IPv4 address, an IPv6 /64) may hold at most --max-connections-per-address
// connections (default a quarter of --max-connections), and the last 1/64 of the connections
// are kept for addresses that hold none. Behind a reverse proxy, --trusted-proxy names it:
// only from such a peer is the client's address read from Forwarded or X-Forwarded-For.
// At most --replays-at-once re-plays run at once (default: the number of cores); a few more
// wait up to 2 s for a turn, the rest are answered 503. Each address pays for re-plays with
// --replay-frames-per-minute (default 2,000,000; 0: no charge), the replay's stated frames
// charged in the database (one account for every server on it) before it is re-played; over
// that it is answered 429, both with Retry-After.
// SIGTERM or SIGINT stops it after the requests in progress are answered.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "client_address.h"
#include "front_door_settings.h"
#include "http_server.h"
#include "page_cache.h"
#include "query_string.h"
#include "request_handler.h"
#include "response_fields.h"
#include "route_body_limits.h"
#include "route_table.h"
#include "site_path.h"
#include "static_site.h"
#include "submission.h"
#include "version_option.h"

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    ranking::StoreLocation location;
    std::int64_t rateLimit = 5;
    std::int64_t threads = 16;
    std::int64_t pageCacheMs = 1000;
    std::int64_t maxConnections = 512;
    std::int64_t maxConnectionsPerAddress = 0;  // 0: a quarter of maxConnections
    std::vector<ranking::AddressPrefix> trustedProxies;
    std::int64_t replaysAtOnce = 0;  // 0: the number of cores
    std::int64_t replayFramesPerMinute = 2'000'000;
    std::int64_t keepAddressesDays = 0;
    std::string webRoot;
    bool verifiedOnly = false;
};

constexpr const char* kUsage =
    "usage: ranking-server [--host ADDRESS] [--port N] [--db FILE | --postgres CONNINFO]\n"
    "                      [--rate-limit RECORDS_PER_MINUTE (0: none)] [--threads N]\n"
    "                      [--page-cache-ms MILLISECONDS (0: none)] [--max-connections N]\n"
    "                      [--keep-addresses-days DAYS (0: only for the rate limit)]\n"
    "                      [--postgres-connect-timeout SECONDS]\n"
    "                      [--postgres-statement-timeout MILLISECONDS]\n"
    "                      [--web-root DIR (the game's site, served under /play/)]\n"
    "                      [--verified-only (records only with their replay)]\n"
    "                      [--max-connections-per-address N (default: a quarter of the most)]\n"
    "                      [--trusted-proxy ADDRESS[/BITS] (repeatable)]\n"
    "                      [--replays-at-once N (default: the number of cores)]\n"
    "                      [--replay-frames-per-minute N (per address; 0: none)]\n"
    "       ranking-server --version\n";

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--verified-only") {
            options.verifiedOnly = true;
            continue;
        }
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
        } else if (flag == "--page-cache-ms") {
            const std::optional<std::int64_t> age = ranking::parseCount(value);
            if (!age) return false;
            options.pageCacheMs = *age;
        } else if (flag == "--max-connections") {
            const std::optional<std::int64_t> count = ranking::parseCount(value);
            if (!count || *count < 1 || *count > 100000) return false;
            options.maxConnections = *count;
        } else if (flag == "--max-connections-per-address") {
            const std::optional<std::int64_t> count = ranking::parseCount(value);
            if (!count || *count < 1 || *count > 100000) return false;
            options.maxConnectionsPerAddress = *count;
        } else if (flag == "--replays-at-once") {
            const std::optional<std::int64_t> count = ranking::parseCount(value);
            if (!count || *count < 1 || *count > 1024) return false;
            options.replaysAtOnce = *count;
        } else if (flag == "--replay-frames-per-minute") {
            const std::optional<std::int64_t> frames = ranking::parseCount(value);
            if (!frames || (*frames > 0 && *frames < 1000)) return false;
            options.replayFramesPerMinute = *frames;
        } else if (flag == "--trusted-proxy") {
            const std::optional<ranking::AddressPrefix> prefix = ranking::parseAddressPrefix(value);
            if (!prefix) return false;
            options.trustedProxies.push_back(*prefix);
        } else if (flag == "--keep-addresses-days") {
            const std::optional<std::int64_t> days = ranking::parseCount(value);
            if (!days || *days > 100000) return false;
            options.keepAddressesDays = *days;
        } else if (flag == "--postgres-connect-timeout") {
            const std::optional<std::int64_t> seconds = ranking::parseCount(value);
            if (!seconds || *seconds < 1 || *seconds > 3600) return false;
            options.location.postgresTimeouts.connectSeconds = static_cast<int>(*seconds);
        } else if (flag == "--postgres-statement-timeout") {
            const std::optional<std::int64_t> ms = ranking::parseCount(value);
            if (!ms || *ms < 1 || *ms > 3600000) return false;
            options.location.postgresTimeouts.statementMilliseconds = static_cast<int>(*ms);
        } else if (flag == "--web-root") {
            options.webRoot = value;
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

bool isSubmission(const std::string& query) {
    const std::optional<ranking::QueryParameters> parameters = ranking::parseQuery(query);
    return parameters && ranking::looksLikeSubmission(*parameters);
}

}  // namespace

int main(int argc, char** argv) {
    if (project_version::printIfAsked(argc, argv, "ranking-server")) return 0;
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
    settings.keepAddressSeconds = options.keepAddressesDays * 24 * 60 * 60;
    settings.verifiedOnly = options.verifiedOnly;
    ranking::ReplayBudgetLimits budgetLimits;
    budgetLimits.concurrent = options.replaysAtOnce > 0
                                  ? static_cast<std::size_t>(options.replaysAtOnce)
                                  : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    // Waiting re-plays hold workers: never more than a quarter of them wait.
    budgetLimits.maxWaiting = std::min<std::size_t>(budgetLimits.concurrent * 2,
                                                    static_cast<std::size_t>(options.threads) / 4);
    budgetLimits.framesPerMinute = static_cast<std::uint64_t>(options.replayFramesPerMinute);
    ranking::ReplayBudget replayBudget(budgetLimits);
    settings.replayBudget = &replayBudget;
    ranking::PageCache cache(std::chrono::milliseconds(options.pageCacheMs));

    std::unique_ptr<ranking::StaticSite> site;
    if (!options.webRoot.empty()) {
        try {
            site = std::make_unique<ranking::StaticSite>(options.webRoot);
        } catch (const std::runtime_error& error) {
            std::cerr << "ranking-server: " << error.what() << '\n';
            return 1;
        }
        settings.gameAddress = std::string(ranking::kSitePrefix);
    }

    // Addresses that were kept past their time while no server ran are forgotten now.
    try {
        ranking::StorePool::Lease lease = pool->borrow();
        lease.store().forgetAddressesBefore(
            static_cast<std::int64_t>(std::time(nullptr)) -
            std::max(settings.rateLimit.windowSeconds, settings.keepAddressSeconds));
    } catch (const ranking::StoreError& error) {
        std::cerr << "ranking-server: " << error.what() << '\n';
        return 1;
    }

    auto serve = [&](const ranking::IncomingRequest& incoming, ranking::OutgoingResponse& out) {
        ranking::HttpRequest request;
        request.method = incoming.head.method;
        splitTarget(incoming.head.target, request.path, request.query);
        ranking::ForwardingFields forwarding;
        for (const auto& [name, value] : incoming.head.fields) {
            if (name == "forwarded") forwarding.forwarded.push_back(value);
            if (name == "x-forwarded-for") forwarding.forwardedFor.push_back(value);
        }
        request.clientAddress = ranking::addressGroup(
            ranking::clientAddressOf(incoming.clientAddress, forwarding, options.trustedProxies));
        request.origin = incoming.head.field("origin").value_or("");
        request.fetchSite = incoming.head.field("sec-fetch-site").value_or("");
        request.host = incoming.head.field("host").value_or("");
        request.ifNoneMatch = incoming.head.field("if-none-match").value_or("");
        request.contentType = incoming.head.field("content-type").value_or("");
        request.body = incoming.body;
        request.now = static_cast<std::int64_t>(std::time(nullptr));
        const ranking::Route* route = ranking::findRoute(request.path);
        if (site && route && route->kind == ranking::RouteKind::SiteEntrance) {
            out = ranking::StaticSite::redirectToSite();
            return;
        }
        if (site && route && route->kind == ranking::RouteKind::Site) {
            out = site->answer(incoming.head, request.path);
            return;
        }
        const bool cachable = route && route->keepsPlainViews &&
                              ranking::PageCache::isCachable(request, std::string(route->path));
        std::optional<ranking::HttpResponse> kept;
        if (cachable) kept = cache.find(request.query, ranking::PageCache::Clock::now());
        ranking::HttpResponse response;
        if (kept) {
            response = std::move(*kept);
        } else {
            const auto started = ranking::PageCache::Clock::now();
            const std::uint64_t generation = cache.generation();
            try {
                ranking::StorePool::Lease lease = pool->borrow();
                response = ranking::handleRequest(request, lease.store(), settings);
            } catch (const ranking::StoreError& error) {
                std::cerr << "ranking-server: " << error.what() << '\n';
                response = ranking::unavailableResponse(request.query);
            }
            if (cachable)
                cache.keep(request.query, response, started, generation);
            else if (response.status == 200 &&
                     (request.method == "POST" || isSubmission(request.query)))
                cache.recordStored();
        }
        out.status = response.status;
        out.fields = ranking::responseFields(response);
        out.body = std::move(response.body);
    };

    ranking::HttpServerLimits limits;
    limits.threads = static_cast<std::size_t>(options.threads);
    limits.maxConnections = static_cast<std::size_t>(options.maxConnections);
    limits.maxConnectionsPerAddress =
        options.maxConnectionsPerAddress > 0
            ? static_cast<std::size_t>(options.maxConnectionsPerAddress)
            : std::max<std::size_t>(1, limits.maxConnections / 4);
    limits.keptFreeConnections = std::max<std::size_t>(1, limits.maxConnections / 64);
    limits.trustedProxies = options.trustedProxies;
    ranking::HttpServer server(limits, serve, ranking::RouteBodyLimits::ofRouteTable());

    const int port = server.listen(options.host, options.port);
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
    server.run();

    // If serving ended on its own, wake the stopper so it can be joined. The signal is
    // blocked everywhere: it reaches only the stopper's sigwait, or stays pending unseen.
    kill(getpid(), SIGTERM);
    stopper.join();
    return 0;
}
