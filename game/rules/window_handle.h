// The platform's main window as the services see it: an opaque value handed through untouched
// (an HWND on Windows). Every service that takes the window takes this one type.
#pragma once

using WindowHandle = void*;
