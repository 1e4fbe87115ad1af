#!/usr/bin/python3
"""Names stand clearly on top of the music and nothing clips.

The pack, measured with sox: no file reaches full scale, and the quietest
spoken name is at least 6 dB louder (RMS) than the loudest tune. The real
game, recorded through SDL's disk audio driver while the map's music plays
and a tapped animal says its name: not one sample clips, and a waveform
plot of the recording (name_over_music.png) shows the name above the music.
"""

import argparse
import array
import glob
import math
import os
import re
import subprocess
import sys
import tempfile
import time

GAP_DB = 6.0
LION = (525, 575)  # on screen when the map opens; says "music/mu_en2.mp3"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, timeout=60).stderr
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.inf]+)", out).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.inf]+)", out).group(1))
    return peak, rms


def check_pack(assets):
    files = sorted(glob.glob(os.path.join(assets, "music", "*.mp3")))
    check(len(files) > 40, "the pack should hold the game's sounds, found %d" % len(files))
    voices, tunes = {}, {}
    for f in files:
        peak, rms = stats(f)
        check(peak < -0.5, "%s peaks at %.2f dBFS: it clips or nearly does" % (f, peak))
        name = os.path.basename(f)
        if name.startswith("mu_"):
            voices[name] = rms
        elif name.endswith("_bgm.mp3"):
            tunes[name] = rms
    check(len(voices) == 32 and len(tunes) == 7, "32 names and 7 tunes expected")
    quiet = min(voices, key=voices.get)
    loud = max(tunes, key=tunes.get)
    gap = voices[quiet] - tunes[loud]
    check(gap >= GAP_DB, "%s (%.1f dB) is only %.1f dB above %s (%.1f dB)" %
          (quiet, voices[quiet], gap, loud, tunes[loud]))
    return gap


def record(args, work, tap):
    """What the mixer plays for two real seconds of the map, with or without the lion's name."""
    raw = os.path.join(work, "out.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    proc = subprocess.Popen([args.zoo, "--headless", "--script", "-", "--trace", "--data", os.path.join(work, "d"),
                             "--assets", args.assets, "--seed", "1", "--epoch", "1800000000"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            env=env)
    script = "wait 0.1\n" + ("tap %d %d\nwait 1.0\n" % tap if tap else "")
    proc.stdin.write(script)
    proc.stdin.flush()
    time.sleep(2.0)  # the disk driver writes in real time
    out, _ = proc.communicate("quit\n", timeout=30)
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    os.remove(raw)
    check(len(samples) > 2 * 44100, "too little was recorded")
    return samples, out


def envelope(samples, step):
    """Peak of each block of `step` stereo frames, 0 … 1."""
    out = []
    for i in range(0, len(samples) - 2 * step, 2 * step):
        block = samples[i:i + 2 * step]
        out.append(max(abs(min(block)), abs(max(block))) / 32768)
    return out


def plot(music, both, path):
    from PIL import Image, ImageDraw
    w, h = 900, 360
    img = Image.new("RGB", (w, h), "white")
    g = ImageDraw.Draw(img)
    for row, (label, samples, colour) in enumerate((("music alone", music, (60, 110, 200)),
                                                    ("name over the music", both, (210, 80, 40)))):
        top = 20 + row * 170
        mid = top + 75
        g.text((8, top - 16), label, fill="black")
        g.line([(0, mid), (w, mid)], fill=(200, 200, 200))
        for frac in (0.25, 0.5, 0.75, 1.0):  # full scale marks
            for y in (mid - frac * 75, mid + frac * 75):
                g.line([(0, y), (6, y)], fill=(120, 120, 120))
        env = envelope(samples, max(1, (len(samples) // 2) // w))
        for x, v in enumerate(env[:w]):
            g.line([(x, mid - v * 75), (x, mid + v * 75)], fill=colour)
    img.save(path)


def check_mix(args, work):
    music, _ = record(args, work, None)
    both, trace = record(args, work, LION)
    check("trace effect music/mu_en2.mp3" in trace, "the tapped lion should say its name:\n" + trace)
    clipped = sum(1 for s in both if s >= 32767 or s <= -32768)
    check(clipped == 0, "%d samples clipped with a name over the music" % clipped)
    music_peak = max(envelope(music, 441))
    name_peak = max(envelope(both, 441))
    check(name_peak > 2 * music_peak, "the name (peak %.2f) should stand well above the music (peak %.2f)" %
          (name_peak, music_peak))
    png = os.path.join(args.out, "name_over_music.png")
    plot(music, both, png)
    return png, music_peak, name_peak


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zoo", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True, help="where the waveform plot goes")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="zoo-sound-") as work:
        try:
            gap = check_pack(args.assets)
            png, music_peak, name_peak = check_mix(args, work)
        except Failure as f:
            print("FAIL: %s" % f, file=sys.stderr)
            return 1
    print("sound: names %.1f dB above the loudest tune; recorded peaks music %.2f, name %.2f, no clipping; %s"
          % (gap, music_peak, name_peak, png))
    return 0


if __name__ == "__main__":
    sys.exit(main())
