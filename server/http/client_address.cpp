// Reading the forwarding fields from the right.
#include "client_address.h"

#include "ascii_text.h"

namespace ranking {

namespace {

// Splits comma-separated lists, field after field, into trimmed items.
std::vector<std::string_view> listItems(const std::vector<std::string>& values) {
    std::vector<std::string_view> items;
    for (std::string_view value : values) {
        for (;;) {
            const std::size_t comma = value.find(',');
            // Without a comma the npos count takes the rest of the value. Empty items are kept, so
            // "a,,b" gives three. The items are views into the caller's strings, which must
            // outlive them.
            items.push_back(trimmed(value.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
    }
    return items;
}

// The node of one Forwarded element's "for" parameter, without quotes or port:
// for=192.0.2.60, for="[2001:db8::1]:4711", for="192.0.2.60:80".
std::string forwardedNode(std::string_view element) {
    // Walks the element's semicolon-separated pairs; the first one named "for", in any letter
    // case, decides.
    for (;;) {
        const std::size_t semicolon = element.find(';');
        const std::string_view pair = trimmed(element.substr(0, semicolon));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos &&
            lowerCase(trimmed(pair.substr(0, equals))) == "for") {
            std::string_view node = trimmed(pair.substr(equals + 1));
            if (node.size() >= 2 && node.front() == '"' && node.back() == '"')
                node = node.substr(1, node.size() - 2);
            if (!node.empty() && node.front() == '[') {
                const std::size_t close = node.find(']');
                // For [2001:db8::1]:4711 the bracket closes at index 12, so 11 characters from
                // index 1 remain and the port is dropped. An unclosed bracket leaves the node
                // whole.
                return close == std::string_view::npos ? std::string(node)
                                                       : std::string(node.substr(1, close - 1));
            }
            // An IPv4 node may carry a port; a bare IPv6 node (not allowed unbracketed) may not.
            const std::size_t colon = node.find(':');
            if (colon != std::string_view::npos &&
                node.find(':', colon + 1) == std::string_view::npos)
                node = node.substr(0, colon);
            return std::string(node);
        }
        // An element without "for" still yields an entry, so it keeps its place in the chain.
        if (semicolon == std::string_view::npos) return "";
        element.remove_prefix(semicolon + 1);
    }
}

}  // namespace

// One bad item rejects the whole list, while empty text gives an empty list rather than no value.
std::optional<std::vector<AddressPrefix>> parseAddressList(std::string_view text) {
    std::vector<AddressPrefix> prefixes;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(" \t,", at);
        const std::string_view item =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        // Adjacent separators, as in "a, b", leave empty items between them, which are skipped.
        if (!item.empty()) {
            const std::optional<AddressPrefix> prefix = parseAddressPrefix(item);
            if (!prefix) return std::nullopt;
            prefixes.push_back(*prefix);
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return prefixes;
}

std::string clientAddressOf(std::string_view peer, const ForwardingFields& fields,
                            const std::vector<AddressPrefix>& trustedProxies) {
    if (!isInAny(trustedProxies, peer)) return std::string(peer);
    std::vector<std::string> chain;
    // The two fields are never mixed: once a Forwarded field is present, X-Forwarded-For is
    // ignored.
    if (!fields.forwarded.empty()) {
        for (std::string_view element : listItems(fields.forwarded))
            chain.push_back(forwardedNode(element));
    } else {
        for (std::string_view item : listItems(fields.forwardedFor)) chain.emplace_back(item);
    }
    std::string client(peer);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::optional<IpAddress> address = parseIpAddress(*it);
        // Returns the peer, not the trusted hop reached so far in client.
        if (!address) return std::string(peer);
        client = *it;
        if (!isInAny(trustedProxies, *it)) break;
    }
    return client;
}

}  // namespace ranking
