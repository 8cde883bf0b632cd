// ranking-cgi: the ranking script as a CGI program behind an existing web server. The web
// server has already chosen this program for the script's address; the request comes in the
// CGI variables and the answer goes to standard output. The store is chosen by environment
// variables the web server sets: RANKING_POSTGRES (a libpq connection string) or RANKING_DB
// (an SQLite file; by default ranking.sqlite beside this program), and RANKING_RATE_LIMIT
// (records a client address may send a minute; 0 for no limit).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "front_door_settings.h"
#include "request_handler.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void writeResponse(const ranking::HttpResponse& response, bool withBody) {
    std::string out = "Status: " + std::to_string(response.status) + " " +
                      std::string(ranking::reasonPhrase(response.status)) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Cache-Control: no-store\r\n\r\n";
    if (withBody) out += response.body;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main() {
    ranking::HandlerSettings settings;
    if (const std::string limit = variable("RANKING_RATE_LIMIT"); !limit.empty()) {
        const std::optional<std::int64_t> count = ranking::parseCount(limit);
        if (!count) {
            std::cerr << "ranking-cgi: RANKING_RATE_LIMIT is not a count: " << limit << '\n';
            writeResponse(ranking::unavailableResponse(), true);
            return 0;
        }
        settings.rateLimit.maxRecords = *count;
    }
    ranking::StoreLocation location;
    location.postgresConninfo = variable("RANKING_POSTGRES");
    location.sqlitePath = variable("RANKING_DB");
    if (location.sqlitePath.empty()) location.sqlitePath = ranking::defaultDatabasePath();

    ranking::HttpRequest request;
    request.method = variable("REQUEST_METHOD");
    request.path = settings.scriptPath;
    request.query = variable("QUERY_STRING");
    request.clientAddress = variable("REMOTE_ADDR");
    request.now = static_cast<std::int64_t>(std::time(nullptr));

    ranking::HttpResponse response;
    try {
        std::unique_ptr<ranking::RankingStore> store = ranking::openStore(location);
        response = ranking::handleRequest(request, *store, settings);
    } catch (const ranking::StoreError& error) {
        std::cerr << "ranking-cgi: " << error.what() << '\n';
        response = ranking::unavailableResponse();
    }
    writeResponse(response, request.method != "HEAD");
    return 0;
}
