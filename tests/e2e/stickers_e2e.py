#!/usr/bin/python3
"""The sticker book, driven from outside through the scripted runner.

A child who has earned a few stickers opens the book from the map, drags
three stickers onto page 1 and two onto page 2, moves one and deletes one,
and quits. A second run on the same data folder opens the book again: every
sticker is where it was left, the shelf shows the lowered stock, and the
store file holds the records in their "%f" form.
"""

import os
import shutil
import sqlite3
import sys
import tempfile

from zoo_driver import FRAME, Zoo, check, find, layer, main, open_sticker_book, read_store, sticker_stock, walk

BOOK = "QXStickerScene"
RIGHT_ARROW = (971, 429.5)
LEFT_ARROW_ON_PAGE_2 = (52, 429.5)
STOCK = {1: 2, 2: 2, 3: 1, 4: 2}


def seed_store(data):
    """A data folder whose store holds what earlier rewards gave."""
    os.makedirs(data, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "dataset.dat"))
    try:
        db.execute("create table if not exists varb(key text primary key,value text)")
        db.executemany("insert into varb values(?,?)", [("stick%d" % n, str(s)) for n, s in STOCK.items()])
        db.commit()
    finally:
        db.close()


def book(zoo):
    tree = zoo.tree()
    check(tree["scene"] == BOOK, "expected the sticker book, got %s" % tree["scene"])
    return tree


def page(tree, number):
    """The page background sprite (tag 0 or 1) of the layer."""
    want = "stickRes/s_bg%d.png" % number
    pages = [c for c in layer(tree)["children"] if c["kind"] == "sprite" and c.get("file") == want]
    check(len(pages) == 1, "page %d should be on the layer once" % number)
    return pages[0]


def placed(tree, number):
    """[(sticker, x, y)] placed on the page, in the page's own coordinates."""
    return sorted((c["tag"] - 300, c["x"], c["y"]) for c in page(tree, number)["children"]
                  if c["kind"] == "sprite" and 301 <= c["tag"] <= 319)


def shelf_centre(tree, sticker):
    """Screen centre of the sticker's shelf picture when it is owned, or None."""
    views = [n for n in walk(layer(tree)) if n["kind"] == "scrollview"]
    check(len(views) == 1, "the book should have one shelf")
    view = views[0]
    content = view["children"][0]
    for pic in content["children"]:
        if pic["tag"] == 200 + sticker:
            return (view["x"] + view["offset"][0] + pic["x"], view["y"] + view["offset"][1] + pic["y"])
    return None


def label(tree, sticker):
    """The digits of the sticker's stock label on the shelf."""
    content = [n for n in walk(layer(tree)) if n["kind"] == "scrollview"][0]["children"][0]
    digits = {c["tag"]: c["file"] for c in content["children"]}
    text = ""
    for j in range(10):
        f = digits.get(sticker + 500 + 100 * j)
        if not f:
            break
        text += f[len("stickRes/s_num"):-len(".png")]
    return text


def pick_and_drop(zoo, sticker, to):
    start = shelf_centre(book(zoo), sticker)
    check(start, "sticker %d should be owned on the shelf" % sticker)
    zoo.down(start)
    zoo.wait(FRAME)
    zoo.move((start[0], start[1] + 30))
    zoo.wait(FRAME)
    zoo.move(to)
    zoo.wait(FRAME)
    zoo.up(to)
    zoo.wait(FRAME)


def slide(zoo, arrow):
    zoo.tap(arrow)
    zoo.wait(1.1)


