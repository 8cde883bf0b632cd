// Routing of the ranking script's requests.
#include "request_handler.h"

#include <iostream>

#include "query_string.h"
#include "ranking_json.h"
#include "ranking_page.h"
#include "replay_submission.h"
#include "route_table.h"
#include "same_site.h"
#include "submission.h"
#include "text_escape.h"

namespace ranking {

namespace {

constexpr const char* kHtml = kHtmlType;
constexpr const char* kJson = kJsonType;

// How the request wants to be answered. Both flags start false and route sets them from the query,
// so an answer given before the query is read, or for one that cannot be decoded, is a page.
struct Answer {
    bool json = false;
    bool verifiedOnly = false;  // "verified=1": only verified entries are listed

    // The title reaches only the page; a JSON answer carries the status and the text alone, so the
    // text must make sense without it.
    HttpResponse message(int status, const std::string& title, const std::string& text) const {
        if (json) return {status, kJson, errorJson(text)};
        return {status, kHtml, messagePage(title, text)};
    }
};

// An empty `added` gives the plain view, where no entry is marked and JSON gets no id. Store
// errors pass through to the caller: confirmStored turns them into a confirmation, handleRequest
// into status 503.
HttpResponse showRanking(RankingStore& store, const HandlerSettings& settings, const Answer& answer,
                         const std::optional<RankingEntry>& added,
                         const std::string& notice = "Your record was added:") {
    const std::vector<RankingEntry> entries = store.topEntries(kRankingSize, answer.verifiedOnly);
    if (answer.json)
        return {200, kJson, rankingJson(entries, added ? std::optional(added->id) : std::nullopt)};
    return {200, kHtml,
            rankingPage(entries, added, settings.gameAddress, answer.verifiedOnly, notice)};
}

HttpResponse showName(RankingStore& store, const HandlerSettings& settings, const Answer& answer,
                      const std::string& name) {
    // Percent decoding accepts any byte, so "name=%FF" arrives here as the single byte 0xFF, which
    // is not UTF-8. It is refused before the store is asked or the name is written into a page.
    if (!isValidUtf8(name))
        return answer.message(400, "Bad name", "The name in the address is not valid UTF-8.");
    const std::vector<RankingEntry> entries =
        store.entriesForName(name, kNamePageSize, answer.verifiedOnly);
    if (answer.json) return {200, kJson, rankingJson(entries, std::nullopt)};
    return {200, kHtml, namePage(name, entries, settings.gameAddress)};
}

// The answer after a record was stored: the ranking with it marked, or a short confirmation
// when the ranking cannot be read.
HttpResponse confirmStored(RankingStore& store, const HandlerSettings& settings,
                           const Answer& answer, const RankingEntry& entry,
                           const std::string& notice, const std::string& json) {
    try {
        // A caller that already has its JSON gets it back without a read of the store. An empty
        // `json` means that the ranking is the answer, in whichever format was asked for.
        if (!json.empty()) return {200, kJson, json};
        return showRanking(store, settings, answer, entry, notice);
    } catch (const StoreError& error) {
        // The record is committed: the sender must not be told to send it again.
        std::cerr << "ranking store: stored record " << entry.id
                  << ", then could not show the ranking: " << error.what() << '\n';
        // The list is empty because the ranking could not be read, but the id still tells the
        // client that its record exists.
        if (answer.json) return {200, kJson, rankingJson({}, entry.id)};
        return {200, kHtml,
                messagePage("Record stored",
                            "Your record was stored. The ranking cannot be "
                            "shown right now; please look again later.")};
    }
}

HttpResponse receive(const HttpRequest& request, RankingStore& store,
                     const HandlerSettings& settings, const Answer& answer,
                     const QueryParameters& parameters) {
    const ReplayPostOutcome outcome = receiveReplay(request, store, settings, parameters);
    // Without an entry nothing can be confirmed, and the outcome's own status and error become the
    // answer. Past this block the entry may be dereferenced.
    if (!outcome.entry) {
        HttpResponse refused =
            answer.json
                ? HttpResponse{outcome.status, kJson, refusedReplayJson(outcome.error)}
                : HttpResponse{outcome.status, kHtml, messagePage("Replay refused", outcome.error)};
        // Carried over separately because neither constructor call above sets it; responseFields
        // sends Retry-After only for a value above 0.
        refused.retryAfterSeconds = outcome.retryAfterSeconds;
        return refused;
    }
    return confirmStored(store, settings, answer, *outcome.entry, outcome.notice,
                         answer.json ? storedReplayJson(*outcome.entry) : "");
}

HttpResponse submit(const HttpRequest& request, RankingStore& store,
                    const HandlerSettings& settings, const Answer& answer,
                    const QueryParameters& parameters) {
    // The route table lets HEAD through to the script as well, and route sends POST elsewhere, so
    // this check keeps a HEAD request with a submission's keys from storing a record.
    if (request.method != "GET")
        return answer.message(405, "Not allowed", "Records are sent with GET.");
    SubmissionResult result = readSubmission(parameters);
    if (!result.submission)
        return answer.message(400, "Record refused", std::string(describeRefusal(result.refusal)));
    // Checked after the submission was read, so a malformed record gets status 400 even where
    // records without a replay are not taken at all.
    if (settings.verifiedOnly) {
        const std::string text =
            "This ranking takes only records sent with their replay (score.rep).";
        if (answer.json) return {403, kJson, errorJson(text)};
        return {403, kHtml, replayNeededPage(request.query)};
    }
    RankingEntry entry;
    entry.name = std::move(result.submission->name);
    entry.comment = std::move(result.submission->comment);
    entry.scoreHigh = result.submission->scoreHigh;
    entry.scoreLow = result.submission->scoreLow;
    entry.maxChain = result.submission->maxChain;
    entry.createdAt = request.now;
    entry.clientAddress = request.clientAddress;
    // The time and address filled in above come from the request, not from the submitted keys. The
    // id exists only once the store has answered, so it is copied into the entry afterwards for
    // the ranking to mark it.
    const AddResult added = store.add(entry, settings.rateLimit, settings.keepAddressSeconds);
    if (!added.stored)
        return answer.message(429, "Too many records",
                              "Too many records from your address; please wait a minute.");
    entry.id = added.id;
    return confirmStored(store, settings, answer, entry, "Your record was added:", "");
}

// The order of the checks decides the answer: path, method, stored replay, malformed query, POST,
// and then the keys of the query from the most specific to none.
HttpResponse route(const HttpRequest& request, RankingStore& store,
                   const HandlerSettings& settings) {
    // Parsed first so that even a 404 or 405 comes in the requested format. A malformed query is
    // not refused yet, because a stored replay's address is answered without needing its
    // parameters.
    const std::optional<QueryParameters> parameters = parseQuery(request.query);
    Answer answer;
    if (parameters) {
        // The first occurrence counts: "format=json&format=html" gives JSON. The comparison is
        // exact, so "format=JSON" gives a page.
        const std::string* format = findValue(*parameters, "format");
        answer.json = format && *format == "json";
    }
    const Route* found = findRoute(request.path);
    // The table also holds the addresses of the game's site; here they get the same 404 as an
    // unknown path.
    const bool answered =
        found && (found->kind == RouteKind::Script || found->kind == RouteKind::StoredReplay);
    if (!answered) return answer.message(404, "Not found", "There is no page at this address.");
    if (!allowsMethod(*found, request.method))
        return answer.message(405, "Not allowed", std::string(found->notAllowed));
    // What follows the prefix is the replay's id as text, and it is empty when the path is the
    // prefix alone.
    if (found->kind == RouteKind::StoredReplay)
        return replayFileAnswer(store, std::string_view(request.path).substr(found->path.size()),
                                answer.json, request.ifNoneMatch);
    if (!parameters)
        return answer.message(400, "Record refused",
                              std::string(describeRefusal(Refusal::MalformedQuery)));
    if (const std::string* verified = findValue(*parameters, "verified"))
        answer.verifiedOnly = *verified == "1";
    // Decided before the query's keys are looked at, so a POST with "replay=" or "name=" is still
    // taken as a replay being sent. The cross-site check comes before receive, which may store
    // something.
    if (request.method == "POST") {
        if (const auto refusal = crossSiteRefusal(request.origin, request.fetchSite, request.host))
            return answer.message(403, "Replay refused", *refusal);
        return receive(request, store, settings, answer, *parameters);
    }
    if (const std::string* replay = findValue(*parameters, "replay"))
        return replayFileAnswer(store, *replay, answer.json, request.ifNoneMatch);
    // Tested before "name", since a submission carries a name too and would otherwise be shown as
    // that name's page instead of being stored.
    if (looksLikeSubmission(*parameters))
        return submit(request, store, settings, answer, *parameters);
    // "name=" with nothing after it falls through to the whole ranking.
    if (const std::string* name = findValue(*parameters, "name"); name && !name->empty())
        return showName(store, settings, answer, *name);
    return showRanking(store, settings, answer, std::nullopt);
}

}  // namespace

HttpResponse handleRequest(const HttpRequest& request, RankingStore& store,
                           const HandlerSettings& settings) {
    try {
        // Only store errors are turned into an answer here; any other exception goes on to the
        // caller.
        return route(request, store, settings);
    } catch (const StoreError& error) {
        std::cerr << "ranking store: " << error.what() << '\n';
        return unavailableResponse(request.query);
    }
}

HttpResponse unavailableResponse(std::string_view query) {
    const std::string text = "The ranking cannot be reached right now.";
    // Reads the query itself, so it also works for a caller that never got as far as routing. An
    // empty or malformed query gives the page.
    const std::optional<QueryParameters> parameters = parseQuery(query);
    const std::string* format = parameters ? findValue(*parameters, "format") : nullptr;
    if (format && *format == "json") return {503, kJson, errorJson(text)};
    return {503, kHtml, messagePage("Not available", text)};
}

}  // namespace ranking
