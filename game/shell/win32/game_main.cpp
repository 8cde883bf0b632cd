// The entry point of the game: the shell with the clock's seed and the keyboard and joystick.
#include <windows.h>

#include <memory>

#include "game_shell.h"
#include "win32_input_platform.h"
#include "win32_pacer_platform.h"

namespace {

class SystemSources final : public ShellSources {
public:
    std::unique_ptr<PacerPlatform> makePacerPlatform() override {
        return std::make_unique<Win32PacerPlatform>();
    }
    std::unique_ptr<InputPlatform> makeInputPlatform() override {
        return std::make_unique<Win32InputPlatform>();
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    SystemSources sources;
    return runGameShell(instance, sources);
}
