// The game object is bound to the program-wide stand-ins before any device exists; calls must
// reach each device while it is attached and do nothing before or after.
#include "program_services.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "memory_score_store.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One log for every service, so the order across services shows.
struct CallLog {
    // An entry is the operation's name followed by its arguments, joined with spaces, and the
    // tests compare whole entries. The fakes below keep a reference to this log, so it has to
    // outlive them.
    std::vector<std::string> calls;
};

// Remembers the path it was loaded from, so that drawSprite can show which texture reached the
// device.
struct LoggedTexture final : Texture {
    std::string path;
};

// Plays both the drawing device and the texture loader, and therefore is passed twice to
// attachGraphics. With one log for both, a load shows in its place among the drawing calls.
struct LoggingGraphics final : GraphicsService, TextureLoader {
    explicit LoggingGraphics(CallLog& log) : log_(log) {}
    void beginScene() override { log_.calls.push_back("beginScene"); }
    void clear(std::uint32_t flags, std::uint32_t colour) override {
        log_.calls.push_back("clear " + std::to_string(flags) + " " + std::to_string(colour));
    }
    void applyRenderStates() override { log_.calls.push_back("applyRenderStates"); }
    void selectFont(std::int32_t size) override {
        log_.calls.push_back("selectFont " + std::to_string(size));
    }
    void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                    const Texture* texture, std::uint32_t colour) override {
        // The cast gives null for a null pointer and for a texture of another type, and the entry
        // then shows "?" instead of a path. Seeing the path in the log proves that the texture
        // returned by this device's load came back unwrapped.
        const auto* logged = dynamic_cast<const LoggedTexture*>(texture);
        log_.calls.push_back("drawSprite " + std::to_string(x) + " " + std::to_string(y) + " " +
                             std::to_string(source.right) + " " +
                             (logged != nullptr ? logged->path : "?") + " " +
                             std::to_string(colour));
    }
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) override {
        log_.calls.push_back("drawText " + std::to_string(x) + " " + std::to_string(y) + " " +
                             text + " " + std::to_string(colour));
    }
    void present() override { log_.calls.push_back("present"); }
    void endScene() override { log_.calls.push_back("endScene"); }
    std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override {
        log_.calls.push_back(std::string("load ") + path + " " + std::to_string(filter));
        // Ownership passes to the caller; the fake keeps no pointer to the texture.
        auto texture = std::make_unique<LoggedTexture>();
        texture->path = path;
        return texture;
    }

private:
    CallLog& log_;
};

struct LoggingInput final : InputService {
    explicit LoggingInput(CallLog& log) : log_(log) {}
    void poll(std::int32_t joystick) override {
        log_.calls.push_back("poll " + std::to_string(joystick));
    }
    // Button 4, the one callEveryOperation asks for, reads as pressed. The answer 1 thus differs
    // from the 0 that comes back when no input device is attached.
    std::int32_t isPressed(std::int32_t button, std::int32_t keySet) override {
        log_.calls.push_back("isPressed " + std::to_string(button) + " " + std::to_string(keySet));
        return button == 4 ? 1 : 0;
    }

private:
    CallLog& log_;
};

struct LoggingSound final : SoundService {
    explicit LoggingSound(CallLog& log) : log_(log) {}
    void beginFrame() override { log_.calls.push_back("beginFrame"); }
    std::int32_t load(const char* name) override {
        log_.calls.push_back(std::string("loadSound ") + name);
        // An arbitrary value other than 0, the result without a sound device, so the test can tell
        // that the device's own result was handed back.
        return 6;
    }
    void play(const char* name) override { log_.calls.push_back(std::string("play ") + name); }

private:
    CallLog& log_;
};

// Goes to the constructor of ProgramServices rather than being attached, so its results 1 and 9
// are expected in both checked result lists.
struct LoggingMusic final : MusicService {
    explicit LoggingMusic(CallLog& log) : log_(log) {}
    std::int32_t load(const char* name) override {
        log_.calls.push_back(std::string("loadMusic ") + name);
        return 1;
    }
    std::int32_t play() override {
        log_.calls.push_back("playMusic");
        return 9;
    }
    void stop() override { log_.calls.push_back("stopMusic"); }

private:
    CallLog& log_;
};

// waitNextFrame returns at once with 3, so the test does not depend on real time; without a pacer
// the result is 0.
struct LoggingPacer final : PacerService {
    explicit LoggingPacer(CallLog& log) : log_(log) {}
    std::int32_t waitNextFrame(std::int32_t fps) override {
        log_.calls.push_back("waitNextFrame " + std::to_string(fps));
        return 3;
    }
    void restart() override { log_.calls.push_back("restart"); }

private:
    CallLog& log_;
};

