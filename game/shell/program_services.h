// The program-wide references through which the game rules reach the shell's devices. The
// game object exists for the whole process, before the shell creates its devices and after it
// deletes them, so it is bound once to these stand-ins; the shell points each one at its
// device for as long as the device lives. A call while no device is attached does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "services.h"

class ProgramServices {
public:
    // `music` is the program-wide music player and `scores` the program's score store; both
    // live as long as this object.
    ProgramServices(MusicService& music, ScoreStore& scores) : music_(music), scores_(scores) {}

    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    // The references handed to the game object.
    Services& services() { return services_; }

    // Attach a device (or detach it with null).
    void attachGraphics(GraphicsService* graphics, TextureLoader* textures) {
        graphics_.target = graphics;
        graphics_.loader = textures;
    }
    void attachInput(InputService* input) { input_.target = input; }
    void attachSound(SoundService* sound) { sound_.target = sound; }
    void attachPacer(PacerService* pacer) { pacer_.target = pacer; }

private:
    struct GraphicsStandIn final : GraphicsService, TextureLoader {
        void beginScene() override;
        void clear(std::uint32_t flags, std::uint32_t colour) override;
        void applyRenderStates() override;
        void selectFont(std::int32_t size) override;
        void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                        const Texture* texture, std::uint32_t colour) override;
        void drawText(std::int32_t x, std::int32_t y, const char* text,
                      std::uint32_t colour) override;
        void present() override;
        void endScene() override;
        // Without a device, a texture that draws nothing.
        std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override;

        GraphicsService* target = nullptr;
        TextureLoader* loader = nullptr;
    };
    struct InputStandIn final : InputService {
        void poll(std::int32_t joystick) override;
        std::int32_t isPressed(std::int32_t button, std::int32_t keySet) override;
        InputService* target = nullptr;
    };
    struct SoundStandIn final : SoundService {
        void beginFrame() override;
        std::int32_t load(const char* name) override;
        void play(const char* name) override;
        SoundService* target = nullptr;
    };
    struct PacerStandIn final : PacerService {
        std::int32_t waitNextFrame(std::int32_t fps) override;
        void restart() override;
        PacerService* target = nullptr;
    };

    GraphicsStandIn graphics_;
    InputStandIn input_;
    SoundStandIn sound_;
    PacerStandIn pacer_;
    MusicService& music_;
    ScoreStore& scores_;
    Services services_{graphics_, graphics_, input_, sound_, music_, pacer_, scores_};
};
