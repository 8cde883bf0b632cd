// A test build of the Windows game: the game's own shell, file store and recorder, with the
// seed and the buttons of each frame taken from a replay script instead of the clock and the
// keyboard. It plays the script named on its command line and ends when the script has run
// out, so that a test can check what the Windows game keeps for a known play. Never shipped.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "game_shell.h"
#include "held_cursor.h"
#include "input_button.h"
#include "replay_script.h"
#include "win32_pacer_platform.h"

namespace {

// The system's pacer, except that the generator's seed is the script's.
class ScriptSeedPacerPlatform final : public Win32PacerPlatform {
public:
    explicit ScriptSeedPacerPlatform(std::uint32_t seed) : seed_(seed) {}
    std::uint32_t calendarSeconds() override { return seed_; }

private:
    std::uint32_t seed_;
};

// Keys down exactly while the script holds their logical buttons (either key of a button
// answers); no joystick.
class ScriptedKeys final : public InputPlatform {
public:
    void hold(std::uint32_t mask) { held_ = mask; }

    bool keyPressed(std::uint32_t virtualKey) override {
        for (std::size_t button = 0; button < kDefaultKeySet.size(); ++button) {
            const KeyPair& keys = kDefaultKeySet[button];
            const bool isKey = keys.key1 == virtualKey || keys.key2 == virtualKey;
            if (isKey && ((held_ >> button) & 1u) != 0) return true;
        }
        return false;
    }
    std::optional<JoystickRanges> joystickRanges(std::uint32_t) override { return {}; }
    std::optional<JoystickPosition> joystickPosition(std::uint32_t) override { return {}; }

private:
    std::uint32_t held_ = 0;
};

class ScriptSources final : public ShellSources {
public:
    explicit ScriptSources(const ReplayScript& script) : script_(script), steps_(script.steps) {}

    std::unique_ptr<PacerPlatform> makePacerPlatform() override {
        return std::make_unique<ScriptSeedPacerPlatform>(script_.seed);
    }
    std::unique_ptr<InputPlatform> makeInputPlatform() override {
        auto keys = std::make_unique<ScriptedKeys>();
        keys_ = keys.get();
        return keys;
    }
    // One script step per frame; the shell stops once every step has been played.
    bool beforeFrame() override {
        if (steps_.ended()) return false;
        const std::uint32_t held = steps_.next();
        if (keys_ != nullptr) keys_->hold(held);
        return true;
    }

private:
    const ReplayScript& script_;
    ScriptCursor steps_;
    ScriptedKeys* keys_ = nullptr;  // owned by the shell while it runs
};

}  // namespace

// The command line is the script's path.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/) {
    const std::string path = commandLine;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "scripted-game: cannot read the script '%s'\n", path.c_str());
        return 2;
    }
    ReplayScript script;
    if (const auto error = parseReplayScript(file, script)) {
        std::fprintf(stderr, "scripted-game: %s line %d: %s\n", path.c_str(), error->line,
                     error->message.c_str());
        return 2;
    }
    ScriptSources sources(script);
    return runGameShell(instance, sources);
}
