/*
 * Lays pictures out on two images. buildCharacterSheet paints one cell per kind and frame, with
 * kinds as columns and frames as rows. buildContactSheet turns that round for viewing, with kinds
 * as rows, enlarged on black above a full gauge. Both place a cell of the sheet at its kind and
 * frame times kCellSize, so a change of layout must be made in both.
 */
#include "sprite_sheet.h"

#include <algorithm>

#include "source_text.h"

namespace datagen {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr int kGaugeUnits = 24;  // a full gauge

// Copies a rectangle of `from` enlarged `scale` times, skipping transparent texels.
void blit(Image& to, const Image& from, int fromX, int fromY, int width, int height, int toX,
          int toY, int scale) {
    // Each texel becomes a block of scale by scale pixels. Only alpha 0 is skipped; other values
    // overwrite without blending. The caller must leave room for the enlarged rectangle.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = from.at(fromX + x, fromY + y);
            if ((c >> 24) == 0) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    to.at(toX + x * scale + dx, toY + y * scale + dy) = c;
        }
}

}  // namespace

Image buildCharacterSheet(const std::map<std::string, Picture>& cells, const Palette& palette,
                          const std::string& source) {
    Image sheet(kCellSize * static_cast<int>(kCellKinds.size()), kCellSize * kFrames);
    for (std::size_t kind = 0; kind < kCellKinds.size(); ++kind) {
        for (int row = 0; row < kFrames; ++row) {
            // Rows count from 0, so each kind needs pictures whose names end in 0 to kFrames - 1.
            const auto name = std::string(kCellKinds[kind]) + std::to_string(row);
            const auto& cell = pictureNamed(cells, name, source);
            if (cell.width != kCellSize || cell.height != kCellSize)
                throw SourceError(source + ": " + name + " is not 32 x 32");
            paint(sheet, cell, palette, kCellSize * static_cast<int>(kind), kCellSize * row);
        }
    }
    return sheet;
}

Image buildContactSheet(const Image& characterSheet, const Image& gauge, int scale) {
    const int gap = scale * 4;
    const int kinds = characterSheet.width / kCellSize;
    const int cellOnSheet = kCellSize * scale;
    const int width = gap + kFrames * (cellOnSheet + gap);
    const int gaugeWidth = kGaugeUnits * gauge.width * scale;
    // The wider of the cells and the gauge sets the width. At scale 2, a gauge 3 wide takes 24 * 3
    // * 2 = 144, or 160 with its two gaps of 8.
    Image contact(std::max(width, gaugeWidth + 2 * gap),
                  gap + kinds * (cellOnSheet + gap) + gauge.height * scale + gap);
    // Fills with opaque black first, because blit leaves the pixels under transparent texels as
    // they were.
    for (auto& c : contact.argb) c = kBlack;
    for (int kind = 0; kind < kinds; ++kind)
        for (int row = 0; row < kFrames; ++row)
            blit(contact, characterSheet, kind * kCellSize, row * kCellSize, kCellSize, kCellSize,
                 gap + row * (cellOnSheet + gap), gap + kind * (cellOnSheet + gap), scale);
    const int gaugeTop = gap + kinds * (cellOnSheet + gap);
    for (int unit = 0; unit < kGaugeUnits; ++unit)
        blit(contact, gauge, 0, 0, gauge.width, gauge.height, gap + unit * gauge.width * scale,
             gaugeTop, scale);
    return contact;
}

}  // namespace datagen
