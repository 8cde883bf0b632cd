#!/usr/bin/env python3
"""Writes a dense test song for the music benchmarks: six melodic channels playing
four-note chords without a break (24 notes at once, more with the release tails, so the
synthesiser's voice stealing runs all the time) over a drum pattern, for SECONDS seconds.

usage: make_dense_song.py OUT.mid [SECONDS]"""
import struct
import sys

from winelab.sound_analysis import vlq

TICKS_PER_QUARTER = 96
TEMPO = 500000  # microseconds per quarter note: 120 beats per minute

# (channel, General MIDI program, lowest note of its chords)
PARTS = [(0, 80, 60), (1, 81, 48), (2, 33, 36), (3, 19, 55), (4, 73, 67), (5, 9, 72)]
CHORDS = [(0, 4, 7, 12), (0, 3, 7, 10), (0, 5, 9, 12), (0, 4, 7, 11)]


def track(events):
    """events: (tick, bytes) in any order; sorted, note offs before note ons at a tick."""
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
    body, last = b"", 0
    for tick, data in events:
        body += vlq(tick - last) + data
        last = tick
    body += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def main():
    out = sys.argv[1]
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 120
    beats = seconds * 2
    tempo = [(0, b"\xff\x51\x03" + TEMPO.to_bytes(3, "big"))]
    tracks = [track(tempo)]
    for channel, program, low in PARTS:
        events = [(0, bytes([0xC0 | channel, program])), (0, bytes([0xB0 | channel, 7, 90])),
                  (0, bytes([0xB0 | channel, 10, (channel * 25) % 128]))]
        for beat in range(beats):
            start, end = beat * TICKS_PER_QUARTER, (beat + 1) * TICKS_PER_QUARTER
            root = low + (beat // 4 % 4) * 2
            for step in CHORDS[beat % len(CHORDS)]:
                events.append((start, bytes([0x90 | channel, root + step, 90 + channel * 5])))
                events.append((end, bytes([0x80 | channel, root + step, 64])))
        tracks.append(track(events))
    drums = []
    for eighth in range(beats * 2):
        tick = eighth * TICKS_PER_QUARTER // 2
        hits = [42] + ([36] if eighth % 4 == 0 else []) + ([38] if eighth % 4 == 2 else [])
        hits += [49] if eighth % 32 == 0 else []
        for note in hits:
            drums.append((tick, bytes([0x99, note, 110])))
            drums.append((tick + 24, bytes([0x89, note, 64])))
    tracks.append(track(drums))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_QUARTER)
    with open(out, "wb") as f:
        f.write(header + b"".join(tracks))


if __name__ == "__main__":
    main()
