"""Windows and their pixels read straight from an X server through libX11 (ctypes), in about a
millisecond a read: fast enough to time a program's first picture, where starting xdotool or
ImageMagick for every look would take tens of milliseconds and the processor the program
needs. Standard library only."""

from __future__ import annotations

import ctypes
from ctypes import POINTER, byref, c_char_p, c_int, c_uint, c_ulong, c_void_p
from typing import Optional

ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, as far as the pixels' layout."""
    _fields_ = [("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
                ("data", c_void_p), ("byte_order", c_int), ("bitmap_unit", c_int),
                ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
                ("bytes_per_line", c_int), ("bits_per_pixel", c_int)]


ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)


class XServer:
    """One connection to the display named `name` (":N")."""

    def __init__(self, name: str):
        self.x11 = ctypes.CDLL("libX11.so.6")
        x11 = self.x11
        x11.XOpenDisplay.restype = c_void_p
        x11.XOpenDisplay.argtypes = [c_char_p]
        x11.XDefaultRootWindow.restype = c_ulong
        x11.XDefaultRootWindow.argtypes = [c_void_p]
        x11.XQueryTree.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong),
                                   POINTER(POINTER(c_ulong)), POINTER(c_uint)]
        x11.XFetchName.argtypes = [c_void_p, c_ulong, POINTER(c_char_p)]
        x11.XFree.argtypes = [c_void_p]
        x11.XGetImage.restype = POINTER(XImage)
        x11.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
        x11.XDestroyImage.argtypes = [POINTER(XImage)]
        x11.XCloseDisplay.argtypes = [c_void_p]
        # A window that is not yet shown answers a read with an error, which would otherwise
        # end this process; the read then answers None.
        self._handler = ERROR_HANDLER(lambda display, event: 0)
        x11.XSetErrorHandler(self._handler)
        self.display = x11.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the X display {name}")
        self.root = x11.XDefaultRootWindow(self.display)

    def close(self) -> None:
        self.x11.XCloseDisplay(self.display)

    def window_named(self, name: str) -> Optional[int]:
        """The first top-level window whose name is exactly `name` (there is no window manager,
        so top-level windows are the root's children)."""
        root, parent = c_ulong(), c_ulong()
        children, count = POINTER(c_ulong)(), c_uint()
        if not self.x11.XQueryTree(self.display, self.root, byref(root), byref(parent),
                                   byref(children), byref(count)):
            return None
        found = None
        for index in range(count.value):
            title = c_char_p()
            if self.x11.XFetchName(self.display, children[index], byref(title)) and title.value:
                matches = title.value.decode(errors="replace") == name
                self.x11.XFree(title)
                if matches:
                    found = children[index]
                    break
        if children:
            self.x11.XFree(children)
        return found

    def pixels(self, window: int, left: int, top: int, width: int,
               height: int) -> Optional[bytes]:
        """The rectangle's pixels as 32-bit words (blue, green, red, unused) row by row; None
        while the window cannot be read."""
        image = self.x11.XGetImage(self.display, window, left, top, width, height, ALL_PLANES,
                                   Z_PIXMAP)
        if not image:
            return None
        try:
            fields = image.contents
            if fields.bits_per_pixel != 32:
                raise RuntimeError(f"{fields.bits_per_pixel}-bit pixels are not read here")
            data = ctypes.string_at(fields.data, fields.bytes_per_line * height)
            row = width * 4
            return b"".join(data[y * fields.bytes_per_line:y * fields.bytes_per_line + row]
                            for y in range(height))
        finally:
            self.x11.XDestroyImage(image)


LIT = bytes(1 if value > 40 else 0 for value in range(256))


def lit_pixels(pixels: bytes) -> int:
    """How many pixels of 32-bit words have a colour channel above 40."""
    lit = 0
    for channel in range(3):
        lit |= int.from_bytes(pixels[channel::4].translate(LIT), "little")
    return lit.bit_count()
