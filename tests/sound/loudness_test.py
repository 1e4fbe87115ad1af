#!/usr/bin/python3
"""Every sound of the pack at one loudness per kind, measured as EBU R128
integrated loudness of the files the game plays: every spoken name within
1.5 LU of -18 LUFS, every effect within 2 LU of -20 LUFS (a little under
the names, so that no buzzer startles), and every tune well under both.

The meter is first held against the standard's own numbers: a 997 Hz sine
at -20 dBFS measures -23.0 LUFS, silence around it changes nothing (the
gates), and quiet stretches 13 LU under the rest are left out."""

import argparse
import array
import glob
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from assets import loudness  # noqa: E402

RATE = 22050
VOICE_LUFS, VOICE_SPREAD = -18.0, 1.5
EFFECT_LUFS, EFFECT_SPREAD = -20.0, 2.0
MUSIC_UNDER = 6.0  # LU: every tune at least this far under the quietest name


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def sine(dbfs, seconds, f=997.0):
    a = 10 ** (dbfs / 20)
    return [a * math.sin(2 * math.pi * f * i / RATE) for i in range(int(seconds * RATE))]


def check_meter():
    cases = [
        ("a 997 Hz sine at -20 dBFS", sine(-20, 5), -23.0),
        ("20 s of it with 5 s of silence each side", [0.0] * (5 * RATE) + sine(-20, 20) + [0.0] * (5 * RATE),
         -23.0),
        ("-36 / -23 / -36 LUFS stretches", sine(-32.99, 2) + sine(-19.99, 12) + sine(-32.99, 2), -23.0),
        ("a 0.2 s beep alone, measured over one block", sine(-20, 0.2), -23.0 + 10 * math.log10(0.5)),
    ]
    for what, samples, want in cases:
        got = loudness.integrated(samples, RATE)
        check(abs(got - want) < 0.1, "the meter gives %s %.2f LUFS, not %.2f" % (what, got, want))


def decode(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-"],
                         capture_output=True, check=True, timeout=60).stdout
    return [v / 32768 for v in array.array("h", raw)]


def check_pack(assets):
    levels = {os.path.basename(f): loudness.integrated(decode(f), RATE)
              for f in sorted(glob.glob(os.path.join(assets, "music", "*.mp3")))}
    voices = {n: v for n, v in levels.items() if n.startswith("mu_")}
    tunes = {n: v for n, v in levels.items() if n.endswith("_bgm.mp3")}
    effects = {n: v for n, v in levels.items() if n not in voices and n not in tunes}
    check(len(voices) == 32 and len(tunes) == 7 and len(effects) >= 15,
          "32 names, 7 tunes and the effects expected, found %d, %d, %d" % (len(voices), len(tunes), len(effects)))
    for name, level in sorted(voices.items()):
        check(abs(level - VOICE_LUFS) <= VOICE_SPREAD, "the name %s is %.1f LUFS" % (name, level))
    for name, level in sorted(effects.items()):
        check(abs(level - EFFECT_LUFS) <= EFFECT_SPREAD, "the effect %s is %.1f LUFS" % (name, level))
    for name, level in sorted(tunes.items()):
        check(level <= min(voices.values()) - MUSIC_UNDER, "the tune %s is %.1f LUFS, too near the names" %
              (name, level))
    return voices, effects, tunes


def spread(levels):
    return "%.1f … %.1f" % (min(levels.values()), max(levels.values()))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    try:
        check_meter()
        voices, effects, tunes = check_pack(args.assets)
    except Failure as f:
        print("FAIL: %s" % f, file=sys.stderr)
        return 1
    print("loudness: names %s, effects %s, tunes %s LUFS" % (spread(voices), spread(effects), spread(tunes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
