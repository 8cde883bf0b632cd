// Reading multipart/form-data bodies.
#include "multipart_form.h"

#include <cctype>

#include "ascii_text.h"

namespace ranking {

namespace {

constexpr std::size_t kMaxBoundary = 70;
constexpr std::size_t kMaxPartHead = 1024;

bool isTokenChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

// The characters a boundary may hold (a space only inside, never at its end).
bool isBoundaryChar(char c) {
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF.
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
}

// Parameters after a media type or disposition type: "; key=value" with a token or a quoted
// value (no escapes inside: browsers percent-encode a quote in a name). Keys in lower case;
// no value when the text is not of that form or a key repeats.
std::optional<std::vector<std::pair<std::string, std::string>>> readParameters(
    std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    // Each turn takes one "; key=value" off the front. Text that is empty from the start gives an
    // empty list, but a semicolon with nothing after it is refused, as no equals sign follows.
    for (;;) {
        text = trimmed(text);
        if (text.empty()) return out;
        if (text.front() != ';') return std::nullopt;
        text = trimmed(text.substr(1));
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        const std::string_view key = text.substr(0, equals);
        // The key is not trimmed before the equals sign, so "name =x" is refused for its space.
        for (char c : key)
            if (!isTokenChar(c)) return std::nullopt;
        text.remove_prefix(equals + 1);
        std::string value;
        if (!text.empty() && text.front() == '"') {
            // The value runs to the next quote whatever lies between, so filename="a;b.txt" stays
            // one parameter although it holds a semicolon.
            const std::size_t close = text.find('"', 1);
            if (close == std::string_view::npos) return std::nullopt;
            value = text.substr(1, close - 1);
            text.remove_prefix(close + 1);
        } else {
            std::size_t end = 0;
            while (end < text.size() && isTokenChar(text[end])) ++end;
            // An unquoted value needs at least one character, while a quoted one may be empty:
            // browsers send filename="" for a file field where no file was chosen.
            if (end == 0) return std::nullopt;
            value = text.substr(0, end);
            text.remove_prefix(end);
        }
        std::string lowerKey = lowerCase(key);
        // Keys are compared after lowering, so "Name" and "name" count as a repeat. Refusing it
        // leaves no question of which value holds.
        for (const auto& [seen, ignored] : out)
            if (seen == lowerKey) return std::nullopt;
        out.emplace_back(std::move(lowerKey), std::move(value));
    }
}

// A refusal leaves the parts without a value, which tells it apart from a form that was read.
FormParse refuse(std::string error) { return {std::nullopt, std::move(error)}; }

// The header fields of one part into `part`; an error text when they are not acceptable.
std::string readPartHead(std::string_view head, FormPart& part) {
    // These flags allow each of the two fields once. A second one fails its condition below and
    // falls to the last branch, where it is refused like an unknown field.
    bool disposition = false;
    bool type = false;
    while (!head.empty()) {
        const std::size_t lineEnd = head.find("\r\n");
        const std::string_view line = head.substr(0, lineEnd);
        // The last line has no line end of its own, because parseForm cuts the head before the
        // blank line; the rest is then taken whole.
        head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
        // The line was cut at the first CRLF, so a CR or LF still in it stands alone. Refusing it
        // keeps such bytes out of the names and types stored in the part.
        for (char c : line)
            if (c == '\r' || c == '\n' || c == '\0')
                return "a part's header holds a stray line end";
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return "a part's header is malformed";
        const std::string name = lowerCase(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-disposition" && !disposition) {
            disposition = true;
            const std::size_t semicolon = value.find(';');
            if (lowerCase(trimmed(value.substr(0, semicolon))) != "form-data")
                return "a part is not form data";
            // The text is passed from the semicolon on, since readParameters expects one before
            // each parameter. A bare "form-data" gives no parameters and fails below for want of a
            // name.
            const auto parameters =
                readParameters(semicolon == std::string_view::npos ? "" : value.substr(semicolon));
            if (!parameters) return "a part's disposition is malformed";
            bool named = false;
            for (const auto& [key, text] : *parameters) {
                if (key == "name") {
                    part.name = text;
                    named = true;
                } else if (key == "filename") {
                    part.filename = text;
                    // Kept apart from the text because a filename may be present and empty.
                    part.hasFilename = true;
                } else {
                    return "a part's disposition has an unknown parameter";
                }
            }
            if (!named || part.name.empty()) return "a part has no name";
        } else if (name == "content-type" && !type) {
            type = true;
            if (value.empty()) return "a part's content type is empty";
            part.contentType = value;
        } else {
            return "a part has an unexpected or repeated header field";
        }
    }
    if (!disposition) return "a part has no disposition";
    return "";
}

}  // namespace

std::optional<std::string> formBoundary(std::string_view contentType) {
    const std::size_t semicolon = contentType.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    if (lowerCase(trimmed(contentType.substr(0, semicolon))) != "multipart/form-data")
        return std::nullopt;
    const auto parameters = readParameters(contentType.substr(semicolon));
    if (!parameters) return std::nullopt;
    std::optional<std::string> boundary;
    for (const auto& [key, value] : *parameters)
        if (key == "boundary") boundary = value;
    // The test for empty comes before back(), which must not be called on an empty string.
    if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary ||
        boundary->back() == ' ')
        return std::nullopt;
    for (char c : *boundary)
        if (!isBoundaryChar(c)) return std::nullopt;
    return boundary;
}

FormParse parseForm(std::string_view body, std::string_view boundary) {
    if (boundary.empty()) return refuse("the form has no boundary");
    const std::string first = "--" + std::string(boundary) + "\r\n";
    // The line end before a boundary belongs to the delimiter, not to the content: for boundary B,
    // "abc" CRLF "--B" gives the content "abc". The opening boundary has no line end before it and
    // is therefore matched separately.
    const std::string delimiter = "\r\n--" + std::string(boundary);
    if (body.substr(0, first.size()) != first)
        return refuse("the form does not start with its boundary");
    body.remove_prefix(first.size());
    std::vector<FormPart> parts;
    for (;;) {
        // Tested before a part is read, so a form of exactly kMaxFormParts parts passes and the
        // next part is refused.
        if (parts.size() == kMaxFormParts) return refuse("the form has too many parts");
        const std::size_t headEnd = body.find("\r\n\r\n");
        // A part without header fields is refused below (it has no disposition).
        if (headEnd == std::string_view::npos || headEnd > kMaxPartHead)
            return refuse("a part's header does not end");
        FormPart part;
        const std::string error = readPartHead(body.substr(0, headEnd), part);
        if (!error.empty()) return refuse(error);
        body.remove_prefix(headEnd + 4);
        // The search starts right after the blank line, so a part whose delimiter follows at once
        // has empty content.
        const std::size_t end = body.find(delimiter);
        if (end == std::string_view::npos) return refuse("a part does not end with the boundary");
        part.content = body.substr(0, end);
        parts.push_back(std::move(part));
        body.remove_prefix(end + delimiter.size());
        // What follows the delimiter decides: a line end opens another part, two dashes end the
        // form. With boundary AB, a content line starting "--ABC" also matches the delimiter and
        // has the form refused here.
        if (body.substr(0, 2) == "\r\n") {
            body.remove_prefix(2);
            continue;
        }
        if (body.substr(0, 2) != "--") return refuse("a boundary is followed by something else");
        body.remove_prefix(2);
        // Only one optional line end may remain; any other text after the last boundary refuses
        // the whole form.
        if (body.empty() || body == "\r\n") return {std::move(parts), ""};
        return refuse("the form has bytes after its last boundary");
    }
}

}  // namespace ranking
