#!/usr/bin/python3
"""Fullscreen on an X server with no window manager fills the whole screen.

The game is started with --fullscreen on a 1280 x 800 Xvfb screen; what the X
server shows must be the game's own frame stretched to the screen: no border
and nothing cut off (the language button at the top right included). With
--keep-aspect the frame keeps its 4:3 shape between black borders.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

from zoo_driver import Failure, Zoo, check, main

SCREEN = (1280, 800)


def start_xvfb():
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten",
                             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    check(number, "Xvfb did not start")
    return proc, ":" + number


def expected_screen(own, keep_aspect):
    """The game's own 1024 x 768 frame as the X screen should show it."""
    frame = Image.open(own).convert("RGB")
    if not keep_aspect:
        return frame.resize(SCREEN, Image.BILINEAR)
    scale = min(SCREEN[0] / 1024, SCREEN[1] / 768)
    w, h = round(1024 * scale), round(768 * scale)
    screen = Image.new("RGB", SCREEN, "black")
    screen.paste(frame.resize((w, h), Image.BILINEAR), ((SCREEN[0] - w) // 2, (SCREEN[1] - h) // 2))
    return screen


def run(args):
    if not shutil.which("Xvfb") or not shutil.which("import"):
        print("skipped: needs Xvfb and ImageMagick's import")
        return
    for keep_aspect in (False, True):
        show(args, keep_aspect)


def show(args, keep_aspect):
    work = tempfile.mkdtemp(prefix="zoo-e2e-fullscreen-")
    xvfb, display = start_xvfb()
    old = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = display
    # The X and D-Bus client libraries keep memory to the end of the process, with no frames of
    # ours to tell them apart by; leaks are watched by the headless tests.
    os.environ["ASAN_OPTIONS"] = "detect_leaks=0"
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    zoo = Zoo(args, os.path.join(work, "data"), ["--fullscreen"] + (["--keep-aspect"] if keep_aspect else []),
              headless=False)
    try:
        own = os.path.join(work, "own.png")
        seen = os.path.join(work, "seen.png")
        zoo.wait(0.5)
        zoo.shot(own)
        check(zoo.scene() == "QXMainScene", "the map should run")  # the shot is written by now
        subprocess.run(["import", "-display", display, "-window", "root", seen], check=True, timeout=30)
        screen = Image.open(seen).convert("RGB")
        check(screen.size == SCREEN, "the X screen is %r" % (screen.size,))
        diff = ImageStat.Stat(ImageChops.difference(screen, expected_screen(own, keep_aspect))).mean
        check(max(diff) < 12, "keep aspect %s: the screen differs from the game's frame (mean %r)" %
              (keep_aspect, diff))
        if args.shots:
            screen.save(os.path.join(args.shots, "fullscreen%s.png" % ("-kept" if keep_aspect else "")))
        code = zoo.finish()
        check(code == 0, "the game exited with %d:\n%s" % (code, zoo.errors()))
    finally:
        zoo.kill()
        xvfb.kill()
        xvfb.wait()
        if old is None:
            del os.environ["DISPLAY"]
        else:
            os.environ["DISPLAY"] = old
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "fullscreen: the whole screen shows the whole game"))
