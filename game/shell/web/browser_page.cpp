#include "browser_page.h"

#include <cstdlib>

// The page's side, in web_glue.js.
extern "C" {
char* js_query();
// The value's UTF-16 code units in a new buffer (its length in *length), or null when there
// is no value or storage cannot be reached.
char16_t* js_read_storage(const char* key, int* length);
int js_write_storage(const char* key, const char16_t* units, int length);
void js_remove_storage(const char* key);
double js_calendar_seconds();
}  // extern "C"

namespace browser_page {

std::string query() {
    char* text = js_query();
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::optional<std::u16string> readStorage(const char* key) {
    int length = 0;
    char16_t* units = js_read_storage(key, &length);
    if (!units) return std::nullopt;
    std::u16string value(units, static_cast<std::size_t>(length));
    std::free(units);
    return value;
}

bool writeStorage(const char* key, const std::u16string& value) {
    return js_write_storage(key, value.data(), static_cast<int>(value.size())) != 0;
}

void removeStorage(const char* key) { js_remove_storage(key); }

std::uint32_t calendarSeconds() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(js_calendar_seconds()));
}

}  // namespace browser_page
