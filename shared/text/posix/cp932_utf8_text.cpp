#include "cp932_utf8_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

std::string utf8FromCp932(const char* text) {
    if (!text) return {};
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    std::vector<char> input(text, text + std::strlen(text));
    // A code page 932 character is at most two bytes and becomes at most three in UTF-8.
    std::vector<char> output(input.size() * 3 + 4);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Not code page 932: one replacement character for the byte, then on.
        if (outLeft < 3) break;
        std::memcpy(out, "\xEF\xBF\xBD", 3);
        out += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}
