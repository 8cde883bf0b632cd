// The query string of a request as key and value byte strings, decoded exactly: "%XX" stands
// for one byte and every other byte stands for itself ("+" is a plus sign, since the ranking
// request never writes a space that way).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ranking {

// Decodes "%XX" escapes (either case of hexadecimal digit). No value when a "%" is not
// followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);

// Keys and values in the order they stand; a key may occur more than once.
using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// Splits at "&", then each part at its first "=" (a part without one has an empty value),
// and decodes both sides. Empty parts (as in "a=1&&b=2") are skipped. No value when any
// escape is malformed.
std::optional<QueryParameters> parseQuery(std::string_view query);

// How many times `key` occurs, and the value of its first occurrence.
std::size_t countKey(const QueryParameters& parameters, std::string_view key);
const std::string* findValue(const QueryParameters& parameters, std::string_view key);

}  // namespace ranking