// Makes one call of every operation through `services`, logging the results it gets back.
std::vector<std::string> callEveryOperation(Services& services) {
    // Holds what the caller gets back, while the shared log holds what the devices were asked.
    // Operations without a result appear in the log alone.
    std::vector<std::string> results;
    const SourceRect rect{0, 0, 32, 32};
    services.pacer.restart();
    services.input.poll(0);
    services.sound.beginFrame();
    services.graphics.beginScene();
    services.graphics.clear(3, 0xFF000000u);
    services.graphics.applyRenderStates();
    services.graphics.selectFont(64);
    // Owned here until the function returns, so the pointer given to drawSprite stays valid and
    // the texture is gone before the test attaches or detaches anything.
    const std::unique_ptr<Texture> texture = services.textures.load("data\\Chara.dds", 1);
    results.push_back(texture != nullptr ? "texture" : "no texture");
    services.graphics.drawSprite(1, 2, rect, texture.get(), 0xFFFFFFFFu);
    services.graphics.drawText(3, 4, "text", 0xFF0080FFu);
    services.graphics.present();
    services.graphics.endScene();
    // The result strings carry the operation's name, so a mismatch shows which call gave the wrong
    // answer.
    results.push_back("isPressed " + std::to_string(services.input.isPressed(4, 0)));
    results.push_back("loadSound " + std::to_string(services.sound.load("data\\bell10.wav")));
    services.sound.play("data\\bell10.wav");
    results.push_back("loadMusic " + std::to_string(services.music.load("data\\bgm00.mid")));
    results.push_back("playMusic " + std::to_string(services.music.play()));
    services.music.stop();
    results.push_back("wait " + std::to_string(services.pacer.waitNextFrame(60)));
    return results;
}

// Runs the same sequence of calls three times: before anything is attached, with all devices
// attached, and after detaching. The devices are locals handed over by address, and the program is
// declared after them so that it is destroyed first.
TEST(ProgramServices, CallsReachAttachedDevicesOnlyAndTheMusicPlayerAlways) {
    CallLog log;
    LoggingGraphics graphics(log);
    LoggingInput input(log);
    LoggingSound sound(log);
    LoggingMusic music(log);
    LoggingPacer pacer(log);
    MemoryScoreStore scores;
    ProgramServices program(music, scores);
    // The score store is the program's own from the start: it needs no device.
    EXPECT_EQ(&program.services().scores, &scores);

    // Nothing attached: only the music player answers; a texture still comes back.
    EXPECT_THAT(callEveryOperation(program.services()),
                ElementsAre("texture", "isPressed 0", "loadSound 0", "loadMusic 1", "playMusic 9",
                            "wait 0"));
    // The graphics, input, sound and pacer calls leave no trace, as those devices are not attached
    // yet although they already exist.
    EXPECT_THAT(log.calls, ElementsAre("loadMusic data\\bgm00.mid", "playMusic", "stopMusic"));

    // Starts the second pass with an empty log; otherwise the three music entries of the first
    // pass would precede the expected ones.
    log.calls.clear();
    program.attachGraphics(&graphics, &graphics);
    program.attachInput(&input);
    program.attachSound(&sound);
    program.attachPacer(&pacer);
    EXPECT_THAT(callEveryOperation(program.services()),
                ElementsAre("texture", "isPressed 1", "loadSound 6", "loadMusic 1", "playMusic 9",
                            "wait 3"));
    // The entries follow the order of calls in callEveryOperation, across all services. Colours
    // are logged in decimal: 0xFF000000 appears as 4278190080 and 0xFF0080FF as 4278223103. A new
    // operation there needs its entry here at the same position.
    EXPECT_THAT(
        log.calls,
        ElementsAre("restart", "poll 0", "beginFrame", "beginScene", "clear 3 4278190080",
                    "applyRenderStates", "selectFont 64", "load data\\Chara.dds 1",
                    "drawSprite 1 2 32 data\\Chara.dds 4294967295", "drawText 3 4 text 4278223103",
                    "present", "endScene", "isPressed 4 0", "loadSound data\\bell10.wav",
                    "play data\\bell10.wav", "loadMusic data\\bgm00.mid", "playMusic", "stopMusic",
                    "waitNextFrame 60"));

    // Detached again, as at shutdown: the devices hear nothing more.
    log.calls.clear();
    // Both roles are cleared together, the drawing device and the texture loader, since one object
    // served as both.
    program.attachGraphics(nullptr, nullptr);
    program.attachInput(nullptr);
    program.attachSound(nullptr);
    program.attachPacer(nullptr);
    // The returned results are ignored in this pass; the log alone shows whether a detached device
    // was still called.
    callEveryOperation(program.services());
    EXPECT_THAT(log.calls, ElementsAre("loadMusic data\\bgm00.mid", "playMusic", "stopMusic"));
}

}  // namespace
