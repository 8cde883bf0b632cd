/*
 * Builds one atlas per font size, in kFontSizes order, so font indexes match.
 */
#include "baked_text.h"

BakedText::BakedText(const BakedGlyphs& glyphs) {
    for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
        atlases_[i] = std::make_unique<Atlas>(glyphs, kFontSizes[i]);
    }
}
