// Doubles of the game services that log every call, one line per call, in the format the
// replay runner prints and the golden traces hold. Input answers come from a button mask set
// for each step. The record is kept in score.dat and score.rep as the Windows game keeps it,
// unlogged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "file_layer.h"
#include "file_score_store.h"
#include "held_buttons.h"
#include "score_file.h"
#include "services.h"

// Collects the call lines of one or more steps.
class CallLog {
public:
    void add(std::string line);
    // Lines since the last take, each indented by two spaces and ending with LF.
    std::string take();

private:
    std::string text_;
};

class RecordingGraphics final : public GraphicsService {
public:
    explicit RecordingGraphics(CallLog& log) : log_(log) {}
    void beginScene() override;
    void clear(std::uint32_t flags, std::uint32_t colour) override;
    void applyRenderStates() override;
    void selectFont(std::int32_t size) override;
    void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                    const Texture* texture, std::uint32_t colour) override;
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour) override;
    void present() override;
    void endScene() override;

private:
    CallLog& log_;
};

// A texture known by the path it was loaded from; logs its own destruction.
class RecordingTexture final : public Texture {
public:
    RecordingTexture(CallLog& log, std::string path) : log_(log), path_(std::move(path)) {}
    ~RecordingTexture() override;
    const std::string& path() const { return path_; }

private:
    CallLog& log_;
    std::string path_;
};

class RecordingTextureLoader final : public TextureLoader {
public:
    explicit RecordingTextureLoader(CallLog& log) : log_(log) {}
    std::unique_ptr<Texture> load(const char* path, std::int32_t filter) override;

private:
    CallLog& log_;
};

// The held-buttons input (setHeld before each step) that logs its polls.
class ScriptedInput final : public HeldButtons {
public:
    explicit ScriptedInput(CallLog& log) : log_(log) {}
    void poll(std::int32_t joystick) override;

private:
    CallLog& log_;
};

class RecordingSound final : public SoundService {
public:
    explicit RecordingSound(CallLog& log) : log_(log) {}
    void beginFrame() override;
    std::int32_t load(const char* name) override;
    void play(const char* name) override;

private:
    CallLog& log_;
};

class RecordingMusic final : public MusicService {
public:
    explicit RecordingMusic(CallLog& log) : log_(log) {}
    std::int32_t load(const char* name) override;
    std::int32_t play() override;
    void stop() override;

private:
    CallLog& log_;
};

class RecordingPacer final : public PacerService {
public:
    explicit RecordingPacer(CallLog& log) : log_(log) {}
    std::int32_t waitNextFrame(std::int32_t fps) override;
    void restart() override;

private:
    CallLog& log_;
};

// All the doubles over one log, with the Services view the rules take; score.dat at
// `scoreFilePath`, score.rep beside it written through `files`.
struct RecordingServices {
    explicit RecordingServices(std::string scoreFilePath = scorefile::kFileName,
                               scorefile::FileLayer& files = scorefile::systemFileLayer())
        : scores(std::move(scoreFilePath), files) {}

    CallLog log;
    RecordingGraphics graphics{log};
    RecordingTextureLoader textures{log};
    ScriptedInput input{log};
    RecordingSound sound{log};
    RecordingMusic music{log};
    RecordingPacer pacer{log};
    FileScoreStore scores;
    Services services{graphics, textures, input, sound, music, pacer, scores};
};
