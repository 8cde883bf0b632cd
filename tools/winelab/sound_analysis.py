"""Measurements on recorded sound: recordings as the recorder writes them (16-bit
little-endian stereo at 44,100 Hz), tone amplitudes by the Goertzel algorithm, the lowest
note of a MIDI file, the strongest tone of an effect, and a small test song. Standard
library only."""

from __future__ import annotations

import array
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100


def read_recording(path: Path) -> array.array:
    """The recording as mono samples (left and right averaged)."""
    data = path.read_bytes()
    data = data[:len(data) - len(data) % 4]
    stereo = array.array("h")
    stereo.frombytes(data)
    if sys.byteorder != "little":
        stereo.byteswap()
    return array.array("i", ((stereo[i] + stereo[i + 1]) // 2 for i in range(0, len(stereo), 2)))


def read_wav_mono(path: Path) -> array.array:
    """A 16-bit stereo WAV file's samples as mono, like `read_recording`."""
    with wave.open(str(path)) as file:
        stereo = array.array("h")
        stereo.frombytes(file.readframes(file.getnframes()))
    if sys.byteorder != "little":
        stereo.byteswap()
    return array.array("i", ((stereo[i] + stereo[i + 1]) // 2 for i in range(0, len(stereo), 2)))


def longest_exact_match(recording, start: int, end: int, rendered) -> int:
    """The longest stretch (in frames) of the recording between `start` and `end` that equals
    some stretch of `rendered` sample for sample. Probes every 0.1 s of the recording: 64
    frames there are looked up in the rendering, and a match is followed for as long as it
    lasts."""
    longest = 0
    for probe in range(start, end - 64, RATE // 10):
        if recording[probe] == 0:
            continue
        key = recording[probe:probe + 64]
        for offset in range(len(rendered) - 64):
            if rendered[offset] != key[0] or rendered[offset:offset + 64] != key:
                continue
            length = 0
            while (probe + length < end and offset + length < len(rendered)
                   and recording[probe + length] == rendered[offset + length]):
                length += 1
            longest = max(longest, length)
            break
    return longest


def amplitude(samples, start: int, count: int, hertz: float, rate: int = RATE) -> float:
    """Amplitude of the sine at `hertz` in samples[start:start + count] (Goertzel)."""
    coefficient = 2 * math.cos(2 * math.pi * hertz / rate)
    previous = before = 0.0
    for value in samples[start:start + count]:
        previous, before = value + coefficient * previous - before, previous
    power = previous * previous + before * before - coefficient * previous * before
    return 2 * math.sqrt(max(power, 0.0)) / count


def note_hertz(note: int) -> float:
    return 440.0 * 2 ** ((note - 69) / 12)


def fundamental_peak(samples, start: int, end: int, note: int) -> tuple[float, float]:
    """How clearly the note's fundamental stands out between `start` and `end`: over windows
    of 1/8 s (short enough to hold one staccato bass note), the window where it is loud
    (amplitude 300 or more) and stands out most above the tones 4 and 7 semitones lower,
    where nothing of the song sounds but drums. Returns that amplitude and how many times
    louder it is than the lower tones; (0, 0) when it is never loud."""
    hertz = note_hertz(note)
    count = RATE // 8
    best = (0.0, 0.0)
    for window in range(start, end - count, count // 4):
        level = amplitude(samples, window, count, hertz)
        if level < 300:
            continue
        lower = max(amplitude(samples, window, count, hertz * 2 ** (-4 / 12)),
                    amplitude(samples, window, count, hertz * 2 ** (-7 / 12)), 1.0)
        if level / lower > best[1]:
            best = (level, level / lower)
    return best


def vlq(value: int) -> bytes:
    """A MIDI variable-length quantity, shortest form."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def read_vlq(data: bytes, position: int) -> tuple[int, int]:
    """The variable-length quantity at `position` and the position after it."""
    value = 0
    while data[position] & 0x80:
        value = (value << 7) | (data[position] & 0x7F)
        position += 1
    return (value << 7) | data[position], position + 1


def lowest_melodic_note(path: Path) -> int:
    """The lowest note any channel but the drums' (channel 10) plays in a MIDI file."""
    data = path.read_bytes()
    position = 8 + struct.unpack(">I", data[4:8])[0]
    lowest = 128
    while position + 8 <= len(data):
        kind, length = data[position:position + 4], struct.unpack(">I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + length]
        position += 8 + length
        if kind != b"MTrk":
            continue
        i, status = 0, 0
        while i < len(body):
            _, i = read_vlq(body, i)  # delta time
            if body[i] in (0xFF, 0xF0, 0xF7):  # meta event or system exclusive: skipped
                size, i = read_vlq(body, i + (2 if body[i] == 0xFF else 1))
                i += size
                continue
            if body[i] & 0x80:
                status = body[i]
                i += 1
            data_bytes = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            if status & 0xF0 == 0x90 and status & 0x0F != 9 and body[i + 1] > 0:
                lowest = min(lowest, body[i])
            i += data_bytes
    return lowest


def strongest_tone(path: Path, low: float = 150, high: float = 6000) -> float:
    """The frequency (in 25 Hz steps) with the largest amplitude over the first 0.1 s of
    a mono 16-bit WAV file."""
    with wave.open(str(path)) as effect:
        rate = effect.getframerate()
        samples = array.array("h")
        samples.frombytes(effect.readframes(effect.getnframes()))
    count = min(len(samples), rate // 10)
    best, best_amplitude = low, -1.0
    hertz = low
    while hertz <= high:
        value = amplitude(samples, 0, count, hertz, rate)
        if value > best_amplitude:
            best, best_amplitude = hertz, value
        hertz += 25
    return best


def write_test_song(path: Path) -> None:
    """A small song for when the game's own music is not there: a triangle bass from E1
    (41.2 Hz) upwards under a square lead, 120 beats per minute, eight seconds."""
    events = [(0, bytes([0xC0, 33])), (0, bytes([0xC1, 80])), (0, bytes([0xB1, 7, 70]))]
    bass = [28, 33, 35, 31]
    for bar in range(4):
        start = bar * 384
        events += [(start, bytes([0x90, bass[bar], 110])), (start + 360, bytes([0x80, bass[bar], 64]))]
        for step in range(4):
            note = 72 + (bar + step) % 5 * 2
            events += [(start + step * 96, bytes([0x91, note, 90])),
                       (start + step * 96 + 80, bytes([0x81, note, 64]))]
    events.sort(key=lambda e: e[0])
    body, last = b"", 0
    for tick, message in events:
        body += vlq(tick - last) + message
        last = tick
    body += vlq(1536 - last) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96)
    path.write_bytes(header + b"MTrk" + struct.pack(">I", len(body)) + body)
