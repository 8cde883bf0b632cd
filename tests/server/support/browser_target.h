// The request target a browser sends for an address the ranking submitter opens.
#pragma once

#include <string>

// A browser escapes what may not stand in a request line: controls, space, DEL and bytes
// of 0x80 and above. Everything the submitter escaped stays as it is. The target starts at
// the script's path.
inline std::string browserTarget(const std::string& address) {
    const std::string path = address.substr(address.find("/ranking/mof_ranking.cgi"));
    std::string target;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            constexpr char hex[] = "0123456789ABCDEF";
            target += '%';
            target += hex[byte >> 4];
            target += hex[byte & 15];
        } else {
            target += c;
        }
    }
    return target;
}
