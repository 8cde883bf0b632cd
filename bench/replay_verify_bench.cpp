// CPU time to verify a replay against its length (1,000 to 400,000 frames), and the size of
// replays of human-like input. The games are played by a bot that holds buttons the way a
// person does (a direction or none, with or without jump, for 4 to 60 frames) and picks among
// such holds the ones it survives, looking a second and a half ahead. When it dies all the same
// it goes back a few seconds to a saved moment and tries other holds from there, so that it
// lasts as long as asked (past level 99, where only bells keep it up); at the wanted length it
// lets go and the game ends by itself. Each benchmark re-plays one such game from its file's
// bytes, as the server will.
//   replay-bench [--games DIR] [Google Benchmark options]
//   replay-bench [--games DIR] --write-replay FRAMES FILE
//       writes the bot's game of about FRAMES frames and exits (the server benchmark sends it)
//   replay-bench --write-replays FIRST COUNT FRAMES DIR
//       writes COUNT different games of the bot (from seeds FIRST on) as DIR/game-SEED.rep:
//       the server stores each game once only
// --games DIR keeps each bot game in DIR (replay-FRAMES.rep) and reuses it while it still
// re-plays under these rules: a 400,000-frame game takes the bot a minute or more to play.
// Counters: frames (the game's length), level and blocks/bells (the world at the game over),
// bytes (the replay file), bytes_per_minute (of play at 60 frames a second), and
// frames_per_second of verification.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game.h"
#include "game_snapshot.h"
#include "human_like_input.h"
#include "quiet_services.h"
#include "replay_file.h"
#include "replay_play.h"
#include "replay_verifier.h"
#include "rules_version.h"

namespace {

constexpr std::uint32_t kLookAheadFrames = 90;
constexpr int kCandidatesPerHold = 24;
constexpr std::uint32_t kCheckpointFrames = 300;  // a saved moment every five seconds
constexpr std::size_t kCheckpointsKept = 8;
constexpr std::uint32_t kGiveUpAfterDeaths = 100000;
// The bot lets go this many frames before the replay limit at the latest: falling out of the
// field takes far less, so its longest games still end within the limit.
constexpr std::uint32_t kLetGoMargin = 2000;

struct BenchGame {
    std::string bytes;
    std::uint32_t frames = 0;
    std::uint32_t level = 0;
    std::size_t blocks = 0;
    std::size_t bells = 0;
};

std::uint8_t runButtonsOfMask(std::uint32_t mask) {
    return runButtonsOf((mask & 1u) != 0, (mask & 2u) != 0, (mask & 16u) != 0);
}

// Drops the frames of `replay` after its first `frames`.
void truncateReplay(scorefile::Replay& replay, std::uint64_t frames) {
    std::uint64_t total = replay.frameCount();
    while (total > frames) {
        scorefile::ButtonRun& last = replay.runs.back();
        const std::uint64_t cut = std::min<std::uint64_t>(total - frames, last.frames);
        last.frames -= static_cast<std::uint32_t>(cut);
        total -= cut;
        if (last.frames == 0) replay.runs.pop_back();
    }
}

BenchGame finishedGame(const scorefile::Replay& replay, const Game& game) {
    BenchGame result;
    result.bytes = scorefile::encodeReplay(replay);
    result.frames = static_cast<std::uint32_t>(replay.frameCount());
    result.level = replay.level;
    result.blocks = game.blocks.size();
    result.bells = game.bells.size();
    return result;
}

class Bot {
public:
    explicit Bot(std::uint32_t seed) : input_(seed) {
        game_.random.seed(seed);
        game_.drawsPlay = false;
        game_.loadResources();
        game_.scene = Scene::StartOfPlay;
        replay_.rulesVersion = kRulesVersion;
        replay_.start = replayStartOf(game_);
        game_.step();
    }

