// A thousand scripted games in one process, title to game over and back, through the real
// rules and score file: the heap does not grow once the first games have run, exactly the two
// textures are alive after every entry into the title, and the world lists never hold more
// than 99 blocks and 104 bells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "game.h"
#include "live_heap.h"
#include "recording_services.h"
#include "services.h"
#include "temp_dir.h"

namespace {

constexpr int kGames = 1000;
// The heap is measured at every title entry; its highest level over the first games is the
// bound for all later ones. The first games include two marathons (see below).
constexpr int kWarmUpGames = 250;
// Every this many games one is a marathon that climbs to the top level.
constexpr int kMarathonPeriod = 100;
constexpr std::size_t kMostBlocks = 99;
constexpr std::size_t kMostBells = 104;

int liveTextures = 0;

class CountedTexture final : public Texture {
public:
    CountedTexture() { ++liveTextures; }
    ~CountedTexture() override { --liveTextures; }
};

class CountingTextureLoader final : public TextureLoader {
public:
    std::unique_ptr<Texture> load(const char*, std::int32_t) override {
        return std::make_unique<CountedTexture>();
    }
};

constexpr std::uint32_t kLeft = 1u << buttons::kLeft;
constexpr std::uint32_t kRight = 1u << buttons::kRight;
constexpr std::uint32_t kJump = 1u << buttons::kJump;

// The buttons of a game in play: runs of a few frames of a random choice, the same for the
// same game number.
class PlayScript {
public:
    explicit PlayScript(int game) : random_(static_cast<std::uint32_t>(game) + 1) {}
    std::uint32_t next() {
        if (left_ == 0) {
            static constexpr std::uint32_t kChoices[] = {0,     kLeft,         kRight,
                                                         kJump, kLeft | kJump, kRight | kJump};
            held_ = kChoices[random_() % 6];
            left_ = 1 + random_() % 20;
        }
        --left_;
        return held_;
    }

private:
    std::minstd_rand random_;
    std::uint32_t held_ = 0;
    std::uint32_t left_ = 0;
};

// A marathon reaches level 99 in a few hundred frames: before each frame the level counter is
// moved on to just before its next event (a bell at 1, 76, ..., 376; the level rise at 401),
// so each level passes in seven frames with all its spawns; and a game over before the top
// level is taken back, so the game lives on. This exercises the limits of both lists.
void hurryMarathon(Game& game) {
    static constexpr std::int32_t kStops[] = {75, 150, 225, 300, 375, 400};
    if (game.frameCounter == 0) return;
    for (const std::int32_t stop : kStops) {
        if (game.frameCounter <= stop) {
            game.frameCounter = stop;
            return;
        }
    }
}

struct SoakFindings {
    int titleEntries = 0;
    int titleEntriesWithoutTwoTextures = 0;
    std::size_t mostBlocks = 0;
    std::size_t mostBells = 0;
    int marathonsAtTopLevel = 0;
    std::vector<LiveHeap> heapAtTitle;  // reserved up front, so it does not count as growth
};

TEST(Soak, AThousandGamesKeepTheHeapTexturesAndListsBounded) {
    TempDir dir;
    // The replay runner's services, with textures that count themselves; the call log is
    // emptied after every step.
    RecordingServices recording(dir.file("score.dat"));
    CountingTextureLoader textures;
    Services services{recording.graphics, textures,        recording.input, recording.sound,
                      recording.music,    recording.pacer, recording.scores};
    std::uint32_t held = 0;

    SoakFindings findings;
    findings.heapAtTitle.reserve(kGames + 1);

    Game game(services);
    game.random.seed(20260101);
    game.loadResources();

    int gamesEnded = 0;
    std::uint64_t sceneFrames = 0;
    Scene previous = Scene::LoadResources;
    std::unique_ptr<PlayScript> script;
    bool marathon = false;
    for (;;) {
        if (game.scene == Scene::Title && previous != Scene::Title) {
            ++findings.titleEntries;
            if (liveTextures != 2) ++findings.titleEntriesWithoutTwoTextures;
            findings.heapAtTitle.push_back(liveHeap());
            if (gamesEnded == kGames) break;
        }
        if (game.scene != previous) sceneFrames = 0;
        previous = game.scene;

        switch (game.scene) {
            case Scene::Title:
            case Scene::GameOver:
                // Release, then press: each screen waits to see the button let go first.
                held = sceneFrames % 4 == 3 ? kJump : 0;
                break;
            case Scene::StartOfPlay:
                script = std::make_unique<PlayScript>(gamesEnded);
                marathon = gamesEnded % kMarathonPeriod == 0;
                held = 0;
                break;
            case Scene::Play:
                held = script->next();
                if (marathon) hurryMarathon(game);
                break;
            case Scene::LoadResources: held = 0; break;
        }
        recording.input.setHeld(held);
        game.step();
        recording.log.take();
        ++sceneFrames;

        if (previous == Scene::Play && game.scene == Scene::GameOver) {
            if (marathon && game.level < Game::kTopLevel) {
                game.scene = Scene::Play;
            } else {
                if (marathon) ++findings.marathonsAtTopLevel;
                ++gamesEnded;
            }
        }
        findings.mostBlocks = std::max(findings.mostBlocks, game.blocks.size());
        findings.mostBells = std::max(findings.mostBells, game.bells.size());
    }
    game.releaseResources();

    EXPECT_EQ(gamesEnded, kGames);
    EXPECT_EQ(findings.titleEntries, kGames + 1);
    EXPECT_EQ(findings.titleEntriesWithoutTwoTextures, 0);
    EXPECT_EQ(liveTextures, 0);
    // The marathons reach both limits, and nothing goes past them.
    EXPECT_EQ(findings.marathonsAtTopLevel, kGames / kMarathonPeriod);
    EXPECT_EQ(findings.mostBlocks, kMostBlocks);
    EXPECT_EQ(findings.mostBells, kMostBells);

    ASSERT_EQ(findings.heapAtTitle.size(), static_cast<std::size_t>(kGames + 1));
    LiveHeap bound;
    for (int i = 0; i <= kWarmUpGames; ++i) {
        bound.bytes = std::max(bound.bytes, findings.heapAtTitle[i].bytes);
        bound.blocks = std::max(bound.blocks, findings.heapAtTitle[i].blocks);
    }
    LiveHeap later;
    for (std::size_t i = kWarmUpGames + 1; i < findings.heapAtTitle.size(); ++i) {
        later.bytes = std::max(later.bytes, findings.heapAtTitle[i].bytes);
        later.blocks = std::max(later.blocks, findings.heapAtTitle[i].blocks);
    }
    EXPECT_LE(later.bytes, bound.bytes);
    EXPECT_LE(later.blocks, bound.blocks);
    RecordProperty("heap_bytes_first_games", static_cast<int>(bound.bytes));
    RecordProperty("heap_bytes_later_games", static_cast<int>(later.bytes));
}

}  // namespace
