#!/usr/bin/python3
"""Four copies of the game on one data folder change one sticker book at the
same moments: in each of 17 rounds every copy places two copies of sticker 4
on page 1, moves the first and deletes the second, 272 changes in all, all
on the same count and records.

At the end stock, placed and deleted still make the 200 earned, every
deleted sticker is gone, every moved one is at its new place and nothing
else is left."""

import os
import shutil
import sys
import tempfile
import threading

from road import STORE, Zoo, check, main, read_rows, write_store
from stickers_e2e import placed, shelf_centre
from zoo_driver import FRAME, find, layer, open_sticker_book

COPIES = 4
ROUNDS = 17
EARNED = 200
HOME = (72.5, 715.5)


def spots(copy, round_):
    """Where copy's round puts its two stickers and where the first goes: x unique to the copy and round."""
    x = 120 + 11 * round_ + 3 * copy
    return (x, 300), (x, 520), (x + 1, 420)


def place(zoo, at):
    start = shelf_centre(zoo.tree(), 4)
    check(start, "sticker 4 should be on the shelf")
    zoo.down(start)
    zoo.wait(FRAME)
    zoo.move((start[0], start[1] + 30))
    zoo.wait(FRAME)
    zoo.move(at)
    zoo.wait(FRAME)
    zoo.up(at)
    zoo.wait(FRAME)


def move(zoo, start, to):
    zoo.down(start)
    zoo.wait(FRAME)
    zoo.move(((start[0] + to[0]) / 2, (start[1] + to[1]) / 2))
    zoo.wait(FRAME)
    zoo.move(to)
    zoo.wait(FRAME)
    zoo.up(to)
    zoo.wait(FRAME)


def delete(zoo, at):
    zoo.tap(at)
    zoo.wait(1.1)
    tree = zoo.tree()
    check(find(tree["root"], 5, "button"), "the delete button should show beside the sticker at %r" % (at,))
    zoo.tap((at[0] + 90, at[1] + 90))
    zoo.wait(FRAME)


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-book-four-")
    try:
        path = os.path.join(data, STORE)
        write_store(path, {"stick4": EARNED})
        zoos = [Zoo(args, data) for _ in range(COPIES)]
        failures = []
        together = threading.Barrier(COPIES)

        def play(i):
            zoo = zoos[i]
            try:
                zoo.wait(0.1)
                open_sticker_book(zoo)
                zoo.tree()
                for r in range(ROUNDS):
                    first, second, moved = spots(i, r)
                    together.wait(60)
                    place(zoo, first)
                    place(zoo, second)
                    move(zoo, first, moved)
                    delete(zoo, second)
                    mine = [p for p in placed(zoo.tree(), 1) if p[0] == 4]
                    check((4, moved[0], moved[1]) in mine and (4, second[0], second[1]) not in mine,
                          "copy %d round %d: its screen shows %r" % (i, r, mine))
                zoo.tap(HOME)
                zoo.wait(0.1)
                zoo.tree()
            except Exception as e:  # reported below, with the copy's log
                together.abort()
                failures.append("copy %d: %s\n%s" % (i, e, zoo.errors()))

        threads = [threading.Thread(target=play, args=(i,)) for i in range(COPIES)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        codes = [z.finish() if not failures else z.kill() for z in zoos]
        check(not failures, "\n".join(failures))
        for i, (code, zoo) in enumerate(zip(codes, zoos)):
            check(code == 0, "copy %d exited with %r:\n%s" % (i, code, zoo.errors()))
            check("err:" not in zoo.errors(), "copy %d lost a change:\n%s" % (i, zoo.errors()))

        rows = read_rows(path)
        count = int(rows.get("stick4_bg1", "0"))
        records = [(float(rows["stick4_bg1_%d_x" % k]), float(rows["stick4_bg1_%d_y" % k]))
                   for k in range(1, count + 1)]
        want = sorted((float(spots(i, r)[2][0]), float(spots(i, r)[2][1])) for i in range(COPIES) for r in range(ROUNDS))
        check(sorted(records) == want, "the records should hold exactly the moved stickers: %d of %d, %r" %
              (len(records), len(want), sorted(set(records) ^ set(want))))
        stock = int(rows["stick4"])
        check(stock + count == EARNED - COPIES * ROUNDS,
              "stock %d and placed %d should make the %d earned less the %d deleted" %
              (stock, count, EARNED, COPIES * ROUNDS))
        check(stock == EARNED - 2 * COPIES * ROUNDS, "every placement took one from the stock: %d left" % stock)
        print("%d changes by %d copies: %d placed, %d in stock" % (4 * COPIES * ROUNDS, COPIES, count, stock))
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "four copies on one sticker book: no change lost"))
