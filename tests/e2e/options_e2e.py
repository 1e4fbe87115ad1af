#!/usr/bin/python3
"""The options a parent uses, through the real program.

--version and --help answer and exit 0; bad values are refused with status 2;
--child-lock keeps the game running through tapped keys and ends it when
Escape is held for three seconds; --mute, --no-music and --volume change what
the mixer really plays, recorded through SDL's disk audio driver; without a
sound card the sound library prints nothing of its own. --language zh|en
starts a first run in that language, and the map's button still switches it;
--reset moves the saved game aside with every byte kept, and the next start
is a first start.
"""

import array
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

from zoo_driver import Failure, Zoo, check, layer, main, read_store


def run_zoo(args, extra, env=None, script=None, timeout=60):
    command = [args.zoo] + extra
    return subprocess.run(command, input=script, capture_output=True, text=True, timeout=timeout,
                          env=env if env is not None else os.environ)


def check_answers(args, home):
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "xdg"))
    r = run_zoo(args, ["--version"], env)
    check(r.returncode == 0 and r.stdout.strip() == "zoo 1.0.0", "--version: %r %r" % (r.returncode, r.stdout))
    r = run_zoo(args, ["--help"], env)
    want = os.path.join(home, "xdg", "zoo")
    check(r.returncode == 0 and want in r.stdout, "--help should name %s:\n%s" % (want, r.stdout))
    for bad in (["--volume", "101"], ["--volume", "-1"], ["--volume", "loud"], ["--volume"], ["--mute=yes"],
                ["--child-lock=1"], ["--language", "fr"], ["--language"], ["--reset=yes"]):
        r = run_zoo(args, bad, env)
        check(r.returncode == 2 and "zoo:" in r.stderr, "%s should be refused with 2, got %d: %s" %
              (bad, r.returncode, r.stderr))


def alive(zoo):
    """True while the game still answers a tree."""
    try:
        zoo.tree()
        return True
    except Failure:
        return False


def check_child_lock(args, data):
    # Without the lock any release ends the game.
    plain = Zoo(args, data)
    try:
        plain.send("key 97")
        plain.wait(0.1)
        check(not alive(plain), "a key release should end the game")
        check(plain.proc.wait(timeout=20) == 0, "ending by a key should exit 0")
    finally:
        plain.kill()

    locked = Zoo(args, data, ["--child-lock"])
    try:
        for code in (97, 32, 27):
            locked.send("keydown %d" % code)
            locked.wait(0.2)
            locked.send("key %d" % code)
            locked.wait(0.1)
            check(alive(locked), "key %d should not end a locked game" % code)
        # Held for a little under three seconds and let go: still playing.
        locked.send("keydown 27")
        locked.wait(2.8)
        locked.send("key 27")
        check(alive(locked), "Escape held 2.8 s should not end a locked game")
        locked.send("keydown 27")
        locked.wait(3.05)
        check(not alive(locked), "Escape held 3 s should end a locked game")
        check(locked.proc.wait(timeout=20) == 0, "the parent's way out should exit 0")
    finally:
        locked.kill()


def recorded_rms(args, data, extra, seconds=1.5):
    """Root mean square of what the mixer plays on the map for about `seconds` of real time."""
    raw = os.path.join(data, "out.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    command = [args.zoo, "--headless", "--script", "-", "--data", data, "--assets", args.assets,
               "--seed", "1", "--epoch", "1800000000"] + extra
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, env=env)
    try:
        proc.stdin.write("wait 0.1\n")
        proc.stdin.flush()
        time.sleep(seconds)  # the disk driver writes in real time
        proc.stdin.write("quit\n")
        proc.stdin.close()
        proc.wait(timeout=30)
    finally:
        if proc.poll() is None:
            proc.kill()
    if not os.path.exists(raw):
        return None
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    os.remove(raw)
    check(len(samples) > 44100, "the disk driver recorded too little: %d samples" % len(samples))
    # From the music's first sound on: a loaded machine starts the game late, and the
    # silence the driver writes meanwhile would weigh differently in each recording.
    start = next((i for i, s in enumerate(samples) if abs(s) > 64), 0)
    part = samples[start:start + 44100]
    check(len(part) > 22050, "too little was recorded after the music began: %d samples" % len(part))
    return math.sqrt(sum(s * s for s in part) / len(part)) / 32768


LANGUAGE_BUTTON = 33
LANGUAGE_POINT = (970, 709)
LION = (525, 575)  # on screen when the map opens: names itself with music/mu_??2.mp3
BUTTON_PICTURE = {"zh": "mainRes/m_ch_btn.png", "en": "mainRes/m_en_btn.png"}


