#!/usr/bin/env python3
"""Turns the automatic player's results into the level generator's tuning table (tuning.txt).

  calibrate.py moves TABLE...   # autoplay_run tables played with --moves 999: moves per level
  calibrate.py stars TABLE...   # the program's --levels table with those moves: star thresholds

moves = shots the player needed + a margin that shrinks from the first level to the last, + two for
every minus-two bubble of the level (each one popped takes two shots away). The thresholds come from
the final score the player reached with the committed moves: three stars at that score, two at 3/4
of it, one at half. Levels not in the tables keep their line. Writes tuning.txt in place.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TUNING = os.path.join(HERE, "tuning.txt")
LEVELS = 560


def level_file(level):
    world, n = (level - 1) // 10 + 1, (level - 1) % 10 + 1
    return os.path.join(ROOT, "assets", "levels", "json", f"Level_{world}_{n}.json")


def level_record(level):
    with open(level_file(level), encoding="utf-8") as f:
        return json.load(f)["Level"]


def read_tuning():
    table = {}
    if os.path.exists(TUNING):
        for line in open(TUNING, encoding="utf-8"):
            line = line.split("#", 1)[0].split()
            if len(line) == 5:
                table[int(line[0])] = [int(v) for v in line[1:]]
    return table


def write_tuning(table):
    with open(TUNING, "w", encoding="utf-8") as f:
        f.write("# level moves star1 star2 star3 (measured by the automatic player)\n")
        for level in sorted(table):
            f.write(" ".join(str(v) for v in [level] + table[level]) + "\n")


def read_results(paths, won_word):
    """level -> (shots, score) of every won level in the tables."""
    out = {}
    for path in paths:
        for line in open(path, encoding="utf-8"):
            parts = line.split()
            if len(parts) >= 4 and parts[0].isdigit() and parts[1] == won_word:
                out[int(parts[0])] = (int(parts[2]), int(parts[3]))
    return out


def round50(v):
    return max(50, int(v // 50) * 50)


def moves_for(level, shots):
    t = (level - 1) / (LEVELS - 1)
    minus = sum(1 for b in level_record(level)["Bubble"] if b["@normalBubbleSubType"] == "14")
    return shots + round(5 - 3 * t) + round(shots * (0.4 - 0.3 * t)) + 2 * minus


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("moves", "stars"):
        print(__doc__)
        return 2
    table = read_tuning()
    if sys.argv[1] == "moves":
        results = read_results(sys.argv[2:], "won")
        for level, (shots, _) in results.items():
            rec = level_record(level)
            old = table.get(level, [0, int(rec["@star1"]), int(rec["@star2"]), int(rec["@star3"])])
            table[level] = [min(999, moves_for(level, shots))] + old[1:]
    else:
        results = read_results(sys.argv[2:], "yes")
        for level, (_, score) in results.items():
            moves = table[level][0] if level in table else int(level_record(level)["@remainingBubble"])
            s3 = round50(score)
            s2 = min(round50(score * 0.75), s3 - 50)
            s1 = min(round50(score * 0.5), s2 - 50)
            table[level] = [moves, max(50, s1), max(100, s2), max(150, s3)]
    write_tuning(table)
    missing = [l for l in range(1, LEVELS + 1) if l not in results]
    print(f"{len(results)} levels tuned; not won or not played: {missing[:20]}{'...' if len(missing) > 20 else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
