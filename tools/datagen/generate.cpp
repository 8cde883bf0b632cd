#include "generate.h"

#include "file_io.h"
#include "icon_writer.h"
#include "palette.h"
#include "picture.h"

namespace datagen {

namespace {

void generateIcons(const GenerateRequest& request, const Palette& palette) {
    const auto source = request.sourceDir + "/icons.txt";
    const auto pictures = loadPictures(source, palette);
    for (const char* name : {"game", "ranksend"})
        writeFile(request.outputDir + "/icons/" + name + ".ico",
                  encodeIcon(pictureNamed(pictures, name, source), palette));
}

}  // namespace

void generateAll(const GenerateRequest& request) {
    const auto palette = Palette::load(request.sourceDir + "/palette.txt");
    generateIcons(request, palette);
}

}  // namespace datagen