    // Plays about `frames` frames, then lets go until the game is over.
    BenchGame play(std::uint32_t frames) {
        const std::uint32_t holdUntil =
            std::min(frames, scorefile::kMaxReplayFrames - kLetGoMargin);
        while (game_.scene == Scene::Play && played_ < holdUntil) {
            if (played_ >= nextCheckpoint_) saveCheckpoint();
            playHold(chooseHold());
            if (game_.scene != Scene::Play && ++deaths_ < kGiveUpAfterDeaths) goBack();
        }
        while (game_.scene == Scene::Play && played_ < scorefile::kMaxReplayFrames) {
            playFrames(0, 1);
        }
        replay_.record = recordOf(game_);
        replay_.level = static_cast<std::uint32_t>(game_.level);
        std::fprintf(stderr, "bot for %u frames: %u frames, level %u, went back %u times\n", frames,
                     played_, replay_.level, deaths_);
        return finishedGame(replay_, game_);
    }

private:
    struct Checkpoint {
        GameSnapshot game;
        HumanLikeInput input;
        std::uint32_t played;
    };

    void saveCheckpoint() {
        checkpoints_.push_back({saveGame(game_), input_, played_});
        if (checkpoints_.size() > kCheckpointsKept) checkpoints_.erase(checkpoints_.begin());
        nextCheckpoint_ = played_ + kCheckpointFrames;
    }

    // Back to a saved moment, further back the more often it died: two to five checkpoints
    // (ten to twenty-five seconds), or the oldest kept. The input stream runs on, so the
    // holds tried from there are new ones.
    void goBack() {
        const std::size_t back = std::min<std::size_t>(checkpoints_.size(), 2 + deaths_ % 4);
        checkpoints_.erase(checkpoints_.end() - static_cast<std::ptrdiff_t>(back - 1),
                           checkpoints_.end());
        const Checkpoint& to = checkpoints_.back();
        restoreGame(game_, to.game);
        played_ = to.played;
        truncateReplay(replay_, played_);
        nextCheckpoint_ = played_ + kCheckpointFrames;
    }

    // How many frames the game lasts (up to the hold and a look-ahead) from here with `hold`
    // followed by the best of a few simple continuations.
    std::uint32_t survival(const ButtonHold& hold) {
        const GameSnapshot start = saveGame(game_);
        std::uint32_t lasted = stepWhileAlive(hold.heldMask, hold.frames);
        if (lasted == hold.frames) {
            const GameSnapshot afterHold = saveGame(game_);
            std::uint32_t best = 0;
            for (const std::uint32_t mask : {0u, 16u, 17u, 18u}) {
                restoreGame(game_, afterHold);
                best = std::max(best, stepWhileAlive(mask, kLookAheadFrames));
                if (best == kLookAheadFrames) break;
            }
            lasted += best;
        }
        restoreGame(game_, start);
        return lasted;
    }

    ButtonHold chooseHold() {
        ButtonHold chosen = input_.next();
        std::uint32_t longest = survival(chosen);
        for (int i = 1; i < kCandidatesPerHold && longest < chosen.frames + kLookAheadFrames; ++i) {
            const ButtonHold candidate = input_.next();
            const std::uint32_t lasted = survival(candidate);
            if (lasted > longest) {
                chosen = candidate;
                longest = lasted;
            }
        }
        return chosen;
    }

    std::uint32_t stepWhileAlive(std::uint32_t mask, std::uint32_t frames) {
        quiet_.setHeld(mask);
        std::uint32_t n = 0;
        while (n < frames && game_.scene == Scene::Play) {
            game_.step();
            ++n;
        }
        return game_.scene == Scene::Play || n == 0 ? n : n - 1;
    }

    void playHold(const ButtonHold& hold) { playFrames(hold.heldMask, hold.frames); }

    void playFrames(std::uint32_t mask, std::uint32_t frames) {
        quiet_.setHeld(mask);
        for (std::uint32_t i = 0; i < frames && game_.scene == Scene::Play; ++i) {
            game_.step();
            replay_.addFrame(runButtonsOfMask(mask));
            ++played_;
        }
    }

