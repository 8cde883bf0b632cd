#!/usr/bin/env python3
"""End-to-end tests of the desktop game (the linux preset's build/linux/play/game) on a virtual
display this test starts, black-box: keys arrive as synthetic X events (xdotool), pictures are
read from the window (ImageMagick's import). Every process started here is ended by its own id.

Cases:
  title   the window appears and shows the title equal to the reference renderer's picture
          of the same step (game-sim --picture), each channel within one step of blending
  play    games played with the arrow keys and Z until one sets a record: Z on its game-over
          screen writes score.dat and score.rep, which game-sim --replay
          accepts and re-plays to the record of score.dat
  escape  Escape ends the game with status 0
  second  a second copy shows the second-copy message in a message box and ends with -1
  missing without its glyphs, without a sound device, or with no kind of OpenGL context to be
          made, the game shows the Windows program's warning in a message box and ends with -1; without the files of data/ it shows
          the title as the reference draws it from the same data (text only), as on Windows
  sound   through a PulseAudio null sink of the test's own: silence at the title, the music
          from the start of play on, and the jump effect over it where Z is pressed
  desktop_gl  the title equal to the reference on desktop OpenGL: asked for with GAME_DESKTOP_GL=1
          (OpenGL ES 2 then never tried), and taken by itself when no OpenGL ES 2 context can
          be made (SDL sent to EGL for it, with no EGL library to load)
  scaled  a 1280 x 960 window shows the title at twice its size; made larger, the field stays
          twice its size, centred on black
Status 77 (skipped) when the game is not built or the display tools are missing (and for
sound, when PulseAudio is). The sound case uses the Wine harness's PulseAudio sink and recorder
(tools/winelab on PYTHONPATH).
"""

from __future__ import annotations

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

WIDTH, HEIGHT = 640, 480
SKIP = 77
TITLE = "MainForm"
SECOND_COPY_CAPTION = "ヾ( ﾟдﾟ)ﾉ''"


class Failure(Exception):
    pass


