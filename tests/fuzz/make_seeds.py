#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small valid files of each kind, under
corpus/<target>/. Run it again after changing a seed; the files are kept in the repository."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The check value of score.dat (the constants of shared/scorefile/score_file.h).
HIGH_MULTIPLIER, CHAIN_MULTIPLIER, ADDEND, MODULUS = 2654435761, 2246822519, 374761393, 2147483647


def check(high, low, chain):
    return ((high * HIGH_MULTIPLIER + low + chain * CHAIN_MULTIPLIER + ADDEND) % 2**32) % MODULUS


def score_file(high, low, chain, line_end=b"\r\n"):
    return line_end.join(str(n).encode() for n in (high, low, chain, check(high, low, chain)))


# Replay files (shared/scorefile/replay_file.h): header, runs, CRC-32.
RULES_VERSION = 1


def replay_run(buttons, frames):
    rest = frames - 1
    first = buttons | ((rest & 0x0F) << 3)
    rest >>= 4
    out = bytearray([first | (0x80 if rest else 0)])
    while rest:
        byte = rest & 0x7F
        rest >>= 7
        out.append(byte | (0x80 if rest else 0))
    return bytes(out)


def replay(runs, state=1, carried=(2, 0, 0, 0), record=(0, 0, 0), level=1):
    body = b"".join(replay_run(b, n) for b, n in runs)
    frames = sum(n for _, n in runs)
    data = (b"GRPL" + struct.pack("<HHI4BI", 1, RULES_VERSION, state, *carried, frames)
            + struct.pack("<4I", *record, level) + struct.pack("<I", len(body)) + body)
    return data + struct.pack("<I", zlib.crc32(data))


# A recorded game of 135 frames that takes one bell and ends by falling (seed 1).
FALLING_GAME = [(0, 6), (5, 6), (1, 6), (0, 12), (4, 6), (2, 6), (6, 6), (5, 6), (6, 12), (0, 12),
                (6, 6), (0, 6), (2, 12), (0, 6), (4, 6), (2, 6), (6, 12), (1, 3)]


def form(boundary, parts):
    """A multipart/form-data body as a browser writes it: (disposition, type or None, content)."""
    out = b""
    for disposition, content_type, content in parts:
        out += b"--" + boundary + b"\r\nContent-Disposition: " + disposition + b"\r\n"
        if content_type:
            out += b"Content-Type: " + content_type + b"\r\n"
        out += b"\r\n" + content + b"\r\n"
    return out + b"--" + boundary + b"--\r\n"


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wav(channels, rate, bits, samples, fmt_extra=b"", before_data=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits) + fmt_extra
    return chunk(b"RIFF", b"WAVE" + chunk(b"fmt ", fmt) + before_data + chunk(b"data", samples))


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(events):
    body = b"".join(vlq(delta) + event for delta, event in events)
    return b"MTrk" + struct.pack(">I", len(body)) + body


def midi(fmt, division, tracks):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


def dds(width, height, pixel_format, data, linear=False):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x80000 if linear else 0x8)
    pitch = len(data) if linear else len(data) // height
    header = struct.pack("<7I", 124, flags, height, width, pitch, 0, 1) + b"\0" * 44
    return b"DDS " + header + pixel_format + struct.pack("<5I", 0x1000, 0, 0, 0, 0) + data


def rgb_format(bits, r, g, b, a=0):
    return struct.pack("<8I", 32, 0x40 | (0x1 if a else 0), 0, bits, r, g, b, a)


def fourcc_format(code):
    return struct.pack("<4I", 32, 0x4, struct.unpack("<I", code)[0], 0) + b"\0" * 16


DXT1_BLOCK = struct.pack("<HHI", 0xF800, 0x001F, 0x1B1B1B1B)
DXT_ALPHA = struct.pack("<Q", 0x0123456789ABCDEF)
DXT5_ALPHA = bytes([255, 0]) + bytes([0x88, 0x46, 0x24, 0x11, 0x48, 0x22])

END = b"\xff\x2f\x00"
TEMPO = b"\xff\x51\x03\x07\xa1\x20"  # 500000 microseconds per quarter note

