/*
 * Paints an indexed picture into a true-colour image, turning each opaque pixel into a square of
 * `scale` by `scale` pixels.
 */
#include "image.h"

#include <stdexcept>

namespace datagen {

void paint(Image& image, const Picture& picture, const Palette& palette, int left, int top,
           int scale) {
    // Tested before anything is painted, so a picture that does not fit leaves the image
    // untouched.
    if (left < 0 || top < 0 || left + picture.width * scale > image.width ||
        top + picture.height * scale > image.height)
        throw std::out_of_range("picture does not fit the image");
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t colour = palette.entries()[picture.at(x, y)].argb;
            if ((colour >> 24) == 0) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.at(left + x * scale + dx, top + y * scale + dy) = colour;
        }
    }
}

}  // namespace datagen
