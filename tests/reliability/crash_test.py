#!/usr/bin/python3
"""SIGKILL at 20 points spread over a sticker award.

Each run plays find the goods up to the last item, taps it and lets the game
run into the reward screen. The reward's good sound is traced right before the
award is written; the game is killed from 0 to a few milliseconds after that
line (one run before it). After every kill the store must pass SQLite's
integrity check and every sticker must hold its old count or one more, with
at most one sticker changed."""

import os
import shutil
import signal
import sys
import tempfile
import threading
import time

from road import GOOD_SOUND, STORE, Zoo, check, integrity, main, play_until_last_find, read_rows, write_store

POINTS = 20
OLD = 5


def delays():
    """Seconds after the good sound: one before it (None), then spread over the sound's first loading and
    the award's writes and fsyncs, which take from a few to some tens of milliseconds."""
    return [None] + [0.008 * i for i in range(POINTS - 1)]


def kill_at(zoo, delay):
    """Sends the wait that contains the award and kills the game `delay` s after the good sound."""
    heard = threading.Event()

    def listen():
        for line in zoo.proc.stdout:
            if line.rstrip("\n") == GOOD_SOUND:
                heard.set()
                return

    # Drop what the game said so far, so the listener reads only what comes next.
    zoo.tree()
    listener = threading.Thread(target=listen, daemon=True)
    listener.start()
    zoo.send("wait 1.5")
    if delay is None:
        time.sleep(0.0005)  # the frames before the reward
    else:
        check(heard.wait(30), "the reward screen never opened:\n" + zoo.errors())
        if delay:
            time.sleep(delay)
    zoo.proc.send_signal(signal.SIGKILL)
    zoo.proc.wait()
    zoo.watchdog.cancel()


def run(args):
    root = tempfile.mkdtemp(prefix="zoo-crash-")
    try:
        changed_runs = 0
        for i, delay in enumerate(delays()):
            data = os.path.join(root, str(i))
            os.makedirs(data)
            path = os.path.join(data, STORE)
            write_store(path, {"stick%d" % s: OLD for s in range(1, 20)})
            zoo = Zoo(args, data)
            try:
                last = play_until_last_find(zoo)
                zoo.tap(last)
                kill_at(zoo, delay)
            finally:
                zoo.kill()
            check(zoo.proc.returncode == -signal.SIGKILL, "run %d: the game should have been killed" % i)
            verdict = integrity(path)
            check(verdict == "ok", "run %d (%r s): integrity check says %r" % (i, delay, verdict))
            rows = read_rows(path)
            counts = [int(rows["stick%d" % s]) for s in range(1, 20)]
            check(all(c in (OLD, OLD + 1) for c in counts), "run %d: counts %r" % (i, counts))
            check(sum(counts) - 19 * OLD <= 1, "run %d: more than one award: %r" % (i, counts))
            changed_runs += sum(counts) - 19 * OLD
        # Kills after the writes must find the award kept; otherwise the points missed the award.
        check(changed_runs >= 1, "no run was killed after the award was written")
        print("%d of %d kills found the award kept" % (changed_runs, POINTS))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "SIGKILL around an award never corrupts the store"))
