/*
 * Reads named text grids into pictures of palette indices and looks them up by name. A header line
 * gives the size, and exactly that many rows are taken after it, with each key turned into its
 * index through the palette. A surplus row is therefore read as the next header and fails there.
 */
#include "picture.h"

#include "source_text.h"

namespace datagen {

std::map<std::string, Picture> loadPictures(const std::string& path, const Palette& palette) {
    std::map<std::string, Picture> pictures;
    const auto lines = readSourceLines(path, true);
    for (std::size_t i = 0; i < lines.size();) {
        const auto words = splitWords(lines[i].text);
        if (words.size() != 4 || words[0] != "picture")
            failAt(path, lines[i].number, "expected: picture <name> <width> <height>");
        // Kept because i moves on to the rows, while a missing row is blamed on the header.
        const int header = lines[i].number;
        Picture picture;
        picture.width = static_cast<int>(parseInteger(path, header, words[2]));
        picture.height = static_cast<int>(parseInteger(path, header, words[3]));
        if (picture.width < 1 || picture.height < 1 || picture.width > 4096 ||
            picture.height > 4096)
            failAt(path, header, "picture size out of range");
        if (pictures.count(words[1]) != 0) failAt(path, header, "picture named twice: " + words[1]);
        ++i;
        for (int row = 0; row < picture.height; ++row, ++i) {
            if (i >= lines.size())
                failAt(path, header, "picture " + words[1] + " has too few rows");
            const auto& text = lines[i].text;
            // Leading blanks count towards the width; trailing ones were already trimmed by
            // readSourceLines.
            if (static_cast<int>(text.size()) != picture.width)
                failAt(path, lines[i].number,
                       "row is " + std::to_string(text.size()) + " wide, expected " +
                           std::to_string(picture.width));
            for (const char key : text) {
                const int index = palette.indexOf(key);
                if (index < 0)
                    failAt(path, lines[i].number, std::string("unknown colour key '") + key + "'");
                // Fits a byte because a loaded palette holds at most 256 entries.
                picture.indices.push_back(static_cast<std::uint8_t>(index));
            }
        }
        pictures.emplace(words[1], std::move(picture));
    }
    return pictures;
}

// The result refers into the map, so the map must outlive it; path serves only the error message.
const Picture& pictureNamed(const std::map<std::string, Picture>& pictures, const std::string& name,
                            const std::string& path) {
    const auto found = pictures.find(name);
    if (found == pictures.end()) throw SourceError(path + ": no picture named " + name);
    return found->second;
}

}  // namespace datagen
