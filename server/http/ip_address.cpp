// Address parsing with inet_pton and bit-prefix comparison.
#include "ip_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace ranking {

namespace {

constexpr int kMappedV4Offset = 96;  // an IPv4 address sits in the last 32 of 128 bits

}  // namespace

std::optional<IpAddress> parseIpAddress(std::string_view text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // INET6_ADDRSTRLEN counts the ending zero, so text of that length is already too long. The
    // copy below is needed because inet_pton reads up to a zero, which a string_view does not
    // promise.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string zeroEnded(text);
    IpAddress address;
    in_addr v4{};
    if (::inet_pton(AF_INET, zeroEnded.c_str(), &v4) == 1) {
        address.isV4 = true;
        address.bytes[10] = 0xFF;
        address.bytes[11] = 0xFF;
        // s_addr is in network order, so its bytes copy in written order on any host.
        const auto* octets = reinterpret_cast<const std::uint8_t*>(&v4.s_addr);
        for (int i = 0; i < 4; ++i) address.bytes[12 + i] = octets[i];
        return address;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, zeroEnded.c_str(), &v6) != 1) return std::nullopt;
    for (int i = 0; i < 16; ++i) address.bytes[i] = v6.s6_addr[i];
    // An IPv4-mapped IPv6 address is the IPv4 client it stands for.
    address.isV4 = IN6_IS_ADDR_V4MAPPED(&v6);
    return address;
}

bool AddressPrefix::contains(const IpAddress& address) const {
    // Without this test the IPv6 prefix ::/0 would also contain every IPv4 address, since those
    // are held in the same 16 bytes.
    if (address.isV4 != base.isV4) return false;
    const int total = bits + (base.isV4 ? kMappedV4Offset : 0);
    for (int bit = 0; bit < total; ++bit) {
        // Bits count from the highest of each byte: bit 11 is in byte 1 under mask 0x10.
        const int mask = 0x80 >> (bit % 8);
        if ((address.bytes[bit / 8] & mask) != (base.bytes[bit / 8] & mask)) return false;
    }
    return true;
}

std::optional<AddressPrefix> parseAddressPrefix(std::string_view text) {
    const std::size_t slash = text.find('/');
    const std::optional<IpAddress> base = parseIpAddress(text.substr(0, slash));
    if (!base) return std::nullopt;
    const int maxBits = base->isV4 ? 32 : 128;
    AddressPrefix prefix{*base, maxBits};
    if (slash == std::string_view::npos) return prefix;
    const std::string_view bitsText = text.substr(slash + 1);
    int bits = -1;
    const auto [end, error] =
        std::from_chars(bitsText.data(), bitsText.data() + bitsText.size(), bits);
    // from_chars stops at the first character it cannot use, so the end is compared as well: "24x"
    // is refused. It also accepts a minus sign, hence the test for negative values.
    if (bitsText.empty() || error != std::errc() || end != bitsText.data() + bitsText.size() ||
        bits < 0 || bits > maxBits)
        return std::nullopt;
    prefix.bits = bits;
    return prefix;
}

bool isInAny(const std::vector<AddressPrefix>& prefixes, std::string_view address) {
    if (prefixes.empty()) return false;
    const std::optional<IpAddress> parsed = parseIpAddress(address);
    // Text that is not an address belongs to no prefix, not even to one of 0 bits.
    if (!parsed) return false;
    for (const AddressPrefix& prefix : prefixes)
        if (prefix.contains(*parsed)) return true;
    return false;
}

std::string addressGroup(std::string_view address) {
    const std::optional<IpAddress> parsed = parseIpAddress(address);
    if (!parsed) return std::string(address);
    char text[INET6_ADDRSTRLEN] = "";
    if (parsed->isV4) {
        ::inet_ntop(AF_INET, &parsed->bytes[12], text, sizeof text);
        return text;
    }
    in6_addr network{};
    // The low eight bytes stay zero, so 2001:db8:1:2::5 and 2001:db8:1:2::9 both give
    // "2001:db8:1:2::/64".
    for (int i = 0; i < 8; ++i) network.s6_addr[i] = parsed->bytes[i];
    ::inet_ntop(AF_INET6, &network, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace ranking
