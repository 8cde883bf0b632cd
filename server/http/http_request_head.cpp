// Request heads: a strict reading of the request line and the fields, enough for what this
// server answers. Anything ambiguous (folded lines, conflicting lengths) is refused rather
// than guessed at, so that no proxy in front of the server can read a request differently.
#include "http_request_head.h"

#include <algorithm>

#include "ascii_text.h"

namespace ranking {

namespace {

// Letters and digits are compared as ASCII ranges, so the locale plays no part. Spaces, colons,
// control characters and bytes above 0x7F all fail.
bool isTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isTargetChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F;
}

bool parseRequestLine(std::string_view line, RequestHead& head) {
    // Splitting at the first and last space leaves any extra space inside the target, where
    // isTargetChar refuses it: "GET /a b HTTP/1.1" gives the target "/a b". With a single space
    // both positions are equal and the line is refused.
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return false;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() ||
        !std::all_of(target.begin(), target.end(), isTargetChar))
        return false;
    if (version == "HTTP/1.1")
        head.minorVersion = 1;
    else if (version == "HTTP/1.0")
        head.minorVersion = 0;
    else
        return false;
    head.method = method;
    head.target = target;
    return true;
}

bool parseField(std::string_view line, RequestHead& head) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view name = line.substr(0, colon);
    // A space before the colon fails here too, as in "Host : a", and so does an empty name.
    if (!isToken(name)) return false;  // also refuses folded continuation lines
    const std::string_view value = trimmed(line.substr(colon + 1));
    for (char c : value) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them pass.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) return false;
    }
    // Stored names are lower case because field() and contentLength() compare them exactly.
    head.fields.emplace_back(lowerCase(name), std::string(value));
    return true;
}

// Content-Length as a plain decimal count; repeated values must agree.
std::optional<std::size_t> contentLength(const RequestHead& head, bool& malformed) {
    std::optional<std::size_t> length;
    for (const auto& [name, value] : head.fields) {
        if (name != "content-length") continue;
        // Fifteen digits at most always fit in an unsigned long long, so stoull below cannot
        // throw. Signs and lists such as "5, 5" fail the digit test.
        if (value.empty() || value.size() > 15 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // An empty result alone means the field is absent; this flag tells an invalid one
            // apart.
            malformed = true;
            return std::nullopt;
        }
        const std::size_t parsed = std::stoull(value);
        // Numbers are compared, not text, so "5" and "005" agree.
        if (length && *length != parsed) {
            malformed = true;
            return std::nullopt;
        }
        length = parsed;
    }
    return length;
}

BodyDecision refuse(int status, std::string text) {
    BodyDecision decision;
    decision.refusalStatus = status;
    decision.refusalText = std::move(text);
    return decision;
}

}  // namespace

// The name must be passed in lower case or nothing matches. A field present with an empty value
// yields an empty string, not nullopt.
std::optional<std::string> RequestHead::field(std::string_view lowerCaseName) const {
    std::optional<std::string> joined;
    for (const auto& [name, value] : fields) {
        if (name != lowerCaseName) continue;
        joined = joined ? *joined + ", " + value : value;
    }
    return joined;
}

HeadParse parseRequestHead(std::string_view bytes, std::size_t maxHeadBytes) {
    HeadParse result;
    std::size_t start = 0;
    while (bytes.substr(start, 2) == "\r\n") start += 2;
    const std::size_t end = bytes.find("\r\n\r\n", start);
    if (end == std::string_view::npos) {
        // Exactly maxHeadBytes without an end is still Incomplete, so a caller must read at least
        // one byte more to reach TooLarge.
        if (bytes.size() > maxHeadBytes) result.state = HeadState::TooLarge;
        return result;
    }
    // Counted from the start of `bytes`, skipped empty lines included, so the body begins at this
    // offset.
    result.headBytes = end + 4;
    if (result.headBytes > maxHeadBytes) {
        result.state = HeadState::TooLarge;
        return result;
    }
    // Every early return below reports Malformed; only reaching the end changes it.
    result.state = HeadState::Malformed;
    // For "GET / HTTP/1.1\r\nHost: a\r\n\r\n", end is 23, headBytes 27 and rest the first 25
    // bytes. Keeping the last field's CR LF means each find below succeeds and the loop ends on an
    // empty rest.
    std::string_view rest = bytes.substr(start, end + 2 - start);  // each line ends in CR LF
    const std::size_t lineEnd = rest.find("\r\n");
    if (!parseRequestLine(rest.substr(0, lineEnd), result.head)) return result;
    rest.remove_prefix(lineEnd + 2);
    while (!rest.empty()) {
        const std::size_t fieldEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, fieldEnd);
        // A CR still in the line has no LF after it; the raw line is checked before parseField
        // trims the value.
        if (line.find('\r') != std::string_view::npos || !parseField(line, result.head))
            return result;
        rest.remove_prefix(fieldEnd + 2);
    }
    result.state = HeadState::Complete;
    return result;
}

BodyDecision decideBody(const RequestHead& head, std::size_t maxBodyBytes) {
    bool malformed = false;
    const std::optional<std::size_t> length = contentLength(head, malformed);
    if (malformed) return refuse(400, "The request's Content-Length is not valid.");
    // The field's presence is enough, whatever coding it names.
    const bool chunked = head.field("transfer-encoding").has_value();
    // Even "Content-Length: 0" conflicts here, since the optional then holds a value.
    if (chunked && length)
        return refuse(400, "The request gives both a length and a transfer coding.");
    const bool hasBody = chunked || length.value_or(0) > 0;
    if (!hasBody) return {};
    if (head.field("content-encoding"))
        return refuse(415, "Compressed request bodies are not accepted.");
    if (maxBodyBytes == 0) {
        if (head.method == "GET" || head.method == "HEAD")
            return refuse(413, "This address accepts no request body.");
        return refuse(405, "This address accepts no request body; use GET.");
    }
    // Past this line the length is present and above zero, which makes the dereferences below
    // valid.
    if (chunked) return refuse(411, "A request body needs a Content-Length.");
    if (*length > maxBodyBytes)
        return refuse(413, "The request body is longer than this address accepts (" +
                               std::to_string(maxBodyBytes) + " bytes).");
    BodyDecision decision;
    decision.bodyBytes = *length;
    const std::optional<std::string> expect = head.field("expect");
    decision.expectsContinue = expect && lowerCase(*expect) == "100-continue";
    return decision;
}

bool wantsKeepAlive(const RequestHead& head) {
    const std::string connection = lowerCase(head.field("connection").value_or(""));
    // Tested first, so "keep-alive, close" closes. Without either word, HTTP/1.0 closes and
    // HTTP/1.1 stays open.
    if (connection.find("close") != std::string::npos) return false;
    if (head.minorVersion == 0) return connection.find("keep-alive") != std::string::npos;
    return true;
}

}  // namespace ranking
