// The services through which the game rules reach the screen, the buttons, the speakers,
// the music, the clock and the kept best record. The rules depend on nothing else of the
// platform: the game's shell on each platform, the replay tools, the server's re-play and the
// tests each hand them their own realisations.
#pragma once

#include <cstdint>
#include <memory>

#include "score_record.h"

namespace scorefile {
struct Replay;
enum class KeepResult;
}  // namespace scorefile

// A rectangle of a texture's image in pixels; right and bottom are exclusive.
struct SourceRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// An image that sprites are drawn from. One that failed to load draws nothing.
class Texture {
public:
    virtual ~Texture() = default;
};

class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // Never fails: a missing file gives a texture that draws nothing. `filter` is always 1.
    virtual std::unique_ptr<Texture> load(const char* path, std::int32_t filter) = 0;
};

// Drawing happens inside the frame bracket beginScene, clear, draws, present, endScene.
// Texts are zero-terminated code page 932 bytes; colours are ARGB.
class GraphicsService {
public:
    virtual ~GraphicsService() = default;
    virtual void beginScene() = 0;
    virtual void clear(std::uint32_t flags, std::uint32_t colour) = 0;
    virtual void applyRenderStates() = 0;
    virtual void selectFont(std::int32_t size) = 0;
    virtual void drawSprite(std::int32_t x, std::int32_t y, const SourceRect& source,
                            const Texture* texture, std::uint32_t colour) = 0;
    virtual void drawText(std::int32_t x, std::int32_t y, const char* text,
                          std::uint32_t colour) = 0;
    virtual void present() = 0;
    virtual void endScene() = 0;
};

class InputService {
public:
    virtual ~InputService() = default;
    virtual void poll(std::int32_t joystick) = 0;
    // 1 while the logical button is held (or was tapped since last asked), else 0.
    virtual std::int32_t isPressed(std::int32_t button, std::int32_t keySet) = 0;
};

class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void beginFrame() = 0;
    virtual std::int32_t load(const char* name) = 0;
    virtual void play(const char* name) = 0;
};

class MusicService {
public:
    virtual ~MusicService() = default;
    virtual std::int32_t load(const char* name) = 0;
    virtual std::int32_t play() = 0;
    virtual void stop() = 0;
};

class PacerService {
public:
    virtual ~PacerService() = default;
    // Returns at the current frame's deadline; the result (milliseconds late) is unused.
    virtual std::int32_t waitNextFrame(std::int32_t fps) = 0;
    virtual void restart() = 0;
};

// Where the best record outlives the program, with the replays that prove it: score.dat and
// score.rep in files, a browser's local storage, or nothing at all for a re-play.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // The title screen: the kept record read into `record` by the game's reading rule (numbers
    // that can be read replace its fields; a record that does not match its check becomes
    // zeros; nothing kept reads as no numbers).
    virtual void loadRecord(ScoreRecord& record) = 0;
    // Leaving the game-over screen: keeps `record` as the best record. A failure keeps the old
    // one and is not reported.
    virtual void saveRecord(const ScoreRecord& record) = 0;
    // Right after saveRecord, from the replay recorder (the rules never call it): keeps the
    // finished `game` beside the record now kept when it proves part of it, with the kept game
    // that proves the other part (see scorefile::gamesToKeep). `bestBefore` is the record as it
    // stood before the game. Never touches the record.
    virtual scorefile::KeepResult saveReplay(const ScoreRecord& bestBefore,
                                             const scorefile::Replay& game) = 0;
};

// The one instance of each service, as the rules see them.
struct Services {
    GraphicsService& graphics;
    TextureLoader& textures;
    InputService& input;
    SoundService& sound;
    MusicService& music;
    PacerService& pacer;
    ScoreStore& scores;
};

// Logical buttons the rules ask about, always in key set 0.
namespace buttons {
inline constexpr std::int32_t kLeft = 0;
inline constexpr std::int32_t kRight = 1;
inline constexpr std::int32_t kJump = 4;
inline constexpr std::int32_t kKeySet = 0;
}  // namespace buttons
