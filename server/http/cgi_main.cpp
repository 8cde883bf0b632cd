// ranking-cgi: the ranking script as a CGI program behind an existing web server. The web
// server has already chosen this program for the script's address; the request comes in the
// CGI variables and the answer goes to standard output. The store is chosen by environment
// variables the web server sets: RANKING_POSTGRES (a libpq connection string) or RANKING_DB
// (an SQLite file; by default ranking.sqlite beside this program), RANKING_RATE_LIMIT
// (records a client address may send a minute; 0 for no limit), RANKING_KEEP_ADDRESSES_DAYS
// (how long senders' addresses are kept; 0, the default, only for the rate limit), and
// RANKING_POSTGRES_CONNECT_TIMEOUT (seconds), RANKING_POSTGRES_STATEMENT_TIMEOUT
// (milliseconds), RANKING_VERIFIED_ONLY (1: records only with their replay),
// RANKING_REPLAY_FRAMES_PER_MINUTE (the replay frames an address group may have re-played a
// minute, charged in the store like the embedded server's; 0: no charge) and
// RANKING_TRUSTED_PROXIES (addresses or ADDRESS/BITS prefixes, separated by spaces or commas:
// only when the web server's peer is one of them is the client read from Forwarded or
// X-Forwarded-For). A POST's body
// (a replay) is read from standard input, CONTENT_LENGTH bytes of it, up to the same limit as
// the embedded server's.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "client_address.h"
#include "front_door_settings.h"
#include "http_status.h"
#include "request_handler.h"
#include "replay_budget.h"
#include "response_fields.h"
#include "route_table.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void writeResponse(const ranking::HttpResponse& response, bool withBody) {
    std::string out = "Status: " + std::to_string(response.status) + " " +
                      std::string(ranking::reasonPhrase(response.status)) + "\r\n";
    for (const auto& [name, value] : ranking::responseFields(response))
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    if (withBody) out += response.body;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// A count from the environment within [minimum, maximum]: the default when the variable is
// unset, no value when it is set to anything else.
std::optional<std::int64_t> countSetting(const char* name, std::int64_t fallback,
                                         std::int64_t minimum, std::int64_t maximum) {
    const std::string text = variable(name);
    if (text.empty()) return fallback;
    const std::optional<std::int64_t> count = ranking::parseCount(text);
    if (!count || *count < minimum || *count > maximum) {
        std::cerr << "ranking-cgi: " << name << " is not a count from " << minimum << " to "
                  << maximum << ": " << text << '\n';
        return std::nullopt;
    }
    return count;
}

// The request body of a POST: CONTENT_LENGTH bytes from standard input. An answer instead
// when the length is missing, malformed or over the limit (then nothing is read), or the
// body ends early.
std::optional<ranking::HttpResponse> readBody(std::string& body) {
    const std::string length = variable("CONTENT_LENGTH");
    auto refusal = [](int status, const std::string& text) {
        return ranking::HttpResponse{status, "text/plain; charset=utf-8", text + "\n"};
    };
    if (length.empty()) return refusal(411, "A request body needs a Content-Length.");
    const std::optional<std::int64_t> bytes = ranking::parseCount(length);
    if (!bytes) return refusal(400, "The request's Content-Length is not valid.");
    const std::size_t maxBytes = ranking::findRoute(ranking::kScriptPath)->maxBodyBytes;
    if (static_cast<std::uint64_t>(*bytes) > maxBytes)
        return refusal(413, "The request body is longer than this address accepts (" +
                                std::to_string(maxBytes) + " bytes).");
    body.resize(static_cast<std::size_t>(*bytes));
    if (std::fread(body.data(), 1, body.size(), stdin) != body.size())
        return refusal(400, "The request body ended early.");
    return std::nullopt;
}

}  // namespace

