/*
 * Picks the message for a graphics failure code; zero has no case and gets the text for unknown
 * errors.
 */
#include "startup_failure.h"

#include "shell_texts.h"

const char* graphicsFailureText(std::int32_t code) {
    switch (code) {
        case 1: return shell_texts::kGraphicsNoDirect3D;
        case 2: return shell_texts::kGraphicsNoDevice;
        case 3: return shell_texts::kGraphicsNoSprite;
        case 4: return shell_texts::kGraphicsNoRefreshRate;
        default: return shell_texts::kGraphicsUnknown;
    }
}