    QuietServices quiet_;
    Game game_{quiet_.services};
    HumanLikeInput input_;
    scorefile::Replay replay_;
    std::uint32_t played_ = 0;
    std::uint32_t nextCheckpoint_ = 0;
    std::uint32_t deaths_ = 0;
    std::vector<Checkpoint> checkpoints_;
};

// A game kept by an earlier run, when it still re-plays under these rules; the world sizes
// at its game over come from playing it again.
std::optional<BenchGame> keptGame(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const scorefile::ReplayReadResult read = scorefile::decodeReplay(bytes, kRulesVersion);
    if (!read.replay || !verifyReplay(*read.replay).outcome) return std::nullopt;
    QuietServices quiet;
    Game game(quiet.services);
    game.drawsPlay = false;
    enterReplayStart(game, read.replay->start);
    game.step();
    for (const scorefile::ButtonRun& run : read.replay->runs) {
        quiet.setHeld(heldMaskOf(run.buttons));
        for (std::uint32_t i = 0; i < run.frames; ++i) game.step();
    }
    BenchGame kept = finishedGame(*read.replay, game);
    std::fprintf(stderr, "kept game %s: %u frames, level %u\n", path.c_str(), kept.frames,
                 kept.level);
    return kept;
}

std::string gamesDir;  // --games DIR, empty when games are not kept

const BenchGame& gameOfLength(std::uint32_t frames) {
    static std::map<std::uint32_t, BenchGame> games;
    auto found = games.find(frames);
    if (found != games.end()) return found->second;
    const std::string path =
        gamesDir.empty() ? "" : gamesDir + "/replay-" + std::to_string(frames) + ".rep";
    std::optional<BenchGame> game = path.empty() ? std::nullopt : keptGame(path);
    if (!game) {
        game = Bot(frames + 1).play(frames);
        if (!path.empty()) std::ofstream(path, std::ios::binary) << game->bytes;
    }
    return games.emplace(frames, std::move(*game)).first->second;
}

void BM_VerifyReplay(benchmark::State& state) {
    const BenchGame& game = gameOfLength(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        const VerifyResult result = verifyReplayFile(game.bytes);
        if (!result.outcome) {
            state.SkipWithError(result.refusal.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.outcome->record.scoreLow);
    }
    state.counters["frames"] = game.frames;
    state.counters["level"] = game.level;
    state.counters["blocks"] = static_cast<double>(game.blocks);
    state.counters["bells"] = static_cast<double>(game.bells);
    state.counters["bytes"] = static_cast<double>(game.bytes.size());
    state.counters["bytes_per_minute"] =
        static_cast<double>(game.bytes.size()) * 3600.0 / game.frames;
    state.counters["frames_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * game.frames, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_VerifyReplay)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "replay-bench: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int writeGames(std::uint32_t first, std::uint32_t count, std::uint32_t frames,
               const std::string& folder) {
    std::uint64_t total = 0;
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
        const BenchGame game = Bot(seed).play(frames);
        total += game.frames;
        if (!writeFile(folder + "/game-" + std::to_string(seed) + ".rep", game.bytes)) return 1;
    }
    std::fprintf(stderr, "%u games of %.0f frames on average\n", count,
                 count == 0 ? 0.0 : static_cast<double>(total) / count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--games") {
        gamesDir = argv[2];
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    if (argc == 4 && std::string(argv[1]) == "--write-replay") {
        const BenchGame& game = gameOfLength(static_cast<std::uint32_t>(std::stoul(argv[2])));
        return writeFile(argv[3], game.bytes) ? 0 : 1;
    }
    if (argc == 6 && std::string(argv[1]) == "--write-replays") {
        return writeGames(static_cast<std::uint32_t>(std::stoul(argv[2])),
                          static_cast<std::uint32_t>(std::stoul(argv[3])),
                          static_cast<std::uint32_t>(std::stoul(argv[4])), argv[5]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
