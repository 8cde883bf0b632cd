// Windows icon file with one 256-colour image: the icon directory, a BMP header, the
// palette, the 8-bit colour rows and the 1-bit transparency mask, rows bottom to top.
#pragma once

#include "byte_buffer.h"
#include "palette.h"
#include "picture.h"

namespace datagen {

// Colour table entries beyond the palette's own are black. A pixel of a transparent palette
// entry keeps its index (whose table colour is black) and is set in the mask, so the shell
// shows the desktop through it.
Bytes encodeIcon(const Picture& picture, const Palette& palette);

}  // namespace datagen
