/*
 * Runs the generator's whole pipeline: each step loads a text source, builds its picture, sound or
 * score in memory, encodes it and writes the result. The palette is loaded once and shared by the
 * images and the icons, whose pictures refer to colours by index. The steps run in sequence and
 * stop at the first exception, so files written before it stay in the output folder.
 */
#include "generate.h"

#include "dds_writer.h"
#include "effect_source.h"
#include "file_io.h"
#include "icon_writer.h"
#include "midi_writer.h"
#include "music_source.h"
#include "palette.h"
#include "picture.h"
#include "png_writer.h"
#include "sprite_sheet.h"
#include "wav_writer.h"

namespace datagen {

namespace {

constexpr int kContactScale = 4;

void generateImages(const GenerateRequest& request, const Palette& palette) {
    const auto charaSource = request.sourceDir + "/chara.txt";
    const Image sheet =
        buildCharacterSheet(loadPictures(charaSource, palette), palette, charaSource);
    writeFile(request.outputDir + "/Chara.dds", encodeDds(sheet));

    const auto gaugeSource = request.sourceDir + "/gauge.txt";
    const auto gaugePictures = loadPictures(gaugeSource, palette);
    const Picture& cell = pictureNamed(gaugePictures, "gauge", gaugeSource);
    // Sized exactly to the cell, so painting at (0, 0) passes the fit check in paint.
    Image gauge(cell.width, cell.height);
    paint(gauge, cell, palette, 0, 0);
    writeFile(request.outputDir + "/gauge.dds", encodeDds(gauge));

    // Built from the same two images that were just encoded, so it shows what the DDS files hold.
    if (!request.contactSheet.empty())
        writeFile(request.contactSheet, encodePng(buildContactSheet(sheet, gauge, kContactScale)));
}

void generateEffects(const GenerateRequest& request) {
    for (const auto& effect : loadEffects(request.sourceDir + "/effects.txt"))
        writeFile(request.outputDir + "/" + effect.file,
                  encodeWav(renderEffect(effect), effect.sampleRate));
}

void generateMusic(const GenerateRequest& request) {
    const Music music = loadMusic(request.sourceDir + "/bgm00.txt");
    writeFile(request.outputDir + "/bgm00.mid", encodeMidi(music.score, music.title));
}

void generateIcons(const GenerateRequest& request, const Palette& palette) {
    const auto source = request.sourceDir + "/icons.txt";
    const auto pictures = loadPictures(source, palette);
    // Each name serves twice, as the picture to find in icons.txt and as the name of the .ico
    // file.
    for (const char* name : {"game", "ranksend"})
        writeFile(request.outputDir + "/icons/" + name + ".ico",
                  encodeIcon(pictureNamed(pictures, name, source), palette));
}

}  // namespace

void generateAll(const GenerateRequest& request) {
    const auto palette = Palette::load(request.sourceDir + "/palette.txt");
    generateImages(request, palette);
    generateEffects(request);
    generateMusic(request);
    generateIcons(request, palette);
}

}  // namespace datagen
