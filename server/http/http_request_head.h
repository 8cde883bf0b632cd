// The head of an HTTP/1.x request (request line and header fields), read from the bytes a
// client sent so far, and what may follow it: whether a body is refused before any of it
// is read, and whether the connection stays open after the answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ranking {

struct RequestHead {
    std::string method;
    std::string target;    // as received: path and query, still escaped
    int minorVersion = 1;  // HTTP/1.0 or HTTP/1.1
    std::vector<std::pair<std::string, std::string>> fields;  // names in lower case

    // The value of a field, or no value when it is absent. Repeated fields are joined with
    // ", " as HTTP allows.
    std::optional<std::string> field(std::string_view lowerCaseName) const;
};

enum class HeadState {
    Incomplete,  // the blank line that ends the head has not arrived yet
    Complete,
    Malformed,  // answered with 400
    TooLarge,   // request line and fields over the limit: answered with 431
};

struct HeadParse {
    HeadState state = HeadState::Incomplete;
    RequestHead head;
    std::size_t headBytes = 0;  // when complete: the bytes the head took, blank line included
};

// Reads a head from the start of `bytes` (empty lines before the request line are skipped).
// A head is at most `maxHeadBytes` long; more bytes without its end make it TooLarge.
HeadParse parseRequestHead(std::string_view bytes, std::size_t maxHeadBytes);

// What to do about a request's body, decided from its head alone.
struct BodyDecision {
    int refusalStatus = 0;  // non-zero: answer this status and close, read nothing more
    std::string refusalText;
    std::size_t bodyBytes = 0;     // otherwise: the body's length, read whole before handling
    bool expectsContinue = false;  // the client waits for "100 Continue" before sending it
};

// `maxBodyBytes` is what the request's route accepts (0: no body). A body that is compressed,
// without a length, longer than the route accepts, or sent where none is accepted is refused.
BodyDecision decideBody(const RequestHead& head, std::size_t maxBodyBytes);

// Whether the client asked to keep the connection open after this request.
bool wantsKeepAlive(const RequestHead& head);

}  // namespace ranking
