// Decodes code page 932 bytes to UTF-8 with the C library's iconv, independently of the tool
// that produced the bytes, so tests can compare stored texts with the texts they stand for.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

inline std::string cp932ToUtf8(std::string_view bytes) {
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        ADD_FAILURE() << "iconv cannot convert from CP932";
        return {};
    }
    std::string input(bytes);
    std::string output(bytes.size() * 3, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "not valid CP932: " << bytes;
        return {};
    }
    output.resize(output.size() - outLeft);
    return output;
}
