#!/usr/bin/python3
"""Hostile numbers and a full device through the script pipe of the real program.

Key codes far out of range and touches at points that are not numbers are
refused with the script's usual "script line N: ..." message; a screenshot
that cannot be written whole says so, while one that can is a whole PNG. The
game goes on after each, ends with status 0, and no sanitizer speaks."""

import os
import shutil
import subprocess
import sys
import tempfile

from road import check, main

# line of the script, what its message must hold (None: no message)
LINES = [
    ("key 1e300", "'key' wants nothing or a key code"),
    ("key -1e300", "'key' wants nothing or a key code"),
    ("key 27.5", "'key' wants nothing or a key code"),
    ("key 4294967296", "'key' wants nothing or a key code"),
    ("tap nan nan", "'tap' wants X Y in design points"),
    ("tap 1e300 -1e300", "'tap' wants X Y in design points"),
    ("tap -20 900", None),
    ("down inf 5", "'down' wants X Y in design points"),
    ("wait 1e300", "'wait' wants a number of seconds up to a day"),
    ("shot /dev/full", "could not save /dev/full"),
    ("shot OK", None),
    ("tree", None),
]
SANITIZERS = ("runtime error", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer")


def run(args):
    folder = tempfile.mkdtemp(prefix="zoo-hostile-")
    try:
        good = os.path.join(folder, "good.png")
        script = "\n".join(line.replace("OK", good) for line, _ in LINES) + "\nquit\n"
        done = subprocess.run([args.zoo, "--headless", "--script", "-", "--data", os.path.join(folder, "data"),
                               "--assets", args.assets], input=script, capture_output=True, text=True, timeout=120)
        err = done.stderr
        check(done.returncode == 0, "the game exited with %d:\n%s" % (done.returncode, err))
        check(not any(s in err for s in SANITIZERS), "a sanitizer spoke:\n" + err)
        for number, (line, message) in enumerate(LINES, 1):
            said = [l for l in err.splitlines() if l.startswith("script line %d: " % number)]
            if message is None:
                check(not said, "%r should run without a message, got %r" % (line, said))
            else:
                check(len(said) == 1 and message in said[0], "%r should say %r, got %r\n%s" % (line, message, said, err))
        check("cannot save screenshot /dev/full" in err, "the full device's reason should be logged:\n" + err)
        with open(good, "rb") as f:
            png = f.read()
        check(png.startswith(b"\x89PNG") and png.rstrip(b"\0").endswith(b"IEND\xaeB`\x82"), "good.png should be whole")
        check(done.stdout.count('{"scene"') == 1, "the game should still answer after them:\n" + done.stdout)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "hostile script lines are refused clearly"))
