// HTML of the ranking pages. Links are relative to the script's own address, so the pages
// work under any host and behind any web server.
#include "ranking_page.h"

#include "entry_format.h"
#include "text_escape.h"

namespace ranking {

namespace {

// Builds whole HTML pages as strings: each is pageStart, a body and kPageEnd, and the ranking and
// the page of one name share entryTable for their rows. Names, comments, titles and messages are
// passed in raw and escaped at the point where they are written, so callers must not escape them
// first. The style text goes into each page and out through pageStyle from the same constant,
// which keeps the two identical.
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
    ".notice{background:#eef6ff;padding:.5em;border-radius:.3em}"
    "@media (max-width:40em){th.date,td.date{display:none}body{font-size:.95em}}";

std::string pageStart(const std::string& title) {
    // Nothing but kStyle may stand between the style tags, not even a line break, because the
    // content security policy allows exactly that text.
    return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           escapeHtml(title) + "</title><style>" + std::string(kStyle) +
           "</style></head><body>\n<h1>" + escapeHtml(title) + "</h1>\n";
}

const std::string kPageEnd = "</body></html>\n";

std::string nameLink(const std::string& name) {
    // The name is encoded once for each place it appears: "A&B" becomes A%26B in the address and
    // A&amp;B in the visible text. With HTML escaping alone, the browser would send a query whose
    // name ends at "A".
    return "<a href=\"?name=" + percentEncode(name) + "\">" + escapeHtml(name) + "</a>";
}

std::string entryTable(const std::vector<RankingEntry>& entries,
                       std::optional<std::int64_t> markedId) {
    if (entries.empty()) return "<p>No records yet.</p>\n";
    std::string out =
        "<div class=\"scroll\"><table><thead><tr><th>#</th><th>Name</th><th>Score</th>"
        "<th>Chain</th><th>Comment</th><th class=\"date\">Date (UTC)</th></tr></thead><tbody>\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RankingEntry& e = entries[i];
        // Without a markedId no row matches. The added class colours the row, and the id gives a
        // link something to jump to.
        const bool marked = markedId && *markedId == e.id;
        out += marked ? "<tr class=\"added\" id=\"added\">" : "<tr>";
        // The number counts places in this list, so on the page of one name it is the rank among
        // that name's own entries.
        out += "<td class=\"num\">" + std::to_string(i + 1) + "</td>";
        out += "<td>" + nameLink(e.name) + "</td>";
        out += "<td class=\"num\">" + scoreText(e) + "</td>";
        out += "<td class=\"num\">" + std::to_string(e.maxChain) + "</td>";
        out += "<td class=\"comment\">" + escapeHtml(e.comment) + "</td>";
        out += "<td class=\"date\">" + shortDateText(e.createdAt) + "</td></tr>\n";
    }
    out += "</tbody></table></div>\n";
    return out;
}

}  // namespace

std::string_view pageStyle() { return kStyle; }

std::string rankingPage(const std::vector<RankingEntry>& entries,
                        const std::optional<RankingEntry>& added, const std::string& gameAddress) {
    std::string out = pageStart("Ranking");
    if (!gameAddress.empty())
        out += "<p><a href=\"" + escapeHtml(gameAddress) + "\">Play the game</a></p>\n";
    // The confirmation does not depend on the table: a record below its name's best entry has no
    // row there to mark.
    if (added) {
        out += "<p class=\"notice\">Your record was added: " + nameLink(added->name) + ", score " +
               scoreText(*added) + ", chain " + std::to_string(added->maxChain) + ".</p>\n";
    }
    out += entryTable(entries, added ? std::optional(added->id) : std::nullopt);
    return out + kPageEnd;
}

std::string namePage(const std::string& name, const std::vector<RankingEntry>& entries) {
    // The name goes in unescaped because pageStart escapes the title for both the title element
    // and the heading; escaping it here too would show "&" as "&amp;".
    std::string out = pageStart("Records of " + name);
    out += "<p><a href=\"?\">Back to the ranking</a></p>\n";
    out += entryTable(entries, std::nullopt);
    return out + kPageEnd;
}

std::string messagePage(const std::string& title, const std::string& message) {
    return pageStart(title) + "<p>" + escapeHtml(message) +
           "</p>\n<p><a href=\"?\">Back to the ranking</a></p>\n" + kPageEnd;
}

}  // namespace ranking
