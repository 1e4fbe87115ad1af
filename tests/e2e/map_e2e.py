#!/usr/bin/python3
"""A key release on the map ends the game, driven from outside through the scripted runner.

For a few keys: start the game on an empty data folder, see the map run,
release the key and keep the pipe open. The game must end by itself with
status 0, after the map's leave steps (music off, its sounds unloaded),
and answer no further command.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from zoo_driver import Failure, Zoo, check, main

MAP_LEAVE = sorted(["trace music-stop", "trace unload music/zoo_bgm.mp3"] +
                   ["trace unload music/mu_%s%d.mp3" % (lang, n) for lang in ("ch", "en") for n in range(1, 17)])


def release_key(args, data, command):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.5)
        check(zoo.scene() == "QXMainScene", "the game should start on the map")
        if args.shots:
            zoo.shot(os.path.join(args.shots, "map-before-key.png"))
            zoo.tree()
        seen = len(zoo.trace)
        zoo.send(command)
        # The pipe stays open: only the key can end the run here.
        try:
            code = zoo.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("%r on the map did not end the game:\n%s" % (command, zoo.errors()))
        check(code == 0, "%r ended the game with status %d:\n%s" % (command, code, zoo.errors()))
        after = [line.rstrip("\n") for line in zoo.proc.stdout if line.startswith("trace ")]
        check(sorted(after) == MAP_LEAVE,
              "after %r the map should leave, and nothing else happen:\n%s" % (command, "\n".join(zoo.trace[seen:] + after)))
    finally:
        zoo.kill()


def run(args):
    folder = tempfile.mkdtemp(prefix="zoo-e2e-map-")
    try:
        for i, command in enumerate(["key", "key 4", "key 97"]):
            release_key(args, os.path.join(folder, str(i)), command)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "map: a key release ends the game"))
