/*
 * Reads the palette's text lines into entries kept in file order. An entry's position is the index
 * that indexOf gives back and that pictures store per pixel, so moving a line renumbers colours.
 * load() stops with a SourceError at the first malformed line or repeated key or name.
 */
#include "palette.h"

#include "source_text.h"

namespace datagen {

namespace {

std::uint32_t parseColour(const std::string& path, int line, const std::string& word) {
    if (word == "clear") return 0;
    if (word.size() != 7 || word[0] != '#') failAt(path, line, "colour is not #RRGGBB: " + word);
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const char c = word[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) failAt(path, line, "colour is not #RRGGBB: " + word);
        // Each digit shifts the earlier ones up four bits, so six fill the low 24 bits: after
        // "#1A" the value is 1 * 16 + 10 = 26.
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    // Full alpha keeps black, 0xFF000000, apart from clear, which is 0.
    return 0xFF000000u | rgb;
}

}  // namespace

Palette Palette::load(const std::string& path) {
    Palette palette;
    for (const auto& line : readSourceLines(path, true)) {
        const auto words = splitWords(line.text);
        if (words.size() != 3 || words[0].size() != 1)
            failAt(path, line.number, "expected: <key character> <name> <#RRGGBB | clear>");
        if (words[0] == "#")
            failAt(path, line.number, "\"#\" starts a comment and cannot be a key");
        PaletteEntry entry{words[0][0], words[1], parseColour(path, line.number, words[2])};
        for (const auto& other : palette.entries_) {
            if (other.key == entry.key) failAt(path, line.number, "key used twice: " + words[0]);
            if (other.name == entry.name)
                failAt(path, line.number, "name used twice: " + entry.name);
        }
        palette.entries_.push_back(entry);
    }
    if (palette.entries_.empty()) throw SourceError(path + ": no colours");
    // Pictures hold an index in one byte, so the highest is 255.
    if (palette.entries_.size() > 256) throw SourceError(path + ": more than 256 colours");
    return palette;
}

int Palette::indexOf(char key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return static_cast<int>(i);
    return -1;
}

}  // namespace datagen
