// Whose request it is. Behind a reverse proxy every request comes from the proxy's address;
// the proxy names the client in Forwarded or X-Forwarded-For. Those fields are believed only
// when the peer itself is a trusted proxy: anyone else could write any address there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ip_address.h"

namespace ranking {

struct ForwardingFields {
    std::vector<std::string> forwarded;     // every Forwarded field's value, in order
    std::vector<std::string> forwardedFor;  // every X-Forwarded-For field's value, in order
};

// The client's address: the peer's when it is not a trusted proxy. From a trusted proxy, the
// right-most address of Forwarded (or, without Forwarded, X-Forwarded-For) that is not a
// trusted proxy itself; the proxy's own address when the list is empty, or when that entry is
// no address (as "unknown" or an obfuscated name), so that such clients share the proxy's
// limits rather than escape them; the left-most when every entry is a trusted proxy.
// A list of trusted proxies, ADDRESS or ADDRESS/BITS separated by spaces or commas; no value
// when an item is neither.
std::optional<std::vector<AddressPrefix>> parseAddressList(std::string_view text);

std::string clientAddressOf(std::string_view peer, const ForwardingFields& fields,
                            const std::vector<AddressPrefix>& trustedProxies);

}  // namespace ranking
