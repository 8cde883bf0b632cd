// game-sim: the headless replay runner. Reads a replay script from standard input, runs the
// real game rules and score file in the current directory against recording services, and
// prints the state after every step (with --calls, also every service call). Like the game, it
// keeps the replays of the games of the best record as score.rep beside score.dat.
//   --write-replay FILE  also writes the replay of the first game the script plays to FILE
//   --keep DIR           plays the script as the Windows game would with score.dat and
//                        score.rep in DIR (made when missing), printing only the record kept
//   --replay FILE        re-plays a replay file (score.rep as kept: one game or two) instead
//                        and prints the record it proves, then each game's when it holds two
//   --picture N OUT.png  instead draws the picture after step N through the reference
//                        renderer and writes it as a PNG file; textures are read below
//                        --data DIR (default the current directory), text comes from the
//                        baked glyphs of --glyphs FILE (no text without it)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "picture_runner.h"
#include "png_writer.h"
#include "replay_file.h"
#include "replay_runner.h"
#include "replay_script.h"
#include "replay_verifier.h"
#include "score_file.h"
#include "version_option.h"

namespace {

struct PictureRequest {
    std::uint64_t frame = 0;
    std::string out;
};

int usage() {
    std::fprintf(stderr,
                 "usage: game-sim [--calls] [--write-replay FILE] < SCRIPT\n"
                 "       game-sim --keep DIR < SCRIPT\n"
                 "       game-sim --replay FILE\n"
                 "       game-sim --picture N OUT.png [--data DIR] [--glyphs FILE] < SCRIPT\n");
    return 2;
}

void printOutcome(const char* prefix, const ReplayOutcome& o) {
    std::printf("%srecord %06u%09u chain %u level %u frames %u\n", prefix, o.record.scoreHigh,
                o.record.scoreLow, o.record.maxChain, o.level, o.frames);
}

// Prints the record a replay file proves; status 1 with the reason when it is refused.
int replayFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "game-sim: cannot read %s\n", path.c_str());
        return 1;
    }
    std::string bytes;
    // Never more than the largest replay and one byte: enough to know it is too large.
    bytes.resize(scorefile::kMaxReplayFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const VerifyResult result = verifyReplayFile(bytes);
    if (!result.outcome) {
        std::fprintf(stderr, "game-sim: replay refused: %s\n", result.refusal.c_str());
        return 1;
    }
    printOutcome("", *result.outcome);
    if (result.games.size() > 1) {
        for (std::size_t i = 0; i < result.games.size(); ++i) {
            const std::string prefix = "game " + std::to_string(i + 1) + " ";
            printOutcome(prefix.c_str(), result.games[i]);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int writePicture(const ReplayScript& script, const PictureRequest& request,
                 const std::string& dataRoot, const std::string& glyphsPath) {
    std::optional<BakedGlyphs> glyphs;
    if (!glyphsPath.empty()) {
        std::ifstream in(glyphsPath, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        glyphs = BakedGlyphs::parse(bytes);
        if (!glyphs) {
            std::fprintf(stderr, "game-sim: %s is not a glyph file\n", glyphsPath.c_str());
            return 1;
        }
    }
    datagen::Image image(640, 480);
    image.argb = renderFrame(script, request.frame, dataRoot, glyphs ? &*glyphs : nullptr,
                             scorefile::kFileName);
    const datagen::Bytes png = datagen::encodePng(image);
    if (!writeBytes(request.out, std::string(png.begin(), png.end()))) {
        std::fprintf(stderr, "game-sim: cannot write %s\n", request.out.c_str());
        return 1;
    }
    return 0;
}

// Plays the script with score.dat and score.rep in `dir`; prints the record score.dat holds.
int keepIn(const ReplayScript& script, const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string scorePath = (std::filesystem::path(dir) / scorefile::kFileName).string();
    std::ostringstream unused;
    runReplay(script, false, scorePath, unused);
    scorefile::VerifiedScore kept;
    if (!scorefile::readVerified(scorePath, kept)) {
        std::fprintf(stderr, "game-sim: no record was kept in %s\n", dir.c_str());
        return 1;
    }
    std::printf("kept record %06u%09u chain %u\n", kept.record.scoreHigh, kept.record.scoreLow,
                kept.record.maxChain);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (project_version::printIfAsked(argc, argv, "game-sim")) return 0;
    bool withCalls = false;
    std::optional<std::string> writeReplayPath;
    std::optional<std::string> replayPath;
    std::optional<std::string> keepDir;
    std::optional<PictureRequest> picture;
    std::string dataRoot = ".";
    std::string glyphsPath;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--calls") == 0) {
            withCalls = true;
        } else if (std::strcmp(argv[i], "--write-replay") == 0 && hasValue) {
            writeReplayPath = argv[++i];
        } else if (std::strcmp(argv[i], "--keep") == 0 && hasValue) {
            keepDir = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0 && hasValue) {
            replayPath = argv[++i];
        } else if (std::strcmp(argv[i], "--picture") == 0 && i + 2 < argc) {
            char* end = nullptr;
            const std::uint64_t frame = std::strtoull(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0') return usage();
            picture = PictureRequest{frame, argv[i + 2]};
            i += 2;
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            dataRoot = argv[++i];
        } else if (std::strcmp(argv[i], "--glyphs") == 0 && hasValue) {
            glyphsPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (replayPath) {
        if (withCalls || writeReplayPath || picture || keepDir) return usage();
        return replayFile(*replayPath);
    }
    if (picture && (withCalls || writeReplayPath)) return usage();
    if (keepDir && (withCalls || writeReplayPath || picture)) return usage();

    std::ios::sync_with_stdio(false);
    ReplayScript script;
    if (const auto error = parseReplayScript(std::cin, script)) {
        std::fprintf(stderr, "game-sim: line %d: %s\n", error->line, error->message.c_str());
        return 2;
    }
    if (picture) return writePicture(script, *picture, dataRoot, glyphsPath);
    if (keepDir) return keepIn(script, *keepDir);
    const std::optional<scorefile::Replay> firstGame =
        runReplay(script, withCalls, scorefile::kFileName, std::cout);
    std::cout.flush();
    if (!std::cout) return 1;
    if (writeReplayPath) {
        if (!firstGame) {
            std::fprintf(stderr, "game-sim: the script plays no game to its game over\n");
            return 1;
        }
        if (!writeBytes(*writeReplayPath, scorefile::encodeReplay(*firstGame))) {
            std::fprintf(stderr, "game-sim: cannot write %s\n", writeReplayPath->c_str());
            return 1;
        }
    }
    return 0;
}
