#!/usr/bin/python3
"""Four copies of the game on one data folder, each winning 30 rounds of find
the goods at the same moments, so their awards meet on the same keys. Every
sticker starts at 100; at the end each holds 100 plus exactly the awards the
four copies showed, 120 in all, and every copy exits 0."""

import os
import shutil
import sys
import tempfile
import threading

from road import STORE, Zoo, check, main, play_round, read_rows, write_store

COPIES = 4
ROUNDS = 30


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-four-")
    try:
        write_store(os.path.join(data, STORE), {"stick%d" % s: 100 for s in range(1, 20)})
        zoos = [Zoo(args, data) for _ in range(COPIES)]
        shown = [[] for _ in zoos]
        failures = []

        def play(i):
            try:
                for _ in range(ROUNDS):
                    shown[i].append(play_round(zoos[i]))
            except Exception as e:  # reported below, with the copy's log
                failures.append("copy %d: %s\n%s" % (i, e, zoos[i].errors()))

        threads = [threading.Thread(target=play, args=(i,)) for i in range(COPIES)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        codes = [z.finish() if not failures else z.kill() for z in zoos]
        check(not failures, "\n".join(failures))
        for i, (code, zoo) in enumerate(zip(codes, zoos)):
            check(code == 0, "copy %d exited with %r:\n%s" % (i, code, zoo.errors()))
            check("err:" not in zoo.errors(), "copy %d lost a write:\n%s" % (i, zoo.errors()))

        rows = read_rows(os.path.join(data, STORE))
        awarded = {s: sum(copy.count(s) for copy in shown) for s in range(1, 20)}
        check(sum(awarded.values()) == COPIES * ROUNDS, "every round should show one sticker: %r" % awarded)
        for s in range(1, 20):
            want = 100 + awarded[s]
            got = rows.get("stick%d" % s)
            check(got == str(want), "stick%d should hold %d, holds %r (all: %r)" % (s, want, got, rows))
        print("awards per sticker: %r" % {s: n for s, n in awarded.items() if n})
        total = sum(int(rows["stick%d" % s]) for s in range(1, 20))
        check(total == 19 * 100 + COPIES * ROUNDS, "the stock should have grown by %d, total %d" %
              (COPIES * ROUNDS, total))
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "four copies on one store: no award lost"))
