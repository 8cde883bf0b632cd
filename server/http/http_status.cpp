/*
 * Turns a status code into the fixed English phrase for it, through a single switch without any
 * state.
 */
#include "http_status.h"

namespace ranking {

// The views returned point at string literals, so they stay valid for the whole run and need no
// copy.
std::string_view reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 206: return "Partial Content";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        // A code without a case still gets a phrase: 201, for example, yields "Unknown".
        default: return "Unknown";
    }
}

}  // namespace ranking