SEEDS = {
    "wav": {
        "mono8.wav": wav(1, 22050, 8, bytes(range(0, 64, 4))),
        "stereo16.wav": wav(2, 44100, 16, struct.pack("<8h", 0, 1000, -1000, 32767, -32768, 5, 6, 7)),
        "format18_and_list.wav": wav(1, 11025, 8, b"\x80\x81\x7f", fmt_extra=b"\0\0",
                                     before_data=chunk(b"LIST", b"INFOabc")),
    },
    "dds": {
        "argb32_4x2.dds": dds(4, 2, rgb_format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                              struct.pack("<8I", *range(0x10000000, 0x10000008))),
        "rgb565_2x2.dds": dds(2, 2, rgb_format(16, 0xF800, 0x7E0, 0x1F), struct.pack("<4H", 1, 2, 3, 4)),
        "rgb24_3x1.dds": dds(3, 1, rgb_format(24, 0xFF0000, 0xFF00, 0xFF), bytes(range(9)) + b"\0\0\0"),
        "dxt1_8x4.dds": dds(8, 4, fourcc_format(b"DXT1"), DXT1_BLOCK * 2, linear=True),
        "dxt3_4x4.dds": dds(4, 4, fourcc_format(b"DXT3"), DXT_ALPHA + DXT1_BLOCK, linear=True),
        "dxt5_5x5.dds": dds(5, 5, fourcc_format(b"DXT5"), (DXT5_ALPHA + DXT1_BLOCK) * 4, linear=True),
    },
    "midi": {
        "format0.mid": midi(0, 96, [track([(0, TEMPO), (0, b"\xc0\x05"), (0, b"\x90\x3c\x64"),
                                           (48, b"\x40\x50"), (48, b"\x80\x3c\x00"),
                                           (0, b"\x40\x00"), (96, END)])]),
        "format1_two_tracks.mid": midi(1, 480, [
            track([(0, TEMPO), (960, b"\xff\x51\x03\x0f\x42\x40"), (960, END)]),
            track([(0, b"\xb1\x07\x64"), (0, b"\x91\x40\x40"), (240, b"\x91\x40\x00"),
                   (0, b"\xe1\x00\x40"), (0, b"\xf0\x03\x7e\x7f\xf7"), (480, END)])]),
        "smpte.mid": midi(0, 0xE728, [track([(0, b"\x99\x24\x7f"), (40, b"\x89\x24\x00"),
                                              (40, END)])]),
        # the controllers that change sounding notes: pedal, pan, expression, all sound off,
        # reset all controllers, all notes off, with notes held across them
        "controllers.mid": midi(0, 96, [track([
            (0, b"\xc1\x30"), (0, b"\x91\x3c\x64"), (0, b"\x91\x43\x50"), (8, b"\xb1\x40\x7f"),
            (8, b"\x81\x3c\x00"), (8, b"\xb1\x0a\x10"), (8, b"\xb1\x0b\x40"),
            (8, b"\xb1\x40\x00"), (8, b"\x91\x48\x64"), (8, b"\xb1\x78\x00"),
            (8, b"\x91\x4c\x64"), (8, b"\xb1\x79\x00"), (8, b"\xb1\x7b\x00"), (48, END)])]),
    },
    "score_file": {
        "zeros.dat": score_file(0, 0, 0),
        "record.dat": score_file(0, 1234, 12),
        "large_lf.dat": score_file(4294967295, 999999999, 65535, b"\n") + b"\n",
        "three_numbers.dat": b"1\r\n2\r\n3",
    },
    "replay_file": {
        "falling_game.rep": replay(FALLING_GAME, record=(0, 1, 1)),
        "long_runs.rep": replay([(0, 17), (7, 2049), (4, 262145)], state=0xDEADBEEF,
                                carried=(1, 1, 5, 3), record=(12, 345678901, 250), level=99),
        "one_frame.rep": replay([(2, 1)], state=123456789, carried=(0, 0, 2, 1)),
    },
    "ini": {
        # section and key (each ended by a backslash and a letter), then the text of config.ini
        "config.ini": b"CONFIG\\nWIDTH\\n[CONFIG]\r\nFULLSCREEN=0\r\nWIDTH=640\r\nHEIGHT=480\r\n"
                      b"BPP=32\r\nREFRESHRATE=60\r\n; comment\r\n[OTHER]\r\nWIDTH=1\r\n",
        "lf_spaces.ini": b"config\\nheight\\n  [ Config ]\n  height = 800px \nheight=2\n",
        # a file saved as UTF-16 with its byte-order mark, a Japanese comment among the keys
        "utf16.ini": b"CONFIG\\nBIT\\n" + "\ufeff[CONFIG]\r\n; 設定\r\nBIT=0\r\n".encode("utf-16-le"),
    },
    "multipart_form": {
        # the boundary, ended by a backslash and a letter; the rest is the form's body
        "upload.bin": b"----formBoundaryAbc\\n" + form(b"----formBoundaryAbc", [
            (b'form-data; name="replay"; filename="score.rep"', b"application/octet-stream",
             b"GRPL\x01\x00\x01\x00\r\n--\x00\xff")]),
        "two_fields.bin": b"b\\n" + form(b"b", [(b"form-data; name=note", None, b"hello"),
                                               (b'form-data; name="replay"; filename=""', None, b"")]),
    },
    "ranking_request": {
        # the last byte chooses whether there is a score file; the texts each end with a
        # backslash and a letter; the rest is score.dat
        "ready.bin": b"\\nTaro\\nhello\\n" + score_file(0, 1234, 12) + b"\x01",
        "long_address.bin": b"http://example.invalid/" + b"a" * 200 + b"\\n"
                            + "名前".encode("cp932") + b"\\n\\n" + score_file(3, 5, 7) + b"\x01",
        "no_file.bin": b"\\nTaro\\ncomment\\n\x00",
    },
}


def main():
    for target, files in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