int main() {
    ranking::HandlerSettings settings;
    ranking::StoreLocation location;
    const auto rateLimit =
        countSetting("RANKING_RATE_LIMIT", settings.rateLimit.maxRecords, 0, 999999999);
    const auto keepDays = countSetting("RANKING_KEEP_ADDRESSES_DAYS", 0, 0, 100000);
    const auto connectTimeout = countSetting("RANKING_POSTGRES_CONNECT_TIMEOUT",
                                             location.postgresTimeouts.connectSeconds, 1, 3600);
    const auto statementTimeout =
        countSetting("RANKING_POSTGRES_STATEMENT_TIMEOUT",
                     location.postgresTimeouts.statementMilliseconds, 1, 3600000);
    const auto verifiedOnly = countSetting("RANKING_VERIFIED_ONLY", 0, 0, 1);
    ranking::ReplayBudgetLimits budgetLimits;
    const auto framesPerMinute =
        countSetting("RANKING_REPLAY_FRAMES_PER_MINUTE",
                     static_cast<std::int64_t>(budgetLimits.framesPerMinute), 0, 999999999999);
    // As the embedded server's option: none, or at least a thousand frames.
    const bool framesPerMinuteUsable =
        framesPerMinute && (*framesPerMinute == 0 || *framesPerMinute >= 1000);
    if (framesPerMinute && !framesPerMinuteUsable)
        std::cerr << "ranking-cgi: RANKING_REPLAY_FRAMES_PER_MINUTE is 0 or at least 1000\n";
    const auto trustedProxies = ranking::parseAddressList(variable("RANKING_TRUSTED_PROXIES"));
    if (!trustedProxies)
        std::cerr << "ranking-cgi: RANKING_TRUSTED_PROXIES is not a list of addresses\n";
    if (!rateLimit || !keepDays || !connectTimeout || !statementTimeout || !verifiedOnly ||
        !framesPerMinuteUsable || !trustedProxies) {
        writeResponse(ranking::unavailableResponse(), true);
        return 0;
    }
    settings.rateLimit.maxRecords = *rateLimit;
    settings.keepAddressSeconds = *keepDays * 24 * 60 * 60;
    settings.verifiedOnly = *verifiedOnly == 1;
    // One request per process: its re-play always has a turn; only the charge can refuse it.
    budgetLimits.concurrent = 1;
    budgetLimits.maxWaiting = 0;
    budgetLimits.framesPerMinute = static_cast<std::uint64_t>(*framesPerMinute);
    ranking::ReplayBudget replayBudget(budgetLimits);
    settings.replayBudget = &replayBudget;
    location.postgresTimeouts.connectSeconds = static_cast<int>(*connectTimeout);
    location.postgresTimeouts.statementMilliseconds = static_cast<int>(*statementTimeout);
    location.postgresConninfo = variable("RANKING_POSTGRES");
    location.sqlitePath = variable("RANKING_DB");
    if (location.sqlitePath.empty()) location.sqlitePath = ranking::defaultDatabasePath();

    ranking::HttpRequest request;
    request.method = variable("REQUEST_METHOD");
    request.path = settings.scriptPath;
    request.query = variable("QUERY_STRING");
    ranking::ForwardingFields forwarding;
    if (const std::string value = variable("HTTP_FORWARDED"); !value.empty())
        forwarding.forwarded.push_back(value);
    if (const std::string value = variable("HTTP_X_FORWARDED_FOR"); !value.empty())
        forwarding.forwardedFor.push_back(value);
    request.clientAddress = ranking::addressGroup(
        ranking::clientAddressOf(variable("REMOTE_ADDR"), forwarding, *trustedProxies));
    request.origin = variable("HTTP_ORIGIN");
    request.fetchSite = variable("HTTP_SEC_FETCH_SITE");
    request.host = variable("HTTP_HOST");
    request.ifNoneMatch = variable("HTTP_IF_NONE_MATCH");
    request.contentType = variable("CONTENT_TYPE");
    request.now = static_cast<std::int64_t>(std::time(nullptr));
    if (request.method == "POST") {
        if (const std::optional<ranking::HttpResponse> refused = readBody(request.body)) {
            writeResponse(*refused, true);
            return 0;
        }
    }

    ranking::HttpResponse response;
    try {
        std::unique_ptr<ranking::RankingStore> store = ranking::openStore(location);
        response = ranking::handleRequest(request, *store, settings);
    } catch (const ranking::StoreError& error) {
        std::cerr << "ranking-cgi: " << error.what() << '\n';
        response = ranking::unavailableResponse(request.query);
    }
    writeResponse(response, request.method != "HEAD");
    return 0;
}
