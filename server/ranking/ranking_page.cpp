// HTML of the ranking pages. Links are relative to the script's own address, so the pages
// work under any host and behind any web server.
#include "ranking_page.h"

#include "entry_format.h"
#include "ranking_json.h"
#include "text_escape.h"

namespace ranking {

namespace {

// Assembles complete HTML pages as strings: pageStart opens the document with the inline style, a
// body of tables, notices or forms follows, and kPageEnd closes it. Names, comments, titles and
// messages arrive as plain text and are escaped where they are inserted, so callers must not
// escape them first. Links and form actions begin with "?", which keeps the script's path and
// replaces only its query. The ranking and the name page share one table builder, and the refusal
// page reuses the upload form offered for unverified records.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:60em;padding:.5em;color:#222}"
    "h1{font-size:1.4em}"
    ".scroll{overflow-x:auto}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:.3em .5em;border-bottom:1px solid #ccc;text-align:left;vertical-align:top}"
    "td.num{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}"
    "td.date{white-space:nowrap;color:#666}"
    "td.comment{word-break:break-all}"
    "tr.added{background:#fff3b0}"
    ".verified{color:#06743a;white-space:nowrap}"
    ".notice{background:#eef6ff;padding:.5em;border-radius:.3em}"
    "@media (max-width:40em){th.date,td.date{display:none}body{font-size:.95em}}";

std::string pageStart(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           escapeHtml(title) + "</title><style>" + std::string(kStyle) +
           "</style></head><body>\n<h1>" + escapeHtml(title) + "</h1>\n";
}

// Closes the body and html elements that pageStart leaves open, so every page must end with it.
const std::string kPageEnd = "</body></html>\n";

// What a verified mark proves, and no more: linked from a short line above the table.
const std::string kVerifiedLine =
    "<p>\u2713 verified: the server re-played the record's game. <a href=\"#verified-means\">"
    "What that proves</a></p>\n";
// The id here is the target of the link in kVerifiedLine; the two must change together, and a page
// that shows the line needs this paragraph too.
const std::string kVerifiedMeans =
    "<p id=\"verified-means\" class=\"notice\">A verified record was re-played by this server "
    "under the game's rules, from a real game's start, and reached exactly its score and chain. "
    "Like a tool-assisted run, a program that searches inputs can also make such a game: "
    "verified says the game was played under the rules, not who or what played it. One game "
    "verifies one record only.</p>\n";

// The same name is encoded twice for two places: percent-encoded as a query value, where an
// ampersand would otherwise start a new parameter, and HTML-escaped as the visible text.
std::string nameLink(const std::string& name) {
    return "<a href=\"?name=" + percentEncode(name) + "\">" + escapeHtml(name) + "</a>";
}

// A verified entry's mark, linked to the game's watch page when the game is served.
std::string verifiedMark(const RankingEntry& entry, const std::string& gameAddress) {
    if (!entry.verified) return "";
    const std::string mark = "\u2713 level " + std::to_string(entry.level);
    // With no game served there is no page to watch the replay on, so the mark stays plain text
    // such as "✓ level 12".
    if (gameAddress.empty()) return mark;
    // For entry 7 the link ends in "?watch=7/" and the digest, the same form watchAddress gives in
    // the JSON.
    return "<a href=\"" + escapeHtml(gameAddress) + "?watch=" + escapeHtml(replayName(entry)) +
           "\">" + mark + ", watch</a>";
}

std::string entryTable(const std::vector<RankingEntry>& entries,
                       std::optional<std::int64_t> markedId, const std::string& gameAddress) {
    if (entries.empty()) return "<p>No records yet.</p>\n";
    std::string out =
        "<div class=\"scroll\"><table><thead><tr><th>#</th><th>Name</th><th>Score</th>"
        "<th>Chain</th><th>Comment</th><th>Verified</th><th class=\"date\">Date (UTC)</th>"
        "</tr></thead><tbody>\n";
    // Rows keep the order of the vector and are numbered from 1, so sorting and filtering are up
    // to the caller.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RankingEntry& e = entries[i];
        // Compared by id, since one name can have several entries. With no markedId, or one that
        // is not in the list, no row is marked.
        const bool marked = markedId && *markedId == e.id;
        out += marked ? "<tr class=\"added\" id=\"added\">" : "<tr>";
        out += "<td class=\"num\">" + std::to_string(i + 1) + "</td>";
        out += "<td>" + nameLink(e.name) + "</td>";
        out += "<td class=\"num\">" + scoreText(e) + "</td>";
        out += "<td class=\"num\">" + std::to_string(e.maxChain) + "</td>";
        out += "<td class=\"comment\">" + escapeHtml(e.comment) + "</td>";
        out += "<td class=\"verified\">" + verifiedMark(e, gameAddress) + "</td>";
        // The date cell and its heading both carry the class "date", because the style hides that
        // column on narrow screens; with the class on only one of them the columns would shift.
        out += "<td class=\"date\">" + shortDateText(e.createdAt) + "</td></tr>\n";
    }
    out += "</tbody></table></div>\n";
    return out;
}

}  // namespace

