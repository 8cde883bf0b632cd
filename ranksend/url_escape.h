// Escaping of the request's two texts for the query string.
#pragma once

#include <string>
#include <string_view>

// Appends `text` to `address`, writing each byte from 0x21 to 0x2F and from 0x3A to 0x3F
// (exclamation mark to slash, colon to question mark) as "%" and two lowercase hexadecimal
// digits. Every other byte, space and bytes of 0x80 and above included, is appended as it is,
// so code page 932 double-byte characters pass unchanged.
void appendUrlEscaped(std::string_view text, std::string& address);
