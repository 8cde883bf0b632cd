#!/usr/bin/env python3
"""Writes COUNT request paths of valid submissions for the ranking benchmark: names cycle
through NAMES distinct ones, scores and chains vary, check values follow the score file's
rule (the constants are those of shared/scorefile/score_file.h)."""
import sys

HIGH_MULTIPLIER = 2654435761
CHAIN_MULTIPLIER = 2246822519
ADDEND = 374761393
MODULUS = 2147483647


def check(high, low, chain):
    return ((high * HIGH_MULTIPLIER + low + chain * CHAIN_MULTIPLIER + ADDEND) % 2**32) % MODULUS


def main():
    count, names = int(sys.argv[1]), int(sys.argv[2])
    for i in range(count):
        high, low, chain = i % 3, (i * 7919) % 1000000000, i % 50
        score = str(low) if high == 0 else f"{high}{low:09d}"
        # name: "bench" and a number; comment: two katakana in code page 932, escaped
        print(f"/ranking/mof_ranking.cgi?v2=bench{i % names}&v1={score}&v3={chain}"
              f"&v4={check(high, low, chain)}&v5=%83%7B%83X")


main()
