// Reading the data sources: plain text, one statement per line, "#" starting a comment.
// Every error names the file and the line, so a person editing a source finds the fault.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace datagen {

struct SourceLine {
    int number = 0;    // 1-based line number in the file
    std::string text;  // the line without its comment and trailing blanks
};

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's meaningful lines: comments removed, blank lines dropped, trailing blanks and
// carriage returns trimmed. When `keepHash` is true, "#" is an ordinary character (pixel
// grids and sharps use it); a comment is then a line whose first non-blank is "#".
std::vector<SourceLine> readSourceLines(const std::string& path, bool keepHash = false);

// Splits a line into words separated by blanks.
std::vector<std::string> splitWords(const std::string& text);

// "file:line: message"
[[noreturn]] void failAt(const std::string& path, int line, const std::string& message);

// Whole-text number parsing with a readable error.
long parseInteger(const std::string& path, int line, const std::string& word);
double parseNumber(const std::string& path, int line, const std::string& word);

}  // namespace datagen
