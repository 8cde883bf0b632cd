// game-sim: the headless replay runner. Reads a replay script from standard input, runs the
// real game rules and score file in the current directory against recording services, and
// prints the state after every step (with --calls, also every service call).
// With --picture N OUT.png it instead draws the picture after step N through the reference
// renderer (textures below --data DIR, default the current directory; text from the baked
// glyphs of --glyphs FILE, none without it) and writes it as a PNG file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "picture_runner.h"
#include "png_writer.h"
#include "replay_runner.h"
#include "replay_script.h"

namespace {

struct PictureRequest {
    std::uint64_t frame = 0;
    std::string out;
    std::string dataRoot = ".";
    std::string glyphsPath;
};

int usage() {
    std::fprintf(stderr,
                 "usage: game-sim [--calls] < SCRIPT\n"
                 "       game-sim --picture N OUT.png [--data DIR] [--glyphs FILE] < SCRIPT\n");
    return 2;
}

int writePicture(const ReplayScript& script, const PictureRequest& request) {
    std::optional<BakedGlyphs> glyphs;
    if (!request.glyphsPath.empty()) {
        std::ifstream in(request.glyphsPath, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        glyphs = BakedGlyphs::parse(bytes);
        if (!glyphs) {
            std::fprintf(stderr, "game-sim: %s is not a glyph file\n", request.glyphsPath.c_str());
            return 1;
        }
    }
    const std::vector<std::uint32_t> pixels =
        renderFrame(script, request.frame, request.dataRoot, glyphs ? &*glyphs : nullptr, "score.dat");
    datagen::Image image(640, 480);
    image.argb = pixels;
    const datagen::Bytes png = datagen::encodePng(image);
    std::ofstream out(request.out, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::fprintf(stderr, "game-sim: cannot write %s\n", request.out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool withCalls = false;
    std::optional<PictureRequest> picture;
    PictureRequest options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--calls") == 0) {
            withCalls = true;
        } else if (std::strcmp(argv[i], "--picture") == 0 && i + 2 < argc) {
            char* end = nullptr;
            options.frame = std::strtoull(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0') return usage();
            options.out = argv[i + 2];
            picture = options;
            i += 2;
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            options.dataRoot = argv[++i];
        } else if (std::strcmp(argv[i], "--glyphs") == 0 && hasValue) {
            options.glyphsPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (picture) {
        picture->dataRoot = options.dataRoot;
        picture->glyphsPath = options.glyphsPath;
    }
    if (picture && withCalls) return usage();
    std::ios::sync_with_stdio(false);
    ReplayScript script;
    if (const auto error = parseReplayScript(std::cin, script)) {
        std::fprintf(stderr, "game-sim: line %d: %s\n", error->line, error->message.c_str());
        return 2;
    }
    if (picture) return writePicture(script, *picture);
    runReplay(script, withCalls, "score.dat", std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
