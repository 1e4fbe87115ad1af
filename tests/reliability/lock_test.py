#!/usr/bin/python3
"""Another program holds the store locked for 10 s, once while the reward
screen gives its sticker and once while a sticker is placed in the book.

The game must keep drawing meanwhile: the test counts the frames it answers
while the lock is held, and a game that waited out its store calls would
answer few. The reward shows its sticker and the book its placement during
the lock; once the lock has ended and the scene is left, both are in the
file, and the store said its trouble once."""

import os
import shutil
import sqlite3
import sys
import tempfile
import threading
import time

from road import STORE, Zoo, awarded_sticker, check, find, main, play_until_last_find, read_rows, write_store
from stickers_e2e import placed, shelf_centre
from zoo_driver import FRAME, layer, open_sticker_book

HOLD = 10.0
# A frozen game answers a frame step or two per store call it waits out; a drawing one, hundreds.
FEWEST_FRAMES = 120
HOME = (72.5, 715.5)


class Lock:
    """An exclusive lock on the store, held for HOLD seconds from a thread of its own."""

    def __init__(self, path):
        self.db = sqlite3.connect(path, isolation_level=None, check_same_thread=False)
        self.db.execute("begin exclusive")
        self.released = threading.Event()
        threading.Thread(target=self.hold, daemon=True).start()

    def hold(self):
        time.sleep(HOLD)
        self.db.execute("commit")
        self.db.close()
        self.released.set()


def frames_while(zoo, lock):
    """Steps the game a few frames at a time until the lock ends; the frames it answered."""
    frames = 0
    while not lock.released.is_set():
        zoo.wait(6 * FRAME)
        zoo.tree()
        frames += 6
    return frames


def award_under_lock(args, data, path):
    zoo = Zoo(args, data)
    try:
        last = play_until_last_find(zoo)
        lock = Lock(path)
        zoo.tap(last)
        zoo.wait(1.5)
        sticker = awarded_sticker(zoo.tree())
        frames = frames_while(zoo, lock)
        check(frames >= FEWEST_FRAMES, "the reward screen drew %d frames in the %g s lock" % (frames, HOLD))
        check(read_rows(path).get("stick%d" % sticker) is None, "the award cannot be in the file during the lock")
        zoo.wait(2.0)
        zoo.tap((512, 384))  # leaves the reward, which writes what was kept
        zoo.wait(0.1)
        check(zoo.scene() == "QXMainScene", "the reward background should lead to a new map")
        check(read_rows(path).get("stick%d" % sticker) == "1", "the award should be in the file after the lock")
        code = zoo.finish()
        check(code == 0, "the game exited with %d:\n%s" % (code, zoo.errors()))
        return sticker, frames, zoo.errors()
    finally:
        zoo.kill()


def placement_under_lock(args, data, path, sticker):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        open_sticker_book(zoo)
        start = shelf_centre(zoo.tree(), sticker)
        check(start, "sticker %d should be on the shelf" % sticker)
        lock = Lock(path)
        zoo.down(start)
        zoo.wait(FRAME)
        zoo.move((start[0], start[1] + 30))
        zoo.wait(FRAME)
        zoo.move((600, 500))
        zoo.wait(FRAME)
        zoo.up((600, 500))
        zoo.wait(FRAME)
        tree = zoo.tree()
        check((sticker, 600, 500) in placed(tree, 1), "the book should show the placement: %r" % placed(tree, 1))
        frames = frames_while(zoo, lock)
        check(frames >= FEWEST_FRAMES, "the book drew %d frames in the %g s lock" % (frames, HOLD))
        zoo.tap(HOME)
        zoo.wait(0.1)
        check(zoo.scene() == "QXMainScene", "the home button should lead to the map")
        rows = read_rows(path)
        want = {"stick%d" % sticker: "0", "stick%d_bg1" % sticker: "1",
                "stick%d_bg1_1_x" % sticker: "600.000000", "stick%d_bg1_1_y" % sticker: "500.000000"}
        for key, value in want.items():
            check(rows.get(key) == value, "%s should hold %r after the lock, holds %r" % (key, value, rows.get(key)))
        code = zoo.finish()
        check(code == 0, "the game exited with %d:\n%s" % (code, zoo.errors()))
        return frames, zoo.errors()
    finally:
        zoo.kill()


def said_once(errors, what):
    lines = [l for l in errors.splitlines() if "store cannot take a change now: database is locked" in l]
    check(len(lines) == 1, "%s: the lock should be said once:\n%s" % (what, errors))
    check("err:" not in errors, "%s: nothing should be lost:\n%s" % (what, errors))


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-lock-")
    path = os.path.join(data, STORE)
    try:
        # Sticker 1 sits at the start of the shelf, where a finger finds it without scrolling.
        write_store(path, {"stick1": 1})
        sticker, frames, errors = award_under_lock(args, data, path)
        said_once(errors, "award")
        print("award of sticker %d: %d frames during the lock" % (sticker, frames))
        frames, errors = placement_under_lock(args, data, path, 1)
        said_once(errors, "placement")
        print("placement: %d frames during the lock" % frames)
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "a 10 s lock freezes nothing and loses nothing"))
