// Pixel art read from a text grid: a file holds named pictures, each introduced by
// "picture <name> <width> <height>" and followed by <height> rows of <width> palette keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "palette.h"

namespace datagen {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // palette index per pixel, rows top to bottom

    std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
};

// Reads every picture of the file; a name may appear only once.
std::map<std::string, Picture> loadPictures(const std::string& path, const Palette& palette);

// The named picture, or an error naming the file it was expected in.
const Picture& pictureNamed(const std::map<std::string, Picture>& pictures, const std::string& name,
                            const std::string& path);

}  // namespace datagen
