#include "ini_reader.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes outside ASCII (code page 932 lead and trail bytes among them) compare exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Splits off the next line (without its LF, nor the CR of a CR LF) from `text`.
std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::optional<std::string_view> findIniValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
    enum class Place { BeforeSection, OtherSection, WantedSection };
    Place place = Place::BeforeSection;
    while (!text.empty()) {
        const std::string_view line = trimBlanks(takeLine(text));
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (place == Place::WantedSection) {
                return std::nullopt;  // the first section of the name has ended
            }
            const std::string_view name = trimBlanks(line.substr(1, line.find(']') - 1));
            place = equalIgnoringAsciiCase(name, section) ? Place::WantedSection
                                                          : Place::OtherSection;
            continue;
        }
        if (place != Place::WantedSection) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = trimBlanks(line.substr(0, equals));
        if (!name.empty() && equalIgnoringAsciiCase(name, key)) {
            return trimBlanks(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::int32_t parseIniInteger(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // Unsigned arithmetic wraps by definition; the conversion back to signed is modular
    // since C++20.
    std::uint32_t magnitude = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            break;
        }
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::int32_t readIniInteger(std::string_view text, std::string_view section,
                            std::string_view key, std::int32_t defaultValue) {
    const std::optional<std::string_view> value = findIniValue(text, section, key);
    return value ? parseIniInteger(*value) : defaultValue;
}
