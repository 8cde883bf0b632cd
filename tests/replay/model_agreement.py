#!/usr/bin/env python3
"""Runs game-sim --calls and the independent trace model on the same scripts, in fresh
directories, and requires identical reports and identical score.dat files.

usage: model_agreement.py GAME_SIM TRACE_MODEL
"""
import os
import random
import subprocess
import sys
import tempfile

BUTTONS = ["-", "L", "R", "J", "LJ", "RJ", "LR", "LRJ"]

CYCLE = "- 2\nJ 1\n- 300\nJ 1\n- 1\nJ 1\n- 300\nJ 1\n- 3\n"

# score.dat contents placed before a run (None: no file).
PREPARED = {
    "no file": None,
    "written by the game": b"0\r\n1234\r\n12\r\n1566829079",
    "LF with a final line end": b"0\n1234\n12\n1566829079\n",
    "three numbers": b"0\r\n1234\r\n12",
    "altered": b"0\r\n1235\r\n12\r\n1566829079",
    "not numbers": b"abc",
}


def random_script(seed, lines):
    rng = random.Random(seed)
    out = ["seed %d" % rng.randrange(2**32)]
    for _ in range(lines):
        out.append("%s %d" % (rng.choice(BUTTONS), rng.randint(1, 40)))
    return "\n".join(out) + "\n"


def run(command, script, prepared):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "score.dat")
        if prepared is not None:
            with open(path, "wb") as f:
                f.write(prepared)
        result = subprocess.run(command, input=script.encode(), cwd=work,
                                stdout=subprocess.PIPE, check=True)
        score = open(path, "rb").read() if os.path.exists(path) else None
        return result.stdout, score


def first_difference(a, b):
    for number, (x, y) in enumerate(zip(a.split(b"\n"), b.split(b"\n")), 1):
        if x != y:
            return "line %d:\n  game-sim: %r\n  model:    %r" % (number, x, y)
    return "lengths differ"


def main():
    game_sim, model = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cases = [("random %d" % seed, random_script(seed, 400), None) for seed in (1, 2, 3)]
    cases += [("cycle, " + name, CYCLE, data) for name, data in PREPARED.items()]
    failed = 0
    for name, script, prepared in cases:
        ours = run([game_sim, "--calls"], script, prepared)
        theirs = run([sys.executable, model, "--calls"], script, prepared)
        if ours[0] != theirs[0]:
            failed += 1
            print("%s: reports differ at %s" % (name, first_difference(ours[0], theirs[0])))
        elif ours[1] != theirs[1]:
            failed += 1
            print("%s: score.dat differs: %r vs %r" % (name, ours[1], theirs[1]))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
