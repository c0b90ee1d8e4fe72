#!/usr/bin/env python3
"""Turns the automatic player's results over several seeds into the level generator's tables.

  calibrate.py oneshot TABLE...  # tables played with --moves 999: levels after the first world
                                 # won in one shot on some seed, levels not won on most seeds
                                 # and levels needing over 150 shots are drawn again (variants.txt)
  calibrate.py moves TABLE...    # tables played with --moves 999: moves per level
  calibrate.py stars TABLE...    # tables played with those moves: star thresholds
  calibrate.py report TABLE...   # tables played with those moves: win rate per world
  calibrate.py ci TABLE...       # the levels CI plays, seed 1: a loss gets two more shots, a win
                                 # below two stars lowers the second threshold to its score

Every table is one run of autoplay_run (one seed, some levels); a level's results over the runs
are its distribution.

Moves: a level gives the shots that the automatic player needed on a high share of the seeds,
plus a margin. The share and the margin shrink through each world and, less, through the game, so
a world opens with a breather and every world ends harder than it began: the share of seeds
covered runs from all of them at a world's first level to about two thirds at its last, the margin
from 4 shots + 35% to 1 shot + 5%. Each minus-two bubble adds two shots.

Stars, from the scores of the won games with those moves: three stars at the 90th percentile (a
good game, not every game), two at the 10th (an ordinary win), one at half of that.
Levels not in the tables keep their line. Writes tuning.txt (and variants.txt) in place.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TUNING = os.path.join(HERE, "tuning.txt")
VARIANTS = os.path.join(HERE, "variants.txt")
LEVELS = 560
TUTORIAL_LEVELS = 10  # the first world teaches; a one-shot win there is fine
MOST_SHOTS = 150  # a level whose won games need more than this (median) is drawn again


def level_file(level):
    world, n = (level - 1) // 10 + 1, (level - 1) % 10 + 1
    return os.path.join(ROOT, "assets", "levels", "json", f"Level_{world}_{n}.json")


def level_record(level):
    with open(level_file(level), encoding="utf-8") as f:
        return json.load(f)["Level"]


def read_table(path, columns):
    table = {}
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            line = line.split("#", 1)[0].split()
            if len(line) == columns:
                table[int(line[0])] = [int(v) for v in line[1:]]
    return table


def write_table(path, header, table):
    with open(path, "w", encoding="utf-8") as f:
        f.write(header + "\n")
        for level in sorted(table):
            f.write(" ".join(str(v) for v in [level] + table[level]) + "\n")


def read_results(paths):
    """level -> list of (won, shots, score), one per run that played it."""
    out = {}
    for path in paths:
        for line in open(path, encoding="utf-8"):
            parts = line.split()
            if len(parts) >= 4 and parts[0].isdigit() and parts[1] in ("won", "lost", "unfinished"):
                out.setdefault(int(parts[0]), []).append((parts[1] == "won", int(parts[2]), int(parts[3])))
    return out


def percentile(values, p):
    """The value at share p (0..1) of the sorted values, interpolated."""
    v = sorted(values)
    if not v:
        return 0
    k = (len(v) - 1) * p
    lo, hi = math.floor(k), math.ceil(k)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


def tightness(level):
    """0 at the first level, 1 at the last; rises through each world and through the game."""
    n = (level - 1) % 10
    return 0.35 * (level - 1) / (LEVELS - 1) + 0.65 * n / 9


def moves_for(level, shots):
    t = tightness(level)
    share = 1.0 - 0.35 * t
    need = math.ceil(percentile(shots, share))
    minus = sum(1 for b in level_record(level)["Bubble"] if b["@normalBubbleSubType"] == "14")
    return need + round(4 - 3 * t) + round(need * (0.35 - 0.3 * t)) + 2 * minus


def round50(v):
    return max(50, int(v // 50) * 50)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("oneshot", "moves", "stars", "report", "ci"):
        print(__doc__)
        return 2
    mode, results = sys.argv[1], read_results(sys.argv[2:])
    if mode == "oneshot":
        variants = read_table(VARIANTS, 2)
        # Also a level the player does not win on most seeds even with every shot it wants, and
        # one that wants more shots than a player would take (cannons refilling it for ever).
        again = sorted(l for l, runs in results.items()
                       if (l > TUTORIAL_LEVELS and any(won and shots <= 1 for won, shots, _ in runs))
                       or sum(1 for r in runs if r[0]) * 2 < len(runs)
                       or percentile([s for won, s, _ in runs if won] or [0], 0.5) > MOST_SHOTS)
        for level in again:
            variants[level] = [variants.get(level, [0])[0] + 1]
        write_table(VARIANTS, "# level variant: levels drawn again from another stream (calibrate.py oneshot)", variants)
        print(" ".join(str(l) for l in again))
        return 0
    if mode == "ci":
        table = read_table(TUNING, 5)
        fixed = []
        for level, runs in sorted(results.items()):
            won, _, score = runs[0]
            t = table[level]
            if not won:
                t[0] += 2
            elif score < t[2]:
                t[2] = max(100, min(round50(score), t[3] - 50))
                t[1] = max(50, min(t[1], t[2] - 50))
            else:
                continue
            fixed.append(level)
        write_table(TUNING, "# level moves star1 star2 star3 (measured by the automatic player over several seeds)", table)
        print(" ".join(str(l) for l in fixed))
        return 0
    if mode == "report":
        print("world levels plays won rate one_shot_wins")
        total = [0, 0]
        for world in range(1, LEVELS // 10 + 1):
            runs = [r for l in range(10 * world - 9, 10 * world + 1) for r in results.get(l, [])]
            won = sum(1 for r in runs if r[0])
            one = sum(1 for l in range(10 * world - 9, 10 * world + 1) for r in results.get(l, [])
                      if r[0] and r[1] <= 1)
            total[0] += len(runs)
            total[1] += won
            print(f"{world} {10} {len(runs)} {won} {won / max(1, len(runs)):.3f} {one}")
        print(f"all {LEVELS} {total[0]} {total[1]} {total[1] / max(1, total[0]):.3f}")
        return 0
    table = read_table(TUNING, 5)
    tuned = []
    for level, runs in sorted(results.items()):
        rec = level_record(level)
        old = table.get(level, [int(rec["@remainingBubble"]), int(rec["@star1"]), int(rec["@star2"]), int(rec["@star3"])])
        if mode == "moves":
            shots = [s for won, s, _ in runs if won]
            if not shots:
                continue  # never won: the oneshot step draws such a level again
            table[level] = [min(999, moves_for(level, shots))] + old[1:]
        else:
            scores = [score for won, _, score in runs if won]
            if not scores:
                continue
            s3 = round50(percentile(scores, 0.9))
            s2 = min(round50(percentile(scores, 0.1)), s3 - 50)
            s1 = min(round50(s2 * 0.5), s2 - 50)
            table[level] = [old[0], max(50, s1), max(100, s2), max(150, s3)]
        tuned.append(level)
    write_table(TUNING, "# level moves star1 star2 star3 (measured by the automatic player over several seeds)", table)
    missing = [l for l in range(1, LEVELS + 1) if l not in tuned]
    print(f"{len(tuned)} levels tuned; left as they were: {missing[:20]}{'...' if len(missing) > 20 else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