// Exactly the text pageStart puts between the style tags. A policy that allows the style by its
// content holds only while nothing is added around it there.
std::string_view pageStyle() { return kStyle; }

std::string rankingPage(const std::vector<RankingEntry>& entries,
                        const std::optional<RankingEntry>& added, const std::string& gameAddress,
                        bool verifiedOnly, const std::string& notice) {
    std::string out = pageStart(verifiedOnly ? "Ranking of verified records" : "Ranking");
    if (!gameAddress.empty())
        out += "<p><a href=\"" + escapeHtml(gameAddress) + "\">Play the game</a></p>\n";
    // Each view links to the other: "?" clears the query and so the filter, "?verified=1" sets it.
    out += verifiedOnly ? "<p><a href=\"?\">All records</a></p>\n"
                        : "<p><a href=\"?verified=1\">Verified records only</a></p>\n";
    // The confirmation is built from the added entry and not from the list, so it appears even
    // when the record did not make it into the table.
    if (added) {
        out += "<p class=\"notice\">" + escapeHtml(notice) + " " + nameLink(added->name) +
               ", score " + scoreText(*added) + ", chain " + std::to_string(added->maxChain) +
               (added->verified ? ", level " + std::to_string(added->level) + ", verified" : "") +
               ".</p>\n";
        // The form posts to the entry's own address, for example "?verify=42", which receiveReplay
        // hands to verifyStored. A record that is verified already gets no form.
        if (!added->verified) out += uploadForm("?verify=" + std::to_string(added->id));
    }
    out += kVerifiedLine;
    out += entryTable(entries, added ? std::optional(added->id) : std::nullopt, gameAddress);
    return out + kVerifiedMeans + kPageEnd;
}

std::string namePage(const std::string& name, const std::vector<RankingEntry>& entries,
                     const std::string& gameAddress) {
    // The name goes in unescaped because pageStart escapes the whole title, both in the title
    // element and in the heading.
    std::string out = pageStart("Records of " + name);
    out += "<p><a href=\"?\">Back to the ranking</a></p>\n";
    out += entryTable(entries, std::nullopt, gameAddress);
    return out + kPageEnd;
}

// The action is escaped as an attribute because replayNeededPage passes a received query, which
// may hold ampersands or quotes. The file input is the only named control, so the body has exactly
// one part, and its name must stay equal to kReplayField or replayFromBody refuses the form.
std::string uploadForm(const std::string& action) {
    return "<form method=\"post\" enctype=\"multipart/form-data\" action=\"" + escapeHtml(action) +
           "\"><p>Prove this record with its replay: choose the file <b>score.rep</b> in the "
           "game's folder (beside score.dat; the game writes it with each new best score) and "
           "send it. The server plays the game again and marks the record verified when it "
           "reaches exactly this score and chain.</p><p><input type=\"file\" name=\"replay\" "
           "required> <button type=\"submit\">Send the replay</button></p></form>\n";
}

// The query is put back as it was received, without decoding, so the second request names the same
// record and differs only in carrying the file.
std::string replayNeededPage(const std::string& query) {
    return pageStart("Replay needed") +
           "<p>This ranking takes only records that come with their replay, so that the server "
           "can play the game again and prove its score. Your record was not stored.</p>\n" +
           uploadForm("?" + query) + "<p><a href=\"?\">Back to the ranking</a></p>\n" + kPageEnd;
}

std::string messagePage(const std::string& title, const std::string& message) {
    return pageStart(title) + "<p>" + escapeHtml(message) +
           "</p>\n<p><a href=\"?\">Back to the ranking</a></p>\n" + kPageEnd;
}

}  // namespace ranking
