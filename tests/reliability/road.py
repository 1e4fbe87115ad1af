"""What the reliability tests that drive build/zoo share: the shared driver,
a whole find-the-goods round ending in one award, and store files to play with."""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from zoo_driver import Failure, Zoo, arguments, check, enter_game, find, layer, main  # noqa: E402,F401

# The pop-up tag of find the goods on the map.
FIND_GOODS = 101

GOOD_SOUND = "trace effect music/zoo_good.mp3"
STORE = "dataset.dat"


def items_to_find(tree):
    """Screen points of the item buttons that are still to be found."""
    points = []
    for menu in (c for c in layer(tree)["children"] if c["kind"] == "menu" and 41 <= c["tag"] <= 44):
        for button in find(menu, menu["tag"], "button"):
            if button["enabled"]:
                points.append((menu["x"] + button["x"], menu["y"] + button["y"]))
    return points


def awarded_sticker(tree):
    """The sticker number shown on the reward screen (pictures k of level 3 show sticker 11 + k)."""
    nodes = find(tree["root"], 503)
    check(nodes and nodes[0]["file"], "the reward screen should show its sticker")
    name = os.path.basename(nodes[0]["file"])  # w_pic<level>_<k>.png
    level, k = name[len("w_pic"):-len(".png")].split("_")
    offset = {"1": 0, "2": 3}.get(level, 11)
    return offset + int(k)


def play_until_last_find(zoo):
    """From the map: enters find the goods and taps every item but the last; returns the last one's point."""
    enter_game(zoo, FIND_GOODS, "QXFindGoodsScene")
    zoo.wait(0.6)  # the slide-in
    points = items_to_find(zoo.tree())
    check(len(points) >= 3, "find the goods should offer its items, got %r" % points)
    for p in points[:-1]:
        zoo.tap(p)
    return points[-1]


def play_round(zoo):
    """One whole round from the map to the next map; the sticker it awarded."""
    last = play_until_last_find(zoo)
    zoo.tap(last)
    zoo.wait(1.1)
    sticker = awarded_sticker(zoo.tree())
    zoo.wait(2.8)
    zoo.tap((512, 384))
    zoo.wait(0.1)
    check(zoo.scene() == "QXMainScene", "the reward background should lead to a new map")
    return sticker


def write_store(path, rows):
    """A store as the game makes it, holding these rows."""
    db = sqlite3.connect(path)
    try:
        db.execute("create table if not exists varb(key text primary key,value text)")
        db.executemany("insert or replace into varb values(?,?)", [(k, str(v)) for k, v in rows.items()])
        db.commit()
    finally:
        db.close()


def read_rows(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return dict(db.execute("select key, value from varb").fetchall())
    finally:
        db.close()


def integrity(path):
    # Opened for writing, as the game's next start opens it: a journal left by
    # the kill is rolled back first, which a read-only connection cannot do.
    db = sqlite3.connect(path)
    try:
        return db.execute("pragma integrity_check").fetchone()[0]
    finally:
        db.close()
