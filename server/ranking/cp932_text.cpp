// Code page 932 to UTF-8 through the C library's iconv, which refuses invalid sequences.
#include "cp932_text.h"

#include <iconv.h>

#include <cstdint>

namespace ranking {

namespace {

const iconv_t kInvalidConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// One converter per thread: an iconv descriptor carries state and must not be shared, and
// opening one per call costs more than converting a name.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != kInvalidConverter) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t handle() const { return handle_; }

private:
    iconv_t handle_;
};

// `bytes` through the converter, or no value when any of them cannot be converted. Each
// input byte becomes at most `growth` output bytes.
std::optional<std::string> convert(Converter& converter, std::string_view bytes,
                                   std::size_t growth) {
    if (converter.handle() == kInvalidConverter) return std::nullopt;
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string input(bytes);
    std::string output(bytes.size() * growth, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;  // EILSEQ or EINVAL (truncated character at the end)
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "CP932");
    // A double-byte character becomes at most three UTF-8 bytes, a single byte at most three
    // (half-width katakana).
    return convert(converter, bytes, 3);
}

std::optional<std::string> utf8ToCp932(std::string_view text) {
    thread_local Converter converter("CP932", "UTF-8");
    // No character takes more bytes in code page 932 than in UTF-8.
    return convert(converter, text, 1);
}

}  // namespace ranking
