// The game window: its class, the window itself with the outer-size rule, and the window
// procedure that sets the quit flag and forwards the music notification.
#pragma once

#include <windows.h>

#include "display_settings.h"

// Set by the window procedure when the window is destroyed or Escape is pressed; only the
// message loop reads it and nothing clears it.
extern volatile int quitFlag;

// Registers the window class "(ﾟ∀ﾟ)ｱﾋｬ" for `instance`. Failure is not tested: the graphics
// device is the first to notice a missing window.
void registerWindowClass(HINSTANCE instance);

// Creates the visible game window sized for `settings`; null on failure, which includes a
// configured size too large for any window.
HWND createGameWindow(HINSTANCE instance, const DisplaySettings& settings);
