// Client addresses as numbers: parsing, prefixes (ADDRESS/BITS) and the group an address is
// counted in by the per-visitor limits. IPv4 addresses are held as IPv4-mapped IPv6
// addresses, so one comparison serves both families.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};
    bool isV4 = false;
};

// A numeric IPv4 or IPv6 address ("192.0.2.1", "2001:db8::1"); IPv6 may be bracketed.
std::optional<IpAddress> parseIpAddress(std::string_view text);

struct AddressPrefix {
    IpAddress base;
    int bits = 0;  // of the address's own family: 0..32 for IPv4, 0..128 for IPv6

    bool contains(const IpAddress& address) const;
};

// "ADDRESS" (the one address) or "ADDRESS/BITS".
std::optional<AddressPrefix> parseAddressPrefix(std::string_view text);

bool isInAny(const std::vector<AddressPrefix>& prefixes, std::string_view address);

// The key the per-visitor limits count an address under: an IPv4 address itself, an IPv6
// address's /64 (one household or one server usually holds a whole /64) written as
// "2001:db8:1:2::/64". Text that is no address is its own group.
std::string addressGroup(std::string_view address);

}  // namespace ranking
