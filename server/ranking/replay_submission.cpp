// Receiving replays and answering stored ones.
#include "replay_submission.h"

#include <vector>

#include "ascii_text.h"
#include "front_door_settings.h"
#include "multipart_form.h"
#include "ranking_json.h"
#include "ranking_page.h"
#include "replay_file.h"
#include "replay_verifier.h"
#include "score_value.h"
#include "sha256_base64.h"
#include "submission.h"

namespace ranking {

namespace {

// Takes a replay sent by POST, re-plays it and either marks a stored record as verified or stores
// a new one, and answers requests for kept replay files. receiveReplay extracts the bytes from the
// body and picks verifyStored or storeNew by the query. Both go through replayAdmitted, which
// applies the limits before the costly re-play and collects the identities of the games, and both
// leave the final decision to the store. Refusals travel back as outcomes with a status and a
// text.
constexpr std::string_view kVerifyKey = "verify";
constexpr std::string_view kReplayField = "replay";

ReplayPostOutcome refuse(int status, std::string error) {
    return {status, std::move(error), {}, {}};
}

ScoreRecord recordOf(const RankingEntry& entry) {
    ScoreRecord record;
    record.scoreHigh = entry.scoreHigh;
    record.scoreLow = entry.scoreLow;
    record.maxChain = entry.maxChain;
    return record;
}

// The level is left out because a claim in the query does not carry one.
bool sameRecord(const RankingEntry& a, const RankingEntry& b) {
    return a.scoreHigh == b.scoreHigh && a.scoreLow == b.scoreLow && a.maxChain == b.maxChain;
}

// Names the half of the record (its score, its chain or both) that the games do not reach.
ReplayOutcome provenBy(const RankingEntry& played) {
    // Repacks the re-played numbers into the type unprovenHalves expects; only the record and the
    // level are filled.
    ReplayOutcome outcome;
    outcome.record = recordOf(played);
    outcome.level = played.level;
    return outcome;
}
// Serves both paths: the record is the stored entry in verifyStored and the numbers claimed in the
// query in storeNew.
ReplayPostOutcome notThisGame(const RankingEntry& played, const RankingEntry& record) {
    const ScoreText asShown = [](const ScoreRecord& score) {
        return formatScoreValue(score.scoreHigh, score.scoreLow);
    };
    return refuse(400, "The replay is not this record's game: " +
                           unprovenHalves(provenBy(played), recordOf(record), asShown) + ".");
}

ReplayPostOutcome noSuchRecord(std::int64_t id) {
    return refuse(404, "There is no record " + std::to_string(id) + ".");
}

ReplayPostOutcome alreadyVerified() { return refuse(400, "This record is already verified."); }

// One game proves one record: a replay of a game the ranking holds already is refused,
// whatever name or record it comes with.
ReplayPostOutcome sameGame(std::int64_t entryId) {
    return refuse(409,
                  "This game is already on the ranking as entry " + std::to_string(entryId) + ".");
}

// Counts the request against the sender's limit, then re-plays the replay for a record to be
// kept under `name`. On success
// `played` holds the re-play's numbers and `games` the identities of the file's games in file
// order; otherwise the refusal is returned: games the ranking would refuse as already held
// (see RankingStore::refusingHolder) are named as such also when their file is refused for
// what follows a game over or for the record it claims.
std::optional<ReplayPostOutcome> replayAdmitted(const HttpRequest& request, RankingStore& store,
                                                const HandlerSettings& settings,
                                                const std::string& bytes, const std::string& name,
                                                RankingEntry& played,
                                                std::vector<GameIdentity>& games) {
    // Declared outside the block below so that the turn it may hold lasts until this function
    // returns. Inside the block it would be given back before verifyReplayFile runs, and the limit
    // on concurrent re-plays would not hold.
    ReplayBudget::Entry entered;
    if (settings.replayBudget) {
        // The price is the frame count stated in the file, as the real one is known only after the
        // re-play.
        entered = settings.replayBudget->enter(store, request.clientAddress,
                                               scorefile::statedReplayFrames(bytes), request.now);
        if (!entered.turn) {
            ReplayPostOutcome refused = refuse(entered.refusal.status, entered.refusal.text);
            refused.retryAfterSeconds = entered.refusal.retryAfterSeconds;
            return refused;
        }
    }
    // Comes after the budget, so a request turned away there is not counted as a record, and
    // before the re-play, so a sender over the limit costs no CPU time.
    if (store.admit(request.clientAddress, request.now, settings.rateLimit) == Admission::OverLimit)
        return refuse(429, "Too many records from your address; please wait a minute.");
    const VerifyResult verified = verifyReplayFile(bytes);
    // Collected before the outcome is looked at, because a refused file can still contain a game
    // the ranking holds, and the sender is then told that instead. The first game goes in before
    // the later ones to keep file order.
    if (verified.identity) games.push_back(*verified.identity);
    games.insert(games.end(), verified.laterGames.begin(), verified.laterGames.end());
    if (!verified.outcome) {
        if (const auto same = store.refusingHolder(games, name)) return sameGame(*same);
        return refuse(400, "The replay was refused: " + verified.refusal + ".");
    }
    // Only what the re-play proves is set; id, name, comment, date and address keep their defaults
    // for the caller to fill.
    played.scoreHigh = verified.outcome->record.scoreHigh;
    played.scoreLow = verified.outcome->record.scoreLow;
    played.maxChain = verified.outcome->record.maxChain;
    played.level = verified.outcome->level;
    played.verified = true;
    return std::nullopt;
}

ReplayPostOutcome verifyStored(const HttpRequest& request, RankingStore& store,
                               const HandlerSettings& settings, const QueryParameters& parameters,
                               const std::string& bytes) {
    // The dereference relies on receiveReplay, which calls this function only when the key is
    // present.
    const std::optional<std::int64_t> id = parseCount(*findValue(parameters, kVerifyKey));
    // An address like "verify=7&verify=8" is refused rather than settled by picking one, and so is
    // one that also describes a new record.
    if (countKey(parameters, kVerifyKey) != 1 || !id || looksLikeSubmission(parameters))
        return refuse(400, "The address does not name one record to verify.");
    // Looked up before the re-play, so an unknown id costs neither frames nor a count against the
    // limit.
    const std::optional<RankingEntry> stored = store.entry(*id);
    if (!stored) return noSuchRecord(*id);
    // A verified entry is answered only after the re-play: the same game sent again gets the
    // same answer as when it is sent twice at once (already on the ranking).
    RankingEntry played;
    std::vector<GameIdentity> games;
    if (auto refused = replayAdmitted(request, store, settings, bytes, stored->name, played, games))
        return *refused;
    std::int64_t holder = 0;
    // The store has the last word because the entry may have changed during the re-play, for
    // example when another request verified it meanwhile. Every result except Marked returns here,
    // so the code below runs only for a mark that was made.
    switch (store.markVerified(*id, played, bytes, games, &holder)) {
        case MarkResult::Marked: break;
        case MarkResult::NoSuchEntry: return noSuchRecord(*id);
        case MarkResult::AlreadyVerified: return alreadyVerified();
        case MarkResult::OtherRecord: return notThisGame(played, *stored);
        case MarkResult::SameGame: return sameGame(holder);
    }
    // The answer is the copy read before the re-play with the three changed fields set, which
    // saves reading the entry again. The digest is needed for the link to the replay.
    RankingEntry marked = *stored;
    marked.verified = true;
    marked.level = played.level;
    marked.replayDigest = sha256Hex(bytes);
    return {200, "", marked, "Your record is now verified:"};
}

ReplayPostOutcome storeNew(const HttpRequest& request, RankingStore& store,
                           const HandlerSettings& settings, const QueryParameters& parameters,
                           const std::string& bytes) {
    // A query that states numbers makes a claim the replay must meet; one without them, read as a
    // web submission, takes its numbers from the replay alone.
    const bool claimed = statesNumbers(parameters);
    SubmissionResult read = claimed ? readSubmission(parameters) : readWebSubmission(parameters);
    if (!read.submission) return refuse(400, std::string(describeRefusal(read.refusal)));
    RankingEntry played;
    std::vector<GameIdentity> games;
    if (auto refused =
            replayAdmitted(request, store, settings, bytes, read.submission->name, played, games))
        return *refused;
    // Starting from the re-played entry means that score, chain, level and the verified flag come
    // from the server's own re-play, and the sender supplies just the name and the comment. They
    // are moved out only now because replayAdmitted still needed the name.
    RankingEntry entry = played;
    entry.name = std::move(read.submission->name);
    entry.comment = std::move(read.submission->comment);
    entry.createdAt = request.now;
    entry.clientAddress = request.clientAddress;
    if (claimed) {
        RankingEntry claim;
        claim.scoreHigh = read.submission->scoreHigh;
        claim.scoreLow = read.submission->scoreLow;
        claim.maxChain = read.submission->maxChain;
        // Any difference refuses the record: a claimed chain of 12 against a re-played 11 stores
        // nothing, even when the scores agree.
        if (!sameRecord(claim, played)) return notThisGame(played, claim);
    }
    // Counted already by the admission above.
    const RateLimit counted{0, settings.rateLimit.windowSeconds};
    const AddResult added = store.add(entry, counted, settings.keepAddressSeconds, bytes, games);
    // Zero means no other entry holds the game; otherwise it is that entry's id and nothing was
    // added.
    if (added.sameGameAs != 0) return sameGame(added.sameGameAs);
    // The id exists only after the store has added the record, and the links in the answer are
    // built from it and the digest.
    entry.id = added.id;
    entry.replayDigest = sha256Hex(bytes);
    return {200, "", entry, "Your verified record was added:"};
}

}  // namespace

ReplayBody replayFromBody(std::string_view contentType, std::string_view body) {
    // Drops the parameters and the case, so "Application/Octet-Stream; a=b" still matches. Without
    // a semicolon, find gives npos and substr keeps the whole field. formBoundary below gets the
    // full field, as the boundary is one of those parameters.
    const std::string mediaType = lowerCase(contentType.substr(0, contentType.find(';')));
    ReplayBody out;
    if (mediaType == "application/octet-stream") {
        out.bytes = std::string(body);
    } else if (const std::optional<std::string> boundary = formBoundary(contentType)) {
        FormParse form = parseForm(body, *boundary);
        if (!form.parts) {
            out.error = "The form could not be read: " + form.error + ".";
            return out;
        }
        // A second field is refused rather than ignored, so there is no doubt which part is the
        // replay.
        if (form.parts->size() != 1 || form.parts->front().name != kReplayField) {
            out.error = "The form must hold exactly one field, the replay file.";
            return out;
        }
        out.bytes = std::move(form.parts->front().content);
    } else {
        out.status = 415;
        out.error = "Send the replay as application/octet-stream or in a multipart/form-data form.";
        return out;
    }
    // Browsers send an empty part when no file was chosen. Resetting the bytes turns that into the
    // same "no value" that receiveReplay checks for after each failure.
    if (out.bytes->empty()) {
        out.bytes.reset();
        out.error = "No replay file was attached.";
    }
    return out;
}

ReplayPostOutcome receiveReplay(const HttpRequest& request, RankingStore& store,
                                const HandlerSettings& settings,
                                const QueryParameters& parameters) {
    // Checked first, before the body is parsed or copied. A body of exactly the limit is still
    // taken.
    if (request.body.size() > kMaxUploadBytes)
        return refuse(
            413, "The request body is larger than " + std::to_string(kMaxUploadBytes) + " bytes.");
    ReplayBody body = replayFromBody(request.contentType, request.body);
    if (!body.bytes) return refuse(body.status, body.error);
    // The verify key decides before the query is tried as a submission, so an address holding both
    // reaches verifyStored, which refuses it.
    if (countKey(parameters, kVerifyKey) > 0)
        return verifyStored(request, store, settings, parameters, *body.bytes);
    if (!looksLikeSubmission(parameters))
        return refuse(400, "The address names no record for the replay.");
    return storeNew(request, store, settings, parameters, *body.bytes);
}

namespace {

// Whether an If-None-Match field names `tag` (or any tag, "*"); a weak tag ("W/...") matches
// its strong form, as the field's comparison is weak.
bool namesTag(std::string_view field, std::string_view tag) {
    while (!field.empty()) {
        const std::size_t comma = field.find(',');
        std::string_view one = trimmed(field.substr(0, comma));
        // The npos test ends the loop: npos + 1 wraps to 0, and substr(0) would return the whole
        // field again without end. For W/"a", "b" the first pass compares "a" and leaves the rest
        // for the second.
        field = comma == std::string_view::npos ? std::string_view{} : field.substr(comma + 1);
        if (one.substr(0, 2) == "W/") one.remove_prefix(2);
        if (one == "*" || one == tag) return true;
    }
    return false;
}

}  // namespace

HttpResponse replayFileAnswer(RankingStore& store, std::string_view address, bool json,
                              std::string_view ifNoneMatch) {
    // The address is "12/DIGEST" or just "12"; without a slash, substr takes all of it as the id.
    const std::size_t slash = address.find('/');
    const std::optional<std::int64_t> id = parseCount(address.substr(0, slash));
    std::optional<std::string> bytes;
    if (id) bytes = store.replay(*id);
    const bool namesBytes = slash != std::string_view::npos;
    const std::string digest = bytes ? sha256Hex(*bytes) : std::string();
    // A digest that does not match is answered as not found instead of with the current bytes,
    // since the answer would be cached for a year as the content of that address.
    if (bytes && namesBytes && address.substr(slash + 1) != digest) bytes.reset();
    if (!bytes) {
        const std::string text = "There is no replay at this address.";
        // Not to be cached: a replay may be stored for this id later, and the address would then
        // have an answer.
        if (json) return {404, kJsonType, errorJson(text), "no-store"};
        return {404, kHtmlType, messagePage("Not found", text), "no-store"};
    }
    // Only an address with the digest is fixed to its content. A bare id may be cached too, but
    // "no-cache" makes the client ask again before each use, which the tag below keeps cheap.
    HttpResponse answer{200, "application/octet-stream", std::move(*bytes),
                        namesBytes ? "public, max-age=31536000, immutable" : "no-cache"};
    answer.etag = "\"" + digest + "\"";
    // The client already has these bytes, so the 304 goes out without them but keeps the tag and
    // the caching rule.
    if (namesTag(ifNoneMatch, answer.etag)) {
        answer.status = 304;
        answer.body.clear();
    }
    return answer;
}

}  // namespace ranking
