#include "browser_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(char*, js_query, (), {
    const text = location.search || "";
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

// The value's UTF-16 code units in a new buffer (its length in *length), or null when there
// is no value or storage cannot be reached.
EM_JS(char16_t*, js_read_storage, (const char* key, int* length), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { value = null; }
    if (value === null) return 0;
    const buffer = _malloc(value.length * 2 + 2);
    for (let i = 0; i < value.length; ++i) HEAPU16[(buffer >> 1) + i] = value.charCodeAt(i);
    HEAP32[length >> 2] = value.length;
    return buffer;
});

EM_JS(int, js_write_storage, (const char* key, const char16_t* units, int length), {
    let value = "";
    for (let i = 0; i < length; ++i) value += String.fromCharCode(HEAPU16[(units >> 1) + i]);
    try { window.localStorage.setItem(UTF8ToString(key), value); return 1; } catch (e) { return 0; }
});

EM_JS(void, js_remove_storage, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

EM_JS(double, js_calendar_seconds, (), {
    return Math.floor(Date.now() / 1000);
});
// clang-format on

}  // namespace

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