def language_shown(zoo):
    """The language the map's button shows (the newest button lies on top), and the store's value."""
    menus = [c for c in layer(zoo.tree())["children"] if c["kind"] == "menu" and c["tag"] == LANGUAGE_BUTTON]
    check(menus, "the map should have its language button")
    picture = [b["file"] for b in menus[-1]["children"] if b["kind"] == "button"][0]
    return [k for k, v in BUTTON_PICTURE.items() if v == picture][0], read_store(zoo.data).get("chOren")


def check_language(args, home):
    for language, stored, other, other_stored in (("zh", "1", "en", "0"), ("en", "0", "zh", "1")):
        data = os.path.join(home, "language-" + language)  # empty: a first start
        zoo = Zoo(args, data, ["--language", language])
        try:
            zoo.wait(0.5)
            check(language_shown(zoo) == (language, stored), "--language %s: the map shows %r" %
                  (language, language_shown(zoo)))
            zoo.tap(LION)
            zoo.wait(1.0)  # the name follows the tap's sound
            zoo.tree()
            name = "trace effect music/mu_%s2.mp3" % ("ch" if language == "zh" else "en")
            check(name in zoo.trace, "--language %s: the lion should say %s:\n%s" % (language, name, zoo.trace))
            zoo.tap(LANGUAGE_POINT)
            zoo.wait(0.2)
            check(language_shown(zoo) == (other, other_stored), "after --language %s the button should switch "
                  "to %s, shows %r" % (language, other, language_shown(zoo)))
            check(zoo.finish() == 0, "the game should end cleanly:\n%s" % zoo.errors())
        finally:
            zoo.kill()


def check_reset(args, home):
    data = os.path.join(home, "reset")
    env = dict(os.environ)
    r = run_zoo(args, ["--reset", "--data", data], env)
    check(r.returncode == 0 and "nothing to reset" in r.stdout, "--reset without a saved game: %d %r" %
          (r.returncode, r.stdout))
    r = run_zoo(args, ["--headless", "--script", "-", "--data", data, "--assets", args.assets, "--language", "zh"],
                env, "wait 0.2\nquit\n")
    check(r.returncode == 0, "a first run for --reset failed: %s" % r.stderr)
    store = os.path.join(data, "dataset.dat")
    with open(store, "rb") as f:
        saved = f.read()
    r = run_zoo(args, ["--reset", "--data", data], env)
    aside = [f for f in os.listdir(data) if f.startswith("dataset.dat.reset-")]
    check(r.returncode == 0 and store in r.stdout and len(aside) == 1 and aside[0] in r.stdout,
          "--reset should say where the saved game goes and put it there: %d %r %r" % (r.returncode, r.stdout, aside))
    with open(os.path.join(data, aside[0]), "rb") as f:
        check(f.read() == saved, "the saved game moved aside should keep every byte")
    check(not os.path.exists(store), "--reset should leave no saved game in place")
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.5)
        check(language_shown(zoo)[0] == "en", "after --reset the next start is a first start, in English")
        check(zoo.finish() == 0, "the game should end cleanly:\n%s" % zoo.errors())
    finally:
        zoo.kill()
    with open(os.path.join(data, aside[0]), "rb") as f:
        check(f.read() == saved, "the new store should not touch the old one")


def check_sound(args, data):
    full = recorded_rms(args, data, [])
    check(full is not None and full > 0.005, "the map's music should be heard, rms %r" % full)
    half = recorded_rms(args, data, ["--volume", "50"])
    check(half is not None and 0.35 * full < half < 0.65 * full,
          "--volume 50 should play about half as loud: %.4f against %.4f" % (half, full))
    for quiet in (["--no-music"], ["--volume", "0"]):
        level = recorded_rms(args, data, quiet)
        check(level is not None and level < 0.0005, "%s: the map should be silent, rms %r" % (quiet, level))
    # Muted, no sound device is opened at all, so nothing is recorded.
    check(recorded_rms(args, data, ["--mute"]) is None, "--mute should open no sound device")


def check_quiet_without_sound_card(args, data):
    """Without a sound card, our one line is all that is said about it."""
    env = dict(os.environ, SDL_AUDIODRIVER="alsa")
    r = run_zoo(args, ["--headless", "--script", "-", "--data", data, "--assets", args.assets], env, "quit\n")
    check(r.returncode == 0, "the game should play on without sound: %d\n%s" % (r.returncode, r.stderr))
    if "cannot open the audio device" not in r.stderr:
        return  # this machine has a sound card: nothing to show
    check("ALSA lib" not in r.stderr, "the sound library's own lines came through:\n" + r.stderr)


def run(args):
    home = tempfile.mkdtemp(prefix="zoo-e2e-options-")
    try:
        check_answers(args, home)
        check_child_lock(args, os.path.join(home, "data"))
        check_language(args, home)
        check_reset(args, home)
        check_sound(args, os.path.join(home, "data"))
        check_quiet_without_sound_card(args, os.path.join(home, "data"))
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "options: every parent's option works"))
