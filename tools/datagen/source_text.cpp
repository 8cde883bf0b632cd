/*
 * Cuts a source file into numbered lines, lines into words and words into numbers. Callers hand
 * the path and line number back when they parse a word or fail, which is how an error can point to
 * its place. Faults are thrown as SourceError, so no partial result is returned.
 */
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
        // Counted before any line is skipped, so the numbers match the file.
        ++number;
        if (keepHash) {
            const auto first = raw.find_first_not_of(" \t");
            if (first != std::string::npos && raw[first] == '#') continue;
        } else if (const auto hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        // Comes after the comment is cut, so the blanks before it go too. Leading blanks stay,
        // since they count in a pixel row's width.
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
            raw.pop_back();
        // Callers take the first word of a line without checking that there is one.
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

namespace {

// The whole word as a number of type T, or an error naming what was expected.
template <typename T>
T parseWhole(const std::string& path, int line, const std::string& word, const char* expected) {
    T value{};
    const auto* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // The first test refuses an empty word or a number too large for T; the second refuses
    // leftovers such as the x in 12x.
    if (error != std::errc() || stop != end)
        failAt(path, line, std::string(expected) + ": " + word);
    return value;
}

}  // namespace

long parseInteger(const std::string& path, int line, const std::string& word) {
    return parseWhole<long>(path, line, word, "not a whole number");
}

double parseNumber(const std::string& path, int line, const std::string& word) {
    return parseWhole<double>(path, line, word, "not a number");
}

}  // namespace datagen
