#include "hand_off_address.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// The usual percent-decoding a server applies to a query: "%" and two hexadecimal digits of
// either case become that byte; everything else stays.
std::string percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Every byte value on its own: printable ASCII passes, every other byte becomes "%XX".
TEST(HandOffAddress, EncodesExactlyTheBytesOutsidePrintableAscii) {
    int encodedCount = 0;
    for (int value = 0x00; value <= 0xFF; ++value) {
        const std::string byte(1, static_cast<char>(value));
        std::string expected = byte;
        if (value < 0x21 || value > 0x7E) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(value));
            expected = hex;
            ++encodedCount;
        }
        EXPECT_EQ(handOffAddress(byte), expected) << "byte 0x" << std::hex << value;
    }
    EXPECT_EQ(encodedCount, 256 - 94);
}

TEST(HandOffAddress, LeavesAPrintableAddressAndItsEscapesAlone) {
    struct Case {
        std::string_view address;
        std::string_view expected;
    };
    const Case cases[] = {
        {"", ""},
        {"http://localhost:8080/ranking/mof_ranking.cgi",
         "http://localhost:8080/ranking/mof_ranking.cgi"},
        {"x.cgi?v2=Tom%26Jerry%3d1&v1=500", "x.cgi?v2=Tom%26Jerry%3d1&v1=500"},
        // 名前 a, a full-width space, a tab and DEL in a query.
        {"x?v2=\x96\xbc\x91O a&v5=\x81\x40\t\x7f", "x?v2=%96%BC%91O%20a&v5=%81@%09%7F"},
        // A zero byte inside the view is a byte like any other.
        {std::string_view("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases) EXPECT_EQ(handOffAddress(c.address), c.expected) << c.expected;
}

// What the server decodes from the handed-off address is what it would decode from the
// address as built: every byte of the request arrives as it was.
TEST(HandOffAddress, DecodesToTheSameBytesAsTheAddressItEncodes) {
    std::string everyByteOnce;
    for (int value = 0; value <= 0xFF; ++value) everyByteOnce += static_cast<char>(value);
    const std::string addresses[] = {
        "http://h/r.cgi?v2=" + everyByteOnce + "&v5=%81%40",
        "http://h/r.cgi?v2=%2e%2d\x82\xa0 x&v1=1",
        everyByteOnce,
    };
    for (const std::string& address : addresses) {
        const std::string handedOff = handOffAddress(address);
        for (const char c : handedOff) {
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_TRUE(byte >= 0x21 && byte <= 0x7E) << "byte 0x" << std::hex << int(byte);
        }
        EXPECT_EQ(percentDecoded(handedOff), percentDecoded(address));
    }
}

}  // namespace