def poll(probe, timeout, what, interval=0.1):
    """The first true answer of `probe` within `timeout` seconds; fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure(f"no {what} after {timeout} s")
        time.sleep(interval)


def end_process(process):
    """Ends one process started here, by its id, and waits for it."""
    if process.poll() is None:
        os.kill(process.pid, signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.kill(process.pid, signal.SIGKILL)
            process.wait()


class Desktop:
    """A virtual display, a private runtime folder and a game folder with the data and a
    windowed 640 x 480 config.ini."""

    def __init__(self, args, work, screen=(1024, 768), window=(640, 480)):
        self.args = args
        self.work = Path(work)
        self.runtime = self.work / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.folder = self.work / "game"
        shutil.copytree(Path(args.data) / "data", self.folder / "data")
        (self.folder / "config.ini").write_text(
            f"[CONFIG]\nFullScreen=0\nWidth={window[0]}\nHeight={window[1]}\nBIT=1\n")
        self.display = f":{os.getpid() % 400 + 300}"
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0",
                                      f"{screen[0]}x{screen[1]}x24",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.processes = [self.xvfb]
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=str(self.runtime),
                        SDL_AUDIODRIVER="dummy")
        poll(lambda: self.run(["xdotool", "getmouselocation"]).returncode == 0, 10,
             "virtual display")

    def close(self):
        for process in reversed(self.processes):
            end_process(process)

    def run(self, command, **kwargs):
        return subprocess.run(command, env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=False, timeout=60, **kwargs)

    def start_game(self, program=None, folder=None, extra_env=None):
        """The game (the built one, or `program`) in the game folder (or `folder`)."""
        return self.start_native([str(program or self.args.game)], cwd=folder or self.folder,
                                 env=dict(self.env, **(extra_env or {})))

    def start_native(self, command, cwd=None, stdout=subprocess.DEVNULL, env=None):
        """A process on the display, ended when the desktop closes (the recorder of the sound
        harness starts its own through this)."""
        process = subprocess.Popen(command, cwd=cwd or self.work, env=env or self.env,
                                   stdout=stdout, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def start_sound(self):
        """A PulseAudio server of the desktop's own whose null sink `cap` is the default: the
        game plays into it through SDL's PulseAudio driver."""
        from winelab.sound import start_pulse
        home = self.work / "home"
        home.mkdir()
        self.env.update(HOME=str(home), DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent",
                        PULSE_SERVER=f"unix:{self.runtime}/pulse/native",
                        SDL_AUDIODRIVER="pulseaudio")
        self.processes.insert(1, start_pulse(self.runtime, self.env))

    def window(self, name, timeout=20, shown_by=None):
        """The id of the window named exactly `name` (xdotool takes a regular expression).
        Fails at once when the process `shown_by` ends before it shows."""
        pattern = "^" + "".join("\\" + c if c in "()[]{}.*+?^$|\\" else c for c in name) + "$"

        def found():
            if shown_by is not None and shown_by.poll() is not None:
                raise Failure(f"the program ended ({shown_by.returncode}) before a window named "
                              f"{name!r} showed")
            ids = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern]).stdout.split()
            return ids[-1].decode() if ids else None
        return poll(found, timeout, f"window named {name!r}")

    def picture(self, window, size=(WIDTH, HEIGHT)):
        """The window's pixels as RGB bytes row by row; None while it is not of `size`."""
        shot = self.run(["import", "-window", window, "-depth", "8", "rgb:-"])
        return shot.stdout if len(shot.stdout) == size[0] * size[1] * 3 else None

    def geometry(self, window):
        """The window's width and height."""
        shape = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout.decode()
        values = dict(line.split("=") for line in shape.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def key(self, name, hold=0.1):
        # Held for several frames, so that the rules see the key down.
        self.run(["xdotool", "keydown", name])
        time.sleep(hold)
        self.run(["xdotool", "keyup", name])

    def click(self, window):
        """Gives the window the keyboard: without a window manager SDL takes keys only after an
        explicit focus (a focus that follows the pointer is not enough)."""
        self.run(["xdotool", "windowfocus", window])
        self.run(["xdotool", "mousemove", "--window", window, "320", "240", "click", "1"])


def reference_title(args, work, data=None):
    """The title as game-sim draws it from the data of `data` (the source folder by default)."""
    out = Path(work) / "title.png"
    subprocess.run([args.game_sim, "--picture", "1", str(out), "--data", str(data or args.data),
                    "--glyphs", args.glyphs], input=b"seed 1\n", cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    return subprocess.run(["convert", str(out), "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                          check=True).stdout


def far_pixels(actual, expected, tolerance=1):
    return [(i // 3 % WIDTH, i // 3 // WIDTH) for i in range(0, len(actual), 3)
            if max(abs(a - b) for a, b in zip(actual[i:i + 3], expected[i:i + 3])) > tolerance]


def case_title(desk, args):
    expected = reference_title(args, desk.work)
    started = time.monotonic()
    desk.start_game()
    wait_for_reference(desk, desk.window(TITLE), expected)
    print(f"title equal to the reference after {time.monotonic() - started:.2f} s")


def wait_for_reference(desk, window, expected):
    """Polls the window until it shows `expected` (within one step of blending)."""
    last = {}

    def matches():
        actual = desk.picture(window)
        if not actual:
            return False
        last["far"] = far_pixels(actual, expected)
        return actual if not last["far"] else False
    try:
        return poll(matches, 20, "title equal to the reference", interval=0.2)
    except Failure:
        far = last.get("far", [])
        raise Failure(f"the title differs from the reference in {len(far)} pixels, first {far[:4]}")


# The starts of the desktop GL case: SDL makes OpenGL ES 2 contexts through EGL (rather than
# GLX, where Mesa offers both kinds), so that whether the game tried one shows in its mapped
# libraries; what the environment adds, whether libEGL must be loaded, and what that shows.
EGL_FOR_GLES = {"SDL_OPENGL_ES_DRIVER": "1"}
GL_STARTS = [
    ("OpenGL ES 2 through EGL", EGL_FOR_GLES, True),
    ("desktop GL asked for", dict(EGL_FOR_GLES, GAME_DESKTOP_GL="1"), False),
    ("no EGL library, so no OpenGL ES 2", dict(EGL_FOR_GLES, SDL_VIDEO_EGL_DRIVER="/nonexistent"),
     False),
]


def maps_egl(process):
    """Whether the process has libEGL loaded."""
    return any(Path(line.split()[-1]).name.startswith("libEGL.")
               for line in Path(f"/proc/{process.pid}/maps").read_text().splitlines()
               if len(line.split()) >= 6)


def case_desktop_gl(desk, args):
    expected = reference_title(args, desk.work)
    for what, extra_env, egl in GL_STARTS:
        process = desk.start_game(extra_env=extra_env)
        try:
            try:
                window = desk.window(TITLE, shown_by=process)
            except Failure:
                # Under a full machine one start in many showed no window in 20 s (the game
                # still running): that start is ended and the game started once more.
                end_process(process)
                process = desk.start_game(extra_env=extra_env)
                window = desk.window(TITLE, shown_by=process)
            wait_for_reference(desk, window, expected)
            if maps_egl(process) != egl:
                raise Failure(f"{what}: libEGL is {'not ' if egl else ''}loaded")
        except Failure as failure:
            raise Failure(f"{what}: {failure}")
        finally:
            end_process(process)
        print(f"{what}: the title equal to the reference")


# Short jumps to alternate sides with pauses between them, as the Windows test walks: most
# games collect a bell and so set a first record. Each step holds its keys together for its time.
WALK = [(("Left", "z"), 0.17), ((), 0.33), (("Right", "z"), 0.17), ((), 0.33)]


def field_at(shot, size, left, top, scale):
    """The 640 x 480 field sampled from a larger picture at whole `scale` from (left, top),
    and the count of lit pixels outside it (the bars must be black)."""
    width = size[0]
    field = bytearray()
    for y in range(HEIGHT):
        row = (top + y * scale) * width
        for x in range(WIDTH):
            i = (row + left + x * scale) * 3
            field += shot[i:i + 3]
    lit_outside = 0
    for y in range(size[1]):
        for x in range(0, size[0], 7):  # every seventh column is enough to see a stray picture
            inside = left <= x < left + WIDTH * scale and top <= y < top + HEIGHT * scale
            if not inside and any(shot[(y * width + x) * 3:(y * width + x) * 3 + 3]):
                lit_outside += 1
    return bytes(field), lit_outside


def case_scaled(desk, args):
    """A 1280 x 960 window shows the title at twice its size; resized to 1600 x 1200 it keeps
    the field twice its size, centred on black; resized back it fills the window again. (Full
    screen is asked of the window manager, and a virtual display has none: Alt+Enter is not
    tested here.)"""
    expected = reference_title(args, desk.work)
    desk.start_game()
    window = desk.window(TITLE)

    def shows(size, left, top):
        def probe():
            if desk.geometry(window) != size:
                return False
            shot = desk.picture(window, size)
            if not shot:
                last["far"], last["outside"] = ["the window could not be read whole"], None
                return False
            field, lit_outside = field_at(shot, size, left, top, 2)
            last["far"] = far_pixels(field, expected)
            last["outside"] = lit_outside
            return not last["far"] and lit_outside == 0
        return probe
    last = {}
    stages = [("the 1280x960 window", (1280, 960), 0, 0),
              ("the window made 1600x1200", (1600, 1200), 160, 120),
              ("the window made 1280x960 again", (1280, 960), 0, 0)]
    for number, (what, size, left, top) in enumerate(stages):
        last.clear()
        if number:
            # At the screen's corner, so that the whole window can be read back.
            desk.run(["xdotool", "windowmove", window, "0", "0"])
            desk.run(["xdotool", "windowsize", window, str(size[0]), str(size[1])])
        try:
            poll(shows(size, left, top), 20, f"title doubled in {what}", interval=0.3)
        except Failure:
            raise Failure(f"{what}: window {desk.geometry(window)}, "
                          f"{len(last.get('far', []))} field pixels differ "
                          f"(first {last.get('far', [])[:4]}), {last.get('outside')} lit outside")
        print(f"{what}: the title at twice its size, black around it")


def case_play(desk, args):
    process = desk.start_game()
    window = desk.window(TITLE)
    desk.click(window)
    time.sleep(0.5)
    score = desk.folder / "score.dat"
    replay = desk.folder / "score.rep"
    # Games are walked until one sets a record: Z on the game-over screen leaves it and
    # writes score.dat, and score.rep beside it when the game set a new best; Z on the title
    # starts the next game.
    deadline = time.monotonic() + 200
    games_ended = 0
    last_stamp = None
    while not replay.exists():
        if time.monotonic() > deadline or process.poll() is not None:
            raise Failure(f"no score.rep after {games_ended} games")
        for keys, hold in WALK:
            if keys:
                desk.run(["xdotool", "keydown", *keys])
            time.sleep(hold)
            if keys:
                desk.run(["xdotool", "keyup", *keys])
        if score.exists() and score.stat().st_ino != last_stamp:
            last_stamp = score.stat().st_ino
            games_ended += 1
    time.sleep(0.5)  # written by replacing: let the last rename land
    checked = subprocess.run([args.game_sim, "--replay", str(replay)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, check=False, timeout=60)
    if checked.returncode != 0:
        raise Failure(f"game-sim refuses score.rep: {checked.stderr.decode(errors='replace')}")
    if not score.exists():
        raise Failure("score.rep was written without score.dat")
    proven = checked.stdout.decode().split()
    lines = score.read_bytes().split(b"\r\n")
    kept = [f"{int(lines[0]):06d}{int(lines[1]):09d}", str(int(lines[2]))]
    if [proven[1], str(int(proven[3]))] != kept:
        raise Failure(f"score.rep proves {' '.join(proven)}, score.dat holds {lines}")
    print(f"score.rep proves the record of score.dat: {' '.join(proven)}")
    end_with_escape(desk, process)


def end_with_escape(desk, process):
    desk.key("Escape")
    try:
        status = process.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("Escape did not end the game")
    if status != 0:
        raise Failure(f"Escape ended the game with {status}")


def case_escape(desk, args):
    process = desk.start_game()
    window = desk.window(TITLE)
    desk.click(window)
    end_with_escape(desk, process)
    print("Escape ends the game with 0")


def case_second(desk, args):
    first = desk.start_game()
    desk.window(TITLE)
    second = desk.start_game()
    box = desk.window(SECOND_COPY_CAPTION)
    if second.poll() is not None:
        raise Failure(f"the second copy ended ({second.returncode}) while its message showed")
    close_box(desk, box, second)
    if first.poll() is not None:
        raise Failure("the first copy ended")
    print("the second copy showed its message and ended with -1")


def close_box(desk, box, process):
    """Closes a message box and requires its program to end with -1 after it."""
    # Without a window manager a click does not give the box the keyboard: it is given the
    # focus directly, then Return presses its button. The box may take a moment to listen after
    # it appears, so the two are repeated until it goes.
    def closed():
        desk.run(["xdotool", "windowfocus", box])
        desk.run(["xdotool", "key", "Return"])
        try:
            return process.wait(1) is not None
        except subprocess.TimeoutExpired:
            return False
    poll(closed, 20, "end of the program once its message was closed")
    if process.returncode not in (255, -1):
        raise Failure(f"the program ended with {process.returncode}, not -1")


def box_texts(process):
    """The caption and text of the message box a process shows. SDL shows it through zenity,
    whose arguments are what the box says (it is started without markup)."""
    for entry in Path("/proc").iterdir():
        try:
            if not entry.name.isdigit() or \
                    int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1]) != process.pid:
                continue
            words = (entry / "cmdline").read_bytes().decode().split("\0")
        except (OSError, ValueError):
            continue
        if Path(words[0]).name == "zenity":
            return (words[words.index("--title") + 1] if "--title" in words else None,
                    words[words.index("--text") + 1] if "--text" in words else None)
    return None


# The start-ups that fail: what is taken away, and the caption and text of the Windows
# program's warning for the device that then fails (the glyphs are the text renderer's).
WARNING_CAPTION = "警告"
FAILED_STARTS = [
    ("glyphs", "DirectSpriteの初期化に失敗(*ﾟДﾟ)∂"),
    ("OpenGL library", "デバイスの初期化に失敗＿|￣|○"),
    ("sound device", "DirectSound関連の不明なエラー\n"
                     "サウンドカードが刺さってなかったりするんじゃないのか？\n"
                     "このエラーメッセージが頻発するならメールщ((ﾟДﾟ#)щ)ｶﾓｰﾝ"),
]
DATA_FILES = ("Chara.dds", "gauge.dds", "bgm00.mid", "crash16_c.wav", "fall00.wav", "bell10.wav",
              "pyoro26.wav")


def case_missing(desk, args):
    # The executable alone in a folder of its own: no glyphs beside it, none in the game folder.
    alone = desk.work / "program"
    alone.mkdir()
    shutil.copy(args.game, alone / "game")
    starts = {"glyphs": lambda: desk.start_game(program=alone / "game"),
              "sound device": lambda: desk.start_game(extra_env={"SDL_AUDIODRIVER": "none-such"}),
              # SDL sent to EGL for desktop OpenGL too, and no EGL library to load.
              "OpenGL library": lambda: desk.start_game(extra_env={
                  "SDL_VIDEO_X11_FORCE_EGL": "1", "SDL_VIDEO_EGL_DRIVER": "/nonexistent"})}
    for what, text in FAILED_STARTS:
        process = starts[what]()
        box = desk.window(WARNING_CAPTION, shown_by=process)
        shown = poll(lambda: box_texts(process), 10, f"the box of the missing {what}")
        if shown != (WARNING_CAPTION, text):
            raise Failure(f"without its {what} the game shows {shown}, not {text!r}")
        close_box(desk, box, process)
        print(f"without its {what}: the warning {text.splitlines()[0]!r}, then -1")

    # The data files are no start-up failure: images draw nothing, sounds play nothing.
    for name in DATA_FILES:
        (desk.folder / "data" / name).unlink()
    expected = reference_title(args, desk.work, desk.folder)
    process = desk.start_game()
    window = desk.window(TITLE)
    wait_for_reference(desk, window, expected)
    if desk.run(["xdotool", "search", "--name", f"^{WARNING_CAPTION}$"]).stdout.split():
        raise Failure("without the data files a warning shows")
    desk.click(window)
    end_with_escape(desk, process)
    print("without the data files: the title as the reference draws it, Escape ends with 0")


# The jump is pressed this long after the press that starts play: late enough that the music
# has played alone for a while to compare it with, early enough that the character (which
# falls off its first platform about 1.25 s into a game without input) can still jump.
JUMP_AFTER_START = 0.8
# The jump effect lasts 0.15 s.
EFFECT_LENGTH = 0.2
# An effect is looked for this long after its press: SDL's queue and PulseAudio's latency lie
# within it even on a busy machine, and the next sound of the game (the fall) comes later.
EFFECT_SEARCH = 0.5
# The music starts with play, about 0.15 s after the press here; the first effect that comes
# without input, the fall, comes more than a second later.
MUSIC_DELAY = 0.75
# Root mean square of a 50 ms stretch of music: the song's start lies between 350 and 900.
# A load that starves the stream may drop a few stretches, so only half must reach it; without
# music only the effects sound, a jump at the start of play for three stretches at most.
MUSIC_LEVEL = 100


def case_sound(desk, args):
    from winelab import sound_analysis as analysis
    from winelab.sound import Recorder, first_sound
    rate = analysis.RATE
    desk.start_sound()
    recorder = Recorder(desk, desk.work / "recording.raw")
    expected = reference_title(args, desk.work)
    process = desk.start_game()
    window = desk.window(TITLE)
    wait_for_reference(desk, window, expected)
    desk.click(window)
    time.sleep(0.5)  # the title is heard alone before play
    # Held shortly, so that play, which jumps while Z is held, does not begin with a jump.
    start_press = press(desk, "z", recorder, hold=0.03)
    pressed = time.monotonic()
    # The title is silent and play has music: the first sound tells that play began (and
    # pictures are not read meanwhile, which would take the game's processor time).
    play_start = first_sound(recorder, start_press, timeout=10)
    time.sleep(max(0.0, JUMP_AFTER_START - (time.monotonic() - pressed)))
    jump_press = press(desk, "z", recorder)
    time.sleep(EFFECT_SEARCH + 0.3)
    end_with_escape(desk, process)
    samples = recorder.samples()

    failures = []
    at_title = sum(1 for value in samples[:start_press] if value != 0)
    if at_title:
        failures.append(f"{at_title} samples sound before play, at the title, which is silent")
    music_delay = (play_start - start_press) / rate
    if music_delay > MUSIC_DELAY:
        failures.append(f"the first sound of play came {music_delay:.2f} s after the start press, "
                        "too late for music")
    window_frames = rate // 20
    levels = [rms(samples[at:at + window_frames])
              for at in range(play_start, jump_press - window_frames, window_frames)]
    heard = sum(1 for level in levels if level >= MUSIC_LEVEL)
    print(f"music from {music_delay:.2f} s after the start press; "
          f"levels of 50 ms before the jump: {', '.join(f'{m:.0f}' for m in levels)}")
    if len(levels) < 4:
        failures.append(f"only {len(levels)} stretches of 50 ms of play before the jump to hear")
    elif heard < 0.5 * len(levels):
        failures.append(f"music heard in only {heard} of {len(levels)} stretches of 50 ms "
                        "before the jump")

    effect = Path(args.data) / "data" / "pyoro26.wav"
    hertz = analysis.strongest_tone(effect)
    tone_window = rate // 10
    # The music alone: from after a jump the start press may have made to the jump press (a
    # stretch too short for this has failed the music's check above).
    alone = max((analysis.amplitude(samples, at, tone_window, hertz)
                 for at in range(play_start + int(rate * EFFECT_LENGTH), jump_press - tone_window,
                                 tone_window // 4)), default=0.0)
    after = max(analysis.amplitude(samples, at, tone_window, hertz)
                for at in range(jump_press, jump_press + int(rate * EFFECT_SEARCH),
                                tone_window // 4))
    print(f"jump effect ({hertz:.0f} Hz): {after:.0f} after the press, at most {alone:.0f} in "
          "the music alone")
    if after < 2 * alone or after < 100:
        failures.append("the jump effect is not heard over the music")
    if failures:
        raise Failure("; ".join(failures))


def rms(samples):
    return (sum(value * value for value in samples) / max(len(samples), 1)) ** 0.5


def press(desk, key, recorder, hold=0.1):
    """Presses a key; the recording's position at the press."""
    desk.run(["xdotool", "keydown", key])
    at = recorder.position()
    time.sleep(hold)
    desk.run(["xdotool", "keyup", key])
    return at


CASES = {"title": case_title, "play": case_play, "escape": case_escape, "second": case_second,
         "scaled": case_scaled,
         "desktop_gl": case_desktop_gl, "missing": case_missing, "sound": case_sound}
# The screen and the configured window of each case that needs others than 1024x768 and 640x480.
DESKTOPS = {"scaled": ((1600, 1200), (1280, 960))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--game-sim", required=True)
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--data", required=True, help="the source folder, which holds data/")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if not os.path.exists(args.game):
        print(f"skipped: {args.game} is not built (cmake --preset linux)")
        return SKIP
    tools = ("Xvfb", "xdotool", "import", "convert") + (
        ("pulseaudio", "pactl", "parec") if args.case == "sound" else ())
    for tool in tools:
        if not shutil.which(tool):
            print(f"skipped: {tool} is missing")
            return SKIP
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(args, work, *DESKTOPS.get(args.case, ((1024, 768), (640, 480))))
        try:
            CASES[args.case](desk, args)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        finally:
            desk.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
