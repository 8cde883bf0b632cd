// The one palette every picture is drawn with: each entry has a key character used in the
// pixel grids, a name, and a colour (or "clear" for a fully transparent pixel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct PaletteEntry {
    char key = '.';
    std::string name;
    std::uint32_t argb = 0;  // 0 for the transparent entry
};

class Palette {
public:
    // Lines "<key> <name> <#RRGGBB | clear>". Keys and names are unique; at most 256 entries.
    static Palette load(const std::string& path);

    const std::vector<PaletteEntry>& entries() const { return entries_; }
    // Index of the entry with this key, or -1.
    int indexOf(char key) const;

private:
    std::vector<PaletteEntry> entries_;
};

}  // namespace datagen
