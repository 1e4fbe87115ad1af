#!/usr/bin/python3
"""Bad store files through the real program.

Each case lays a `dataset.dat` (or a folder around it) that a real machine can
end up with, starts build/zoo on it and checks that it starts, exits 0, says
what it found in one line naming the file, keeps the original bytes (moved
aside or untouched) and, where the store can be written, keeps the next
award. Read-only cases run the game as an unprivileged user when the test runs
as root, since root may write anyway; the full-disk case needs a small tmpfs
and is skipped, with the reason, where it cannot be mounted."""

import glob
import os
import random
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile

from road import STORE, Failure, Zoo, check, main, play_round, read_rows, write_store

NOBODY = 65534


def random_bytes(path):
    with open(path, "wb") as f:
        f.write(random.Random(19).randbytes(8192))


def zero_length(path):
    open(path, "wb").close()


def corrupt_page(path):
    # Enough rows for several pages, then garbage over the table's pages.
    write_store(path, {"stick%d_bg1_%d_x" % (s, k): "%f" % (k * 1.5) for s in range(1, 20) for k in range(40)})
    with open(path, "r+b") as f:
        f.seek(4096)
        f.write(random.Random(7).randbytes(4096 * 2))


def foreign_layout(path):
    db = sqlite3.connect(path)
    db.execute("create table people(name text, age integer)")
    db.execute("insert into people values('someone', 7)")
    db.commit()
    db.close()


def other_columns(path):
    db = sqlite3.connect(path)
    db.execute("create table varb(k text primary key, v text)")
    db.execute("insert into varb values('stick5', '3')")
    db.commit()
    db.close()


def varb_view(path):
    db = sqlite3.connect(path)
    db.execute("create table rows(key text, value text)")
    db.execute("create view varb as select key, value from rows")
    db.commit()
    db.close()


def sound_store(path):
    write_store(path, {"stick5": 3, "chOren": 1})


# name, how to make the file, what the line says, whether the file is moved aside
MOVED, FRESH, READ_ONLY = "moved", "fresh", "read-only"
CASES = [
    ("random bytes", random_bytes, "is not usable", MOVED),
    ("zero-length", zero_length, "had no table yet", FRESH),
    ("corrupt page", corrupt_page, "is not usable", MOVED),
    ("foreign layout", foreign_layout, "is not usable", MOVED),
    ("columns with other names", other_columns, "is not usable", MOVED),
    ("varb is a view", varb_view, "is not usable", MOVED),
    ("read-only file", sound_store, "cannot be written", READ_ONLY),
    ("read-only folder", sound_store, "cannot be written", READ_ONLY),
    ("full disk", sound_store, "cannot be written", READ_ONLY),
    ("random bytes in a read-only folder", random_bytes, "cannot be moved aside", READ_ONLY),
]


def as_player():
    """The command prefix that runs the game without root's right to write anything."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]


def start_and_quit(args, data, prefix=()):
    command = list(prefix) + [args.zoo, "--headless", "--script", "-", "--data", data, "--assets", args.assets]
    return subprocess.run(command, input="wait 0.2\nquit\n", capture_output=True, text=True, timeout=120)


def store_lines(stderr):
    return [l for l in stderr.splitlines() if l.startswith("store ") or "dataset.dat" in l]


def prepare(name, make, folder):
    """Lays the case out in `folder`; returns (data folder, cleanup) or raises SkipCase."""
    data = os.path.join(folder, "data")
    os.makedirs(data)
    path = os.path.join(data, STORE)
    make(path)
    undo = []
    if name == "read-only file":
        os.chmod(data, 0o777)
        os.chmod(path, 0o444)
    elif name in ("read-only folder", "random bytes in a read-only folder"):
        os.chmod(path, 0o666)
        os.chmod(data, 0o555)
    elif name == "full disk":
        disk = os.path.join(folder, "disk")
        os.makedirs(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,mode=0777", "tmpfs", disk],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            raise SkipCase("cannot mount a small tmpfs here: " + (mounted.stderr.strip() or "no reason given"))
        undo.append(lambda: subprocess.run(["umount", disk], capture_output=True))
        data = os.path.join(disk, "data")
        os.makedirs(data)
        os.chmod(data, 0o777)
        shutil.copy(path, os.path.join(data, STORE))
        path = os.path.join(data, STORE)
        os.chmod(path, 0o666)
        filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * 512) > 0:
                pass
        except OSError:
            pass  # the disk is full
        finally:
            os.close(filler)
    return data, path, undo


class SkipCase(Exception):
    pass


def check_case(args, name, make, says, kind, folder):
    data, path, undo = prepare(name, make, folder)
    try:
        with open(path, "rb") as f:
            original = f.read()
        prefix = as_player() if "read-only" in name else []
        done = start_and_quit(args, data, prefix)
        check(done.returncode == 0, "%s: exit %d:\n%s" % (name, done.returncode, done.stderr))
        lines = store_lines(done.stderr)
        check(len(lines) == 1, "%s: expected one line about the store, got:\n%s" % (name, done.stderr))
        line = lines[0]
        check(says in line and path in line, "%s: the line should say %r and name %s: %r" % (name, says, path, line))

        if kind == MOVED:
            aside = glob.glob(path + ".broken-*")
            check(len(aside) == 1 and aside[0] in line, "%s: the line should name the moved file %r: %r" %
                  (name, aside, line))
            with open(aside[0], "rb") as f:
                check(f.read() == original, "%s: the moved file should keep the original bytes" % name)
        else:
            check(not glob.glob(path + ".broken-*"), "%s: nothing should have been moved" % name)
        if kind == READ_ONLY:
            with open(path, "rb") as f:
                check(f.read() == original, "%s: the file should be left untouched" % name)
            if make is sound_store:
                check(read_rows(path) == {"stick5": "3", "chOren": "1"}, "%s: the rows should be as they were" % name)
            return line

        # A store that can be written keeps the next award, and a second start says nothing more.
        zoo = Zoo(args, data)
        try:
            sticker = play_round(zoo)
            code = zoo.finish()
        finally:
            zoo.kill()
        check(code == 0, "%s: the round exited with %d:\n%s" % (name, code, zoo.errors()))
        rows = read_rows(path)
        check(rows.get("stick%d" % sticker) == "1", "%s: sticker %d should be kept, store holds %r" %
              (name, sticker, rows))
        again = start_and_quit(args, data)
        check(not store_lines(again.stderr), "%s: the fresh store should start quietly:\n%s" % (name, again.stderr))
        return line
    finally:
        for step in reversed(undo):
            step()


def run(args):
    root = tempfile.mkdtemp(prefix="zoo-store-files-")
    os.chmod(root, 0o755)  # the unprivileged player must reach its folders
    try:
        failures, skipped = [], []
        for name, make, says, kind in CASES:
            folder = os.path.join(root, name.replace(" ", "-"))
            os.makedirs(folder)
            os.chmod(folder, 0o755)
            try:
                line = check_case(args, name, make, says, kind, folder)
                print("ok: %s: %s" % (name, line))
            except SkipCase as s:
                skipped.append(name)
                print("skipped: %s: %s" % (name, s))
            except Failure as f:
                failures.append(str(f))
        check(not failures, "\n".join(failures))
    finally:
        for dirpath, dirs, _ in os.walk(root):
            for d in dirs:
                os.chmod(os.path.join(dirpath, d), stat.S_IRWXU)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "bad store files: each starts, says so once and loses nothing"))
