// Services that do nothing but answer the buttons they are told to: what the rules need to
// re-play a game as fast as they can run, with no screen, sound or clock.
#pragma once

#include <cstdint>
#include <memory>

#include "held_buttons.h"
#include "no_score_store.h"
#include "services.h"

class QuietServices final : public GraphicsService,
                            public TextureLoader,
                            public HeldButtons,
                            public SoundService,
                            public MusicService,
                            public PacerService {
public:
    // The buttons held are told through HeldButtons::setHeld.

    void beginScene() override {}
    void clear(std::uint32_t, std::uint32_t) override {}
    void applyRenderStates() override {}
    void selectFont(std::int32_t) override {}
    void drawSprite(std::int32_t, std::int32_t, const SourceRect&, const Texture*,
                    std::uint32_t) override {}
    void drawText(std::int32_t, std::int32_t, const char*, std::uint32_t) override {}
    void present() override {}
    void endScene() override {}
    std::unique_ptr<Texture> load(const char*, std::int32_t) override;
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
