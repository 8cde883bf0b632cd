// Check value, parsing and formatting of score.dat, and the two reading rules.
#include "score_file.h"

#include <cstdio>

#include "file_update.h"

namespace scorefile {

std::uint32_t checkValue(const ScoreRecord& record) {
    // The factors are unsigned 32-bit, so an overflowing product or sum wraps the same way on
    // every build. A record of zeros leaves just the addend, 374761393, so even an empty record
    // has a check value other than 0.
    const std::uint32_t sum = record.scoreHigh * kCheckHighMultiplier + record.scoreLow +
                              record.maxChain * kCheckChainMultiplier + kCheckAddend;
    return sum % kCheckModulus;
}

namespace {

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Reads from a source of bytes that answers -1 at its end, so that a file is read as a
// stream however much white space it holds.
template <class NextByte>
ScoreNumbers parseNumbers(NextByte nextByte) {
    // One byte is always read ahead in `c`: the byte that ends a number is the first one looked at
    // for the next.
    ScoreNumbers numbers;
    int c = nextByte();
    while (numbers.count < 4) {
        while (isSpace(c)) c = nextByte();
        // The -1 at the end is neither white space nor a digit, so it leaves the loop here with
        // the numbers read so far.
        if (!isDigit(c)) break;
        std::uint64_t value = 0;
        // The limit is tested before each digit, so `value` is at most 4294967295 when multiplied
        // and the result, at most 42949672959, fits 64 bits. A run of digits of any length
        // therefore cannot wrap back into range.
        while (isDigit(c) && value <= UINT32_MAX) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            c = nextByte();
        }
        if (value > UINT32_MAX) break;
        numbers.values[numbers.count++] = static_cast<std::uint32_t>(value);
    }
    return numbers;
}

ScoreNumbers readNumbersFrom(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    const ScoreNumbers numbers = parseNumbers([file] { return std::fgetc(file); });
    std::fclose(file);
    return numbers;
}

}  // namespace

ScoreNumbers parseScoreNumbers(std::string_view bytes) {
    std::size_t pos = 0;
    // The cast keeps a byte of 0xFF as 255; as a signed char it would be -1 and pass for the end
    // of the data.
    return parseNumbers([bytes, &pos]() -> int {
        return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : -1;
    });
}

std::string formatScoreFile(const ScoreRecord& record) {
    // Four numbers of at most ten digits, three line ends and the terminating zero take 47 bytes,
    // so the text is never cut short.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%u\r\n%u\r\n%u\r\n%u", record.scoreHigh,
                                     record.scoreLow, record.maxChain, checkValue(record));
    return std::string(text, static_cast<std::size_t>(length));
}

void readIntoRecord(const std::string& path, ScoreRecord& record) {
    applyReadingRule(readNumbersFrom(path), record);
}

void applyReadingRule(const ScoreNumbers& numbers, ScoreRecord& record) {
    std::uint32_t* const fields[3] = {&record.scoreHigh, &record.scoreLow, &record.maxChain};
    for (int i = 0; i < 3 && i < numbers.count; ++i) *fields[i] = numbers.values[i];
    // With fewer than four numbers the record is compared with 0. After a missing file an empty
    // record has check value 374761393, does not match, and is set to zeros again.
    const std::uint32_t storedCheck = numbers.count == 4 ? numbers.values[3] : 0;
    if (checkValue(record) != storedCheck) record = ScoreRecord{};
}

namespace {

bool verifyNumbers(const ScoreNumbers& numbers, VerifiedScore& out) {
    if (numbers.count < 4) return false;
    ScoreRecord record;
    record.scoreHigh = numbers.values[0];
    record.scoreLow = numbers.values[1];
    record.maxChain = numbers.values[2];
    // `out` is written only after this test, so a refused file leaves the caller's value as it
    // was.
    if (checkValue(record) != numbers.values[3]) return false;
    out.record = record;
    out.check = numbers.values[3];
    return true;
}

}  // namespace

bool readVerified(const std::string& path, VerifiedScore& out) {
    return verifyNumbers(readNumbersFrom(path), out);
}

bool verifyScoreBytes(std::string_view bytes, VerifiedScore& out) {
    return verifyNumbers(parseScoreNumbers(bytes), out);
}

bool writeScoreFile(const std::string& path, const ScoreRecord& record) {
    return writeScoreFile(path, record, systemFileLayer());
}

bool writeScoreFile(const std::string& path, const ScoreRecord& record, FileLayer& files) {
    // One write per line, as the file is laid out.
    const std::string bytes = formatScoreFile(record);
    std::string_view rest = bytes;
    std::string_view lines[4];
    for (int i = 0; i < 3; ++i) {
        // The first three numbers each end in CR LF, so the search finds a line feed each time and
        // the piece includes it. The pieces are views into `bytes`, which has to live until
        // updateFile returns.
        const std::size_t end = rest.find('\n') + 1;
        lines[i] = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    lines[3] = rest;
    return updateFile(files, path, lines, WhenBusy::WriteInPlace);
}

}  // namespace scorefile
