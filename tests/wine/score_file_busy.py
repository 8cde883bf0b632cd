"""score.dat held open by another program while the game writes it, under Wine.

A holder program opens score.dat without delete sharing, as a reader, a virus scanner or an
indexer would, so the file cannot be replaced; the writer program then writes a new record
with the game's score-file code. Cases: nobody holds the file (replaced at once); a reader
that lets go while the writer is trying again (replaced after a few tries); a reader that
never lets go (written in place after about a second of tries, the record kept); a holder that
lets no one write either (nothing can be done: the old record stays intact). In every case no
temporary file is left behind.

The reader that lets go does so 200 ms after the writer's temporary file appears, well inside
the writer's second of tries. On a machine so busy that the holder is not scheduled before
the writer gives up, the holder says so (score.dat.late) and the case runs again, up to
LATE_RUNS times: only a writer that does not try again fails every run.
"""

from __future__ import annotations

import re
import sys
from pathlib import Path

from winelab import HarnessError, WineSession, poll, read_to_end, windows_program

# The check value of score.dat (the constants of shared/scorefile/score_file.h).
HIGH_MULTIPLIER, CHAIN_MULTIPLIER, ADDEND, MODULUS = 2654435761, 2246822519, 374761393, 2147483647
ATTEMPTS = 11  # tries of a busy replace before writing in place
LATE_RUNS = 3  # runs of a case whose holder let go only after the writer stopped trying


def score_bytes(high: int, low: int, chain: int) -> bytes:
    check = ((high * HIGH_MULTIPLIER + low + chain * CHAIN_MULTIPLIER + ADDEND) % 2**32) % MODULUS
    return b"\r\n".join(str(n).encode() for n in (high, low, chain, check))


OLD = (4000000000, 999999999, 65535)  # longer than the new record: the in-place write cuts
NEW = (0, 1234, 12)

# name, holder sharing (None: no holder), holder lets go once the writer tries, expected
# outcome, whether score.dat then holds the new record
CASES = [
    ("nobody holds the file", None, False, "replaced", True),
    ("a reader lets go during the tries", "read-write", True, "replaced", True),
    ("a reader holds on", "read-write", False, "written in place", True),
    ("a holder that shares reading only", "read", False, "not written", False),
]


def run_case(session: WineSession, holder: Path, writer: Path, folder: Path,
             case) -> tuple[list[str], bool]:
    """The problems of one run of a case, and whether its holder let go too late to count."""
    name, sharing, lets_go, expected, holds_new = case
    folder.mkdir()
    score = folder / "score.dat"
    score.write_bytes(score_bytes(*OLD))
    windows_score = session.windows_path(score)
    held = None
    if sharing:
        args = [windows_score, sharing] + (["release-when-replaced"] if lets_go else [])
        held = session.start(holder, args, cwd=folder)
        poll(lambda: (folder / "score.dat.held").exists(), 60, f"{name}: the holder")
    process = session.start(writer, [windows_score, *map(str, NEW)], cwd=folder)
    status = session.exit_status(process, 60)
    report = read_to_end(process.stdout, 30, "the writer's report").decode(errors="replace").strip()
    if held is not None:
        (folder / "score.dat.release").write_bytes(b"")
        session.exit_status(held, 30)
    late = (folder / "score.dat.late").exists()

    problems = []
    match = re.fullmatch(r"(replaced|written in place|not written) after (\d+) tries", report)
    if not match:
        return [f"{name}: unexpected report {report!r} (status {status})"], late
    outcome, tries = match.group(1), int(match.group(2))
    print(f"figure: {name}: {outcome} after {tries} tries"
          + (" (the holder let go after the writer stopped trying)" if late else ""))
    if outcome != expected:
        problems.append(f"{name}: {outcome} after {tries} tries, expected {expected}")
    if status != (0 if holds_new else 1):
        problems.append(f"{name}: exit status {status}")
    content = score.read_bytes()
    wanted = score_bytes(*(NEW if holds_new else OLD))
    if content != wanted:
        problems.append(f"{name}: score.dat holds {content!r}, expected {wanted!r}")
    if (folder / "score.dat.tmp").exists():
        problems.append(f"{name}: the temporary file was left behind")
    # How many tries each case takes: one when free, a few when the holder lets go, all of
    # them before writing in place or giving up.
    if sharing is None and tries != 1:
        problems.append(f"{name}: {tries} tries")
    if lets_go and not 1 < tries < ATTEMPTS:
        problems.append(f"{name}: {tries} tries, expected between 2 and {ATTEMPTS - 1}")
    if expected in ("written in place", "not written") and tries != ATTEMPTS:
        problems.append(f"{name}: {tries} tries, expected {ATTEMPTS}")
    return problems, late


def main() -> int:
    holder = windows_program("tests/scorefile/win32/score-holder.exe")
    writer = windows_program("tests/scorefile/win32/score-writer.exe")
    problems: list[str] = []
    with WineSession("score_file_busy") as session:
        for index, case in enumerate(CASES):
            for run in range(1, LATE_RUNS + 1):
                try:
                    found, late = run_case(session, holder, writer,
                                           session.work / f"case{index}-run{run}", case)
                except HarnessError as error:
                    found, late = [f"{case[0]}: {error}"], False
                if not late:
                    break
            problems += found
    for problem in problems:
        print(problem)
    print("score.dat busy:", "FAILED" if problems else f"{len(CASES)} cases passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
