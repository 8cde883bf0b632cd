// The leading decimal digits of a registry text value, which need not be zero-terminated:
// "75" and "75 Hz" are 75; an empty or non-numeric text is 0. Only `text` is read.
#pragma once

#include <cstdint>
#include <span>

inline std::int32_t leadingDecimal(std::span<const char> text) {
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}
