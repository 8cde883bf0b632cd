"""Hearing what the programs play: a PulseAudio server of a session's own whose null sink
`cap` plays at real time, and a recorder of that sink's monitor (effects and music mixed,
16-bit little-endian stereo at 44,100 Hz)."""

from __future__ import annotations

import subprocess
from pathlib import Path

from . import sound_analysis
from .waiting import poll


def start_pulse(runtime: Path, env: dict[str, str]) -> subprocess.Popen:
    """Starts the server with its socket under `runtime`/pulse and makes `cap` the default
    sink. It runs without a display and with D-Bus pointing nowhere, so that it never tries
    to autolaunch anything."""
    (runtime / "pulse").mkdir(exist_ok=True)
    server_env = dict(env)
    server_env.pop("DISPLAY", None)
    server_env.pop("PULSE_SERVER", None)
    socket = runtime / "pulse" / "native"
    process = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--use-pid-file=no", "--realtime=no",
         "--high-priority=no", "--exit-idle-time=-1", "-n",
         "--load=module-null-sink sink_name=cap",
         f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
        env=server_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    try:
        poll(lambda: socket.exists(), 15, "the PulseAudio socket")
        subprocess.run(["pactl", "set-default-sink", "cap"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=True)
    except BaseException:
        process.kill()
        process.wait(timeout=10)
        raise
    return process


class Recorder:
    """Records the session's sink into a file whose length tells "now"."""

    def __init__(self, session, path: Path):
        self.path = path
        with open(path, "wb") as out:
            # A short latency keeps the file's length close to what is being played.
            self.process = session.start_native(
                ["parec", "-d", "cap.monitor", "--format=s16le", "--rate=44100",
                 "--channels=2", "--latency-msec=10"], stdout=out)
        # parec delivers its first data about 2 s after it connects.
        poll(lambda: path.stat().st_size > 0, 15, "the recorder's first data")

    def position(self) -> int:
        """Frames recorded so far."""
        return self.path.stat().st_size // 4

    def samples(self):
        return sound_analysis.read_recording(self.path)


def first_sound(recorder: Recorder, after: int, timeout: float = 20) -> int:
    """The first frame after `after` where the recording is not silent, once there is one."""
    def probe():
        samples = recorder.samples()
        for frame in range(after, len(samples)):
            if samples[frame] != 0:
                return frame
        return None
    return poll(probe, timeout, "sound in the recording", interval=0.2)
