#!/usr/bin/python3
"""SIGKILL at 45 points spread over sticker-book changes: 15 each during a
placement, a move and a delete.

Every run starts on the same book (sticker 4: stock 2 and three copies on
page 1), makes one change and is killed from 0 to a few tens of
milliseconds after the last touch of it. The store must then pass SQLite's
integrity check and hold the book exactly as it was before the change or
exactly as it is after it, never a mix; stock, placed and deleted make
what was earned. The next start shows what the file holds."""

import os
import shutil
import signal
import sys
import tempfile
import time

from road import STORE, Zoo, check, integrity, main, read_rows, write_store
from stickers_e2e import placed, shelf_centre
from zoo_driver import FRAME, find, open_sticker_book

POINTS = 15
BEFORE = {
    "stick4": "2", "stick4_bg1": "3",
    "stick4_bg1_1_x": "200.000000", "stick4_bg1_1_y": "400.000000",
    "stick4_bg1_2_x": "400.000000", "stick4_bg1_2_y": "450.000000",
    "stick4_bg1_3_x": "600.000000", "stick4_bg1_3_y": "500.000000",
}


def changed(**rows):
    out = dict(BEFORE)
    out.update({k.replace("s4", "stick4"): v for k, v in rows.items()})
    return out


AFTER = {
    "place": changed(s4="1", s4_bg1="4", s4_bg1_4_x="800.000000", s4_bg1_4_y="600.000000"),
    "move": changed(s4_bg1_2_x="450.000000", s4_bg1_2_y="620.000000"),
    "delete": changed(s4_bg1="2", s4_bg1_2_x="600.000000", s4_bg1_2_y="500.000000",
                      s4_bg1_3_x="0.000000", s4_bg1_3_y="0.000000"),
}


def book_rows(path):
    return {k: v for k, v in read_rows(path).items() if k.startswith("stick")}


def make(zoo, change):
    """Sends the change's touches up to the one that changes the store."""
    if change == "place":
        start = shelf_centre(zoo.tree(), 4)
        check(start, "sticker 4 should be on the shelf")
        zoo.down(start)
        zoo.wait(FRAME)
        zoo.move((start[0], start[1] + 30))
        zoo.wait(FRAME)
        zoo.move((800, 600))
        zoo.wait(FRAME)
        zoo.tree()  # all of it done but the letting go
        zoo.up((800, 600))
    elif change == "move":
        zoo.down((400, 450))
        zoo.wait(FRAME)
        zoo.move((430, 540))
        zoo.wait(FRAME)
        zoo.move((450, 620))
        zoo.wait(FRAME)
        zoo.tree()
        zoo.up((450, 620))
    else:
        zoo.tap((400, 450))
        zoo.wait(1.1)
        check(find(zoo.tree()["root"], 5, "button"), "the delete button should show")
        zoo.tap((490, 540))
    zoo.wait(FRAME)


def shown(rows):
    count = int(rows["stick4_bg1"])
    return sorted((4, float(rows["stick4_bg1_%d_x" % k]), float(rows["stick4_bg1_%d_y" % k]))
                  for k in range(1, count + 1))


def run(args):
    root = tempfile.mkdtemp(prefix="zoo-book-crash-")
    try:
        outcomes = {}
        for change in AFTER:
            for i in range(POINTS):
                delay = 0.002 * i
                data = os.path.join(root, "%s-%d" % (change, i))
                os.makedirs(data)
                path = os.path.join(data, STORE)
                write_store(path, BEFORE)
                zoo = Zoo(args, data)
                try:
                    zoo.wait(0.1)
                    open_sticker_book(zoo)
                    zoo.tree()
                    make(zoo, change)
                    time.sleep(delay)
                    zoo.proc.send_signal(signal.SIGKILL)
                    zoo.proc.wait()
                finally:
                    zoo.kill()
                what = "%s killed %g s after its last touch" % (change, delay)
                verdict = integrity(path)
                check(verdict == "ok", "%s: integrity check says %r" % (what, verdict))
                rows = book_rows(path)
                check(rows in (BEFORE, AFTER[change]), "%s: the book holds a mix: %r" % (what, rows))
                # A delete gives nothing back to the stock.
                deleted = 1 if change == "delete" and rows == AFTER[change] else 0
                kept = int(rows["stick4"]) + sum(1 for s in shown(rows) if s[1] > 0 or s[2] > 0)
                check(kept + deleted == 5, "%s: stock, placed and deleted should make the 5 earned, make %d" %
                      (what, kept + deleted))
                outcomes.setdefault(change, []).append("after" if rows == AFTER[change] else "before")
            # The next start shows the last run's book as its file holds it.
            zoo = Zoo(args, data)
            try:
                zoo.wait(0.1)
                open_sticker_book(zoo)
                got = placed(zoo.tree(), 1)
                check(got == shown(book_rows(path)), "%s: the next start shows %r" % (change, got))
                zoo.finish()
            finally:
                zoo.kill()
        for change, seen in outcomes.items():
            print("%s: %d before, %d after" % (change, seen.count("before"), seen.count("after")))
        # Kills late enough must find the change made; otherwise the points missed it.
        check(all("after" in seen for seen in outcomes.values()), "some change was never seen made: %r" % outcomes)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "SIGKILL during book changes never leaves a mix"))
