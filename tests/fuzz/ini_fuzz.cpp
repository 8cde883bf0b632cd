// The configuration reader on any file: the bytes decoded as config.ini's are (byte-order
// marks, UTF-16), one key looked up by any section and key name, and the display settings
// read from the text. A value found lies inside the text, and the integer read is the
// value's number or the default.
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>

#include "configuration.h"
#include "fuzz_check.h"
#include "ini_reader.h"

namespace {

// config.ini held in memory: every key is read from the fuzzed text.
class TextProfileReader final : public ProfileReader {
public:
    explicit TextProfileReader(std::string_view text) : text_(text) {}
    std::int32_t readInteger(const char* section, const char* key, std::int32_t defaultValue,
                             const char*) override {
        return readIniInteger(text_, section, key, defaultValue);
    }

private:
    std::string_view text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string section = provider.ConsumeRandomLengthString(32);
    const std::string key = provider.ConsumeRandomLengthString(32);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const std::string text = iniTextFromFile(bytes);
    // UTF-16 code units become at most three bytes of UTF-8, a surrogate pair four; a file
    // without a byte-order mark is its own text.
    FUZZ_CHECK(text.size() <= bytes.size() * 3 / 2);
    if (!bytes.starts_with("\xEF\xBB\xBF") && !bytes.starts_with("\xFF\xFE") &&
        !bytes.starts_with("\xFE\xFF")) {
        FUZZ_CHECK(text == bytes);
    }

    const auto value = findIniValue(text, section, key);
    constexpr std::int32_t kDefault = -12345;
    const std::int32_t integer = readIniInteger(text, section, key, kDefault);
    if (value) {
        FUZZ_CHECK(value->data() >= text.data() &&
                   value->data() + value->size() <= text.data() + text.size());
        const std::string_view number = iniNumberText(*value);
        FUZZ_CHECK(integer == (number.empty() ? kDefault : parseIniInteger(number)));
    } else {
        FUZZ_CHECK(integer == kDefault);
    }

    TextProfileReader reader(text);
    const DisplaySettings settings = readDisplaySettings("C:\\game", reader);
    volatile auto sink = settings;
    (void)sink;
    return 0;
}