def first_run(args, data, shots):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        open_sticker_book(zoo)
        tree = book(zoo)
        for n, s in STOCK.items():
            check(label(tree, n) == str(s), "sticker %d should show stock %d, shows %r" % (n, s, label(tree, n)))

        for sticker, at in ((1, (300, 500)), (2, (500, 560)), (3, (720, 450))):
            pick_and_drop(zoo, sticker, at)
        tree = book(zoo)
        check(placed(tree, 1) == [(1, 300, 500), (2, 500, 560), (3, 720, 450)],
              "page 1 should hold the three stickers: %r" % placed(tree, 1))
        check(shelf_centre(tree, 3) is None, "the last copy of sticker 3 is placed: the shelf shows it not owned")
        if shots:
            zoo.shot(os.path.join(shots, "e2e_page1.png"))

        slide(zoo, RIGHT_ARROW)
        for sticker, at in ((4, (400, 400)), (1, (650, 500))):
            pick_and_drop(zoo, sticker, at)
        # Move sticker 4, then delete sticker 1 with the button that shows a second after a tap.
        zoo.stroke([(400, 400), (420, 450), (450, 600)])
        zoo.wait(FRAME)
        zoo.tap((650, 500))
        zoo.wait(1.1)
        tree = book(zoo)
        buttons = find(page(tree, 2), 5, "button")
        check(len(buttons) == 1, "the delete button should show beside sticker 1")
        menu = [c for c in page(tree, 2)["children"] if c["kind"] == "menu" and c["tag"] == 5][0]
        zoo.tap((menu["x"] + buttons[0]["x"], menu["y"] + buttons[0]["y"]))
        zoo.wait(FRAME)
        tree = book(zoo)
        check(placed(tree, 2) == [(4, 450, 600)], "page 2 should hold the moved sticker 4: %r" % placed(tree, 2))
        if shots:
            zoo.shot(os.path.join(shots, "e2e_page2.png"))
        zoo.finish_cleanly()
        check("trace scene QXStickerScene" in zoo.trace, "the trace should show the book starting")
        check("trace music music/zoo_stick_bgm.mp3" in zoo.trace, "the book should play its music")
    finally:
        zoo.kill()


def check_store(data):
    held = sticker_stock(data)
    check(held == {2: 1, 4: 1}, "placing should have lowered the stock to {2: 1, 4: 1}, store holds %r" % held)
    store = read_store(data)
    want = {
        "stick1": "0", "stick3": "0",
        "stick1_bg1": "1", "stick1_bg1_1_x": "300.000000", "stick1_bg1_1_y": "500.000000",
        "stick2_bg1": "1", "stick2_bg1_1_x": "500.000000", "stick2_bg1_1_y": "560.000000",
        "stick3_bg1": "1", "stick3_bg1_1_x": "720.000000", "stick3_bg1_1_y": "450.000000",
        "stick4_bg2": "1", "stick4_bg2_1_x": "450.000000", "stick4_bg2_1_y": "600.000000",
        # The deleted copy's slot is zeroed and the count lowered.
        "stick1_bg2": "0", "stick1_bg2_1_x": "0.000000", "stick1_bg2_1_y": "0.000000",
    }
    for key, value in want.items():
        check(store.get(key) == value, "store key %s should be %r, is %r" % (key, value, store.get(key)))


def second_run(args, data):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        open_sticker_book(zoo)
        tree = book(zoo)
        check(placed(tree, 1) == [(1, 300, 500), (2, 500, 560), (3, 720, 450)],
              "page 1 should come back as it was left: %r" % placed(tree, 1))
        check(placed(tree, 2) == [(4, 450, 600)], "page 2 should come back as it was left: %r" % placed(tree, 2))
        for n, text in ((1, ""), (2, "1"), (3, ""), (4, "1")):
            check(label(tree, n) == text, "sticker %d should show stock %r, shows %r" % (n, text, label(tree, n)))
        # Page 2 on screen shows its sticker where it was left.
        slide(zoo, RIGHT_ARROW)
        tree = book(zoo)
        check(page(tree, 2)["x"] == 512, "page 2 should be on screen after the arrow")
        slide(zoo, LEFT_ARROW_ON_PAGE_2)
        check(page(book(zoo), 1)["x"] == 512, "page 1 should be back after the left arrow")
        code = zoo.finish()
        check(code == 0, "the second run exited with %d:\n%s" % (code, zoo.errors()))
    finally:
        zoo.kill()


def run(args):
    root = tempfile.mkdtemp(prefix="zoo-e2e-stickers-")
    data = os.path.join(root, "data")
    try:
        seed_store(data)
        first_run(args, data, args.shots)
        check_store(data)
        second_run(args, data)
        check_store(data)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "sticker book: placements, moves and deletes survive a restart"))
