// Routing of the ranking script's requests.
#include "request_handler.h"

#include <iostream>

#include "query_string.h"
#include "ranking_json.h"
#include "ranking_page.h"
#include "submission.h"
#include "text_escape.h"

namespace ranking {

namespace {

// Turns a request into one of four outcomes: an error message, the overall ranking, one name's
// records, or a stored record followed by the ranking. `handleRequest` calls `route`, which checks
// path, method and query in that order and then picks the page. An `Answer` made from the query
// travels along, so that errors and results come in the same format, JSON or HTML. Store failures
// surface as StoreError and become a 503, except after a record has been stored, when `submit`
// handles them itself.
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";

// Starts as HTML, so a request whose query cannot be parsed still gets a readable page.
struct Answer {
    bool json = false;

    HttpResponse message(int status, const std::string& title, const std::string& text) const {
        if (json) return {status, kJson, errorJson(text)};
        return {status, kHtml, messagePage(title, text)};
    }
};

// Serves both plain views and the answer to a submission. The JSON form needs just the new
// record's id, whereas the page is given the whole entry, which may be too weak to appear among
// the listed ones.
HttpResponse showRanking(RankingStore& store, const HandlerSettings& settings, const Answer& answer,
                         const std::optional<RankingEntry>& added) {
    const std::vector<RankingEntry> entries = store.topEntries(kRankingSize);
    if (answer.json)
        return {200, kJson, rankingJson(entries, added ? std::optional(added->id) : std::nullopt)};
    return {200, kHtml, rankingPage(entries, added, settings.gameAddress)};
}

HttpResponse showName(RankingStore& store, const Answer& answer, const std::string& name) {
    // A percent-escaped name can decode to arbitrary bytes, so it is checked before it reaches the
    // database or is written into a page or JSON.
    if (!isValidUtf8(name))
        return answer.message(400, "Bad name", "The name in the address is not valid UTF-8.");
    const std::vector<RankingEntry> entries = store.entriesForName(name, kNamePageSize);
    if (answer.json) return {200, kJson, rankingJson(entries, std::nullopt)};
    return {200, kHtml, namePage(name, entries)};
}

HttpResponse submit(const HttpRequest& request, RankingStore& store,
                    const HandlerSettings& settings, const Answer& answer,
                    const QueryParameters& parameters) {
    // `route` lets HEAD through for the pages, but a submission writes to the store, so a HEAD
    // request carrying one is refused before anything is read or stored.
    if (request.method != "GET")
        return answer.message(405, "Not allowed", "Records are sent with GET.");
    SubmissionResult result = readSubmission(parameters);
    if (!result.submission)
        return answer.message(400, "Record refused", std::string(describeRefusal(result.refusal)));
    RankingEntry entry;
    entry.name = std::move(result.submission->name);
    entry.comment = std::move(result.submission->comment);
    entry.scoreHigh = result.submission->scoreHigh;
    entry.scoreLow = result.submission->scoreLow;
    entry.maxChain = result.submission->maxChain;
    // The time and the address come from the request, not from the submitted parameters, so a
    // sender cannot choose the values the rate limit is counted by.
    entry.createdAt = request.now;
    entry.clientAddress = request.clientAddress;
    const AddResult added = store.add(entry, settings.rateLimit, settings.keepAddressSeconds);
    if (!added.stored)
        return answer.message(429, "Too many records",
                              "Too many records from your address; please wait a minute.");
    // The store assigns the id; it is copied back so that the ranking can point out the new record
    // and the log line below can name it.
    entry.id = added.id;
    // Without this inner try, a failure while reading the ranking would reach `handleRequest` and
    // be answered with 503, as if nothing had been stored.
    try {
        return showRanking(store, settings, answer, entry);
    } catch (const StoreError& error) {
        // The record is committed: the sender must not be told to send it again.
        std::cerr << "ranking store: stored record " << entry.id
                  << ", then could not show the ranking: " << error.what() << '\n';
        if (answer.json) return {200, kJson, rankingJson({}, entry.id)};
        return {200, kHtml,
                messagePage("Record stored",
                            "Your record was stored. The ranking cannot be "
                            "shown right now; please look again later.")};
    }
}

HttpResponse route(const HttpRequest& request, RankingStore& store,
                   const HandlerSettings& settings) {
    // Parsed before the path and method checks so that even a 404 or 405 comes in the requested
    // format. A failed parse is reported only after those two checks.
    const std::optional<QueryParameters> parameters = parseQuery(request.query);
    Answer answer;
    if (parameters) {
        const std::string* format = findValue(*parameters, "format");
        answer.json = format && *format == "json";
    }
    if (request.path != settings.scriptPath)
        return answer.message(404, "Not found", "There is no page at this address.");
    if (request.method != "GET" && request.method != "HEAD")
        return answer.message(405, "Not allowed", "Only GET is answered here.");
    if (!parameters)
        return answer.message(400, "Record refused",
                              std::string(describeRefusal(Refusal::MalformedQuery)));
    // Tested before the name page, so a query that looks like a submission and also has a name is
    // handled as a record.
    if (looksLikeSubmission(*parameters))
        return submit(request, store, settings, answer, *parameters);
    // An empty name counts as none and leads to the overall ranking.
    if (const std::string* name = findValue(*parameters, "name"); name && !name->empty())
        return showName(store, answer, *name);
    return showRanking(store, settings, answer, std::nullopt);
}

}  // namespace

HttpResponse handleRequest(const HttpRequest& request, RankingStore& store,
                           const HandlerSettings& settings) {
    try {
        return route(request, store, settings);
    } catch (const StoreError& error) {
        std::cerr << "ranking store: " << error.what() << '\n';
        return unavailableResponse();
    }
}

// Needs neither a request nor a store, so a caller can use it when there is no store to ask.
HttpResponse unavailableResponse() {
    return {503, kHtml, messagePage("Not available", "The ranking cannot be reached right now.")};
}

}  // namespace ranking
