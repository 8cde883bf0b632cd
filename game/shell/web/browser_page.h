// What the game needs of the page around it: the address's query, a value kept in the
// browser's local storage, and the calendar clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace browser_page {

// location.search, "?..." or empty.
std::string query();

// The UTF-16 value stored under `key`; nothing when there is none or storage is refused.
std::optional<std::u16string> readStorage(const char* key);
// Stores `value` under `key`; false when the browser refused (private mode, quota).
bool writeStorage(const char* key, const std::u16string& value);
// Removes the value under `key`, if storage can be reached.
void removeStorage(const char* key);

// Seconds since 1970, truncated to 32 bits.
std::uint32_t calendarSeconds();

}  // namespace browser_page
