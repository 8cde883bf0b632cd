// Play frames per second of Game::step with services that do nothing, with the world lists at
// their start sizes and at their largest (99 blocks, 104 bells).
#include <benchmark/benchmark.h>

#include <memory>

#include "game.h"
#include "held_buttons.h"
#include "no_score_store.h"

namespace {

class NullTexture final : public Texture {};

class NullServices final : public GraphicsService,
                           public TextureLoader,
                           public HeldButtons,
                           public SoundService,
                           public MusicService,
                           public PacerService {
public:
    void beginScene() override {}
    void clear(std::uint32_t, std::uint32_t) override {}
    void applyRenderStates() override {}
    void selectFont(std::int32_t) override {}
    void drawSprite(std::int32_t, std::int32_t, const SourceRect&, const Texture*,
                    std::uint32_t) override {}
    void drawText(std::int32_t x, std::int32_t, const char* text, std::uint32_t) override {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(text);
    }
    void present() override {}
    void endScene() override {}
    std::unique_ptr<Texture> load(const char*, std::int32_t) override {
        return std::make_unique<NullTexture>();
    }
    void beginFrame() override {}
    std::int32_t load(const char*) override { return 0; }
    void play(const char*) override {}
    std::int32_t play() override { return 0; }
    void stop() override {}
    std::int32_t waitNextFrame(std::int32_t) override { return 0; }
    void restart() override {}

    NoScoreStore scores;
    Services services{*this, *this, *this, *this, *this, *this, scores};
};

// A game in play whose player never leaves: the scene is put back to play every frame, so the
// benchmark measures the whole play frame (rules and drawing calls) over and over.
void runPlayFrames(benchmark::State& state, std::size_t blocks, std::size_t bells) {
    NullServices null;
    Game game(null.services);
    game.loadResources();
    game.scene = Scene::StartOfPlay;
    game.step();
    Random random;
    while (game.blocks.size() < blocks) spawnObject(game.blocks, ObjectKind::Hazard, random);
    while (game.bells.size() < bells) spawnObject(game.bells, ObjectKind::Bell, random);
    game.level = 30;  // no bell spawns; hazard spawns only at rises, kept away below
    for (auto _ : state) {
        game.scene = Scene::Play;
        game.frameCounter = 2;
        game.player.y = 100;
        game.step();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlayFrameStartSizes(benchmark::State& state) { runPlayFrames(state, 24, 2); }
void BM_PlayFrameLargestLists(benchmark::State& state) { runPlayFrames(state, 99, 104); }

BENCHMARK(BM_PlayFrameStartSizes);
BENCHMARK(BM_PlayFrameLargestLists);

}  // namespace

BENCHMARK_MAIN();
