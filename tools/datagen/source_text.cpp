#include "source_text.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace datagen {

std::vector<SourceLine> readSourceLines(const std::string& path, bool keepHash) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path + ": cannot open");
    std::vector<SourceLine> lines;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (keepHash) {
            if (!raw.empty() && raw[0] == '#') continue;
        } else if (const auto hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
            raw.pop_back();
        if (raw.find_first_not_of(" \t") == std::string::npos) continue;
        lines.push_back({number, raw});
    }
    return lines;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

void failAt(const std::string& path, int line, const std::string& message) {
    throw SourceError(path + ":" + std::to_string(line) + ": " + message);
}

long parseInteger(const std::string& path, int line, const std::string& word) {
    long value = 0;
    const auto* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end) failAt(path, line, "not a whole number: " + word);
    return value;
}

double parseNumber(const std::string& path, int line, const std::string& word) {
    double value = 0;
    const auto* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end) failAt(path, line, "not a number: " + word);
    return value;
}

}  // namespace datagen
