#!/usr/bin/python3
"""The whole road of find the goods, driven from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 1, drag the map
to the pop-up if need be, tap it, find every item, watch three stars, press
the reward background and land on a new map. Then check the sticker stock
in the store and the order of scene switches and sounds in the trace.
"""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading

FRAME = 1.0 / 60
MAP_SIZE = (2046, 1536)
SCREEN = (1024, 768)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Zoo:
    """The game in a pipe: one command out, its answer (if any) back."""

    def __init__(self, args, data):
        self.stderr = tempfile.TemporaryFile(mode="w+")
        command = [args.zoo, "--headless", "--script", "-", "--data", data, "--seed", str(args.seed),
                   "--epoch", str(args.epoch), "--trace", "--assets", args.assets]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr, text=True, bufsize=1)
        self.trace = []
        # A game that stops answering must not hang the test run.
        self.watchdog = threading.Timer(args.timeout, self.proc.kill)
        self.watchdog.start()

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait(self, seconds):
        self.send("wait %g" % seconds)

    def tap(self, point):
        self.send("tap %g %g" % point)

    def tree(self):
        self.send("tree")
        while True:
            line = self.proc.stdout.readline()
            check(line, "the game ended while a tree was expected\n" + self.errors())
            line = line.rstrip("\n")
            if line.startswith("{"):
                return json.loads(line)
            if line.startswith("trace "):
                self.trace.append(line)

    def finish(self):
        self.send("quit")
        self.proc.stdin.close()
        for line in self.proc.stdout:
            if line.startswith("trace "):
                self.trace.append(line.rstrip("\n"))
        code = self.proc.wait()
        self.watchdog.cancel()
        return code

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def kill(self):
        self.watchdog.cancel()
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def find(node, tag, kind=None):
    return [n for n in walk(node) if n["tag"] == tag and (kind is None or n["kind"] == kind)]


def scroll_view(tree):
    views = [n for n in walk(tree["root"]) if n["kind"] == "scrollview"]
    check(len(views) == 1, "the map should have one scroll view")
    return views[0]


def pop_up(tree):
    """The game-1 pop-up's box on the map and the scroll view's offset, or None."""
    view = scroll_view(tree)
    content = view["children"][0]
    pops = [c for c in content["children"] if c["tag"] == 101]
    if not pops:
        return None
    pop = pops[0]
    return (pop["x"], pop["y"], pop["w"] * pop["sx"], pop["h"] * pop["sy"]), tuple(view["offset"])


def fixed_buttons(tree):
    """Screen boxes of the buttons that lie over the map and would take a tap."""
    layer = tree["root"]["children"][0]
    boxes = []
    for menu in (c for c in layer["children"] if c["kind"] == "menu"):
        for b in (c for c in menu["children"] if c["kind"] == "button"):
            x, y = menu["x"] + b["x"], menu["y"] + b["y"]
            boxes.append((x - b["w"] / 2, y - b["h"] / 2, x + b["w"] / 2, y + b["h"] / 2))
    return boxes


def tap_point(tree, found):
    """A screen point on the pop-up, clear of the fixed buttons, or None when there is none."""
    (px, py, w, h), (ox, oy) = found
    left, right = max(2, px + ox - w / 2 + 4), min(SCREEN[0] - 2, px + ox + w / 2 - 4)
    bottom, top = max(2, py + oy - h / 2 + 4), min(SCREEN[1] - 2, py + oy + h / 2 - 4)
    if left > right or bottom > top:
        return None
    buttons = fixed_buttons(tree)
    steps = 6
    candidates = [(left + (right - left) * i / steps, bottom + (top - bottom) * j / steps)
                  for i in range(steps + 1) for j in range(steps + 1)]
    # Nearest the pop-up's middle first.
    candidates.sort(key=lambda c: (c[0] - px - ox) ** 2 + (c[1] - py - oy) ** 2)
    for x, y in candidates:
        if not any(l <= x <= r and b <= y <= t for l, b, r, t in buttons):
            return (x, y)
    return None


def drag(zoo, start, delta):
    """Drags slowly and holds still before letting go, so the map does not glide."""
    steps = max(1, int(max(abs(delta[0]), abs(delta[1])) // 30) + 1)
    zoo.send("down %g %g" % start)
    for i in range(1, steps + 1):
        zoo.wait(FRAME)
        zoo.send("move %g %g" % (start[0] + delta[0] * i / steps, start[1] + delta[1] * i / steps))
    zoo.wait(0.2)
    zoo.send("up %g %g" % (start[0] + delta[0], start[1] + delta[1]))


def tap_game_one(zoo):
    """Waits until the map offers game 1, brings the pop-up on screen and taps it."""
    waited = 0.0
    while waited < 900:
        tree = zoo.tree()
        check(tree["scene"] == "QXMainScene", "expected the map, got %s" % tree["scene"])
        found = pop_up(tree)
        for _ in range(4):
            if not found:
                break
            point = tap_point(tree, found)
            if point:
                zoo.tap(point)
                return
            # Bring it to the middle of the screen, within the map's edges.
            (px, py, _, _), (ox, oy) = found
            want = (min(0, max(SCREEN[0] - MAP_SIZE[0], SCREEN[0] / 2 - px)),
                    min(0, max(SCREEN[1] - MAP_SIZE[1], SCREEN[1] / 2 - py)))
            drag(zoo, (512, 384), (want[0] - ox, want[1] - oy))
            # A drag that begins and ends on one animal names it, and the map
            # takes no tap for the 2 s of the name display.
            zoo.wait(2.1)
            tree = zoo.tree()
            found = pop_up(tree)
        zoo.wait(0.5)
        waited += 0.5
    raise Failure("the map offered no game 1 in %d s" % waited)


def find_every_item(zoo):
    tree = zoo.tree()
    check(tree["scene"] == "QXFindGoodsScene", "expected the find-the-goods game, got %s" % tree["scene"])
    layer = tree["root"]["children"][0]
    menus = [c for c in layer["children"] if c["kind"] == "menu" and 41 <= c["tag"] <= 44]
    check(len(menus) in (3, 4), "expected three or four items, found %d" % len(menus))
    for menu in menus:
        buttons = find(menu, menu["tag"], "button")
        check(len(buttons) == 1, "item menu %d should hold its button" % menu["tag"])
        button = buttons[0]
        check(menu["visible"] and button["enabled"], "item %d should be ready to find" % menu["tag"])
        zoo.tap((menu["x"] + button["x"], menu["y"] + button["y"]))
    tree = zoo.tree()
    layer = tree["root"]["children"][0]
    for menu in menus:
        button = find(layer, menu["tag"], "button")[0]
        check(not button["enabled"], "item %d should be found" % menu["tag"])
    return len(menus)


def check_store(data):
    db = sqlite3.connect(os.path.join(data, "dataset.dat"))
    try:
        rows = dict(db.execute("SELECT key, value FROM varb WHERE key LIKE 'stick%'").fetchall())
    finally:
        db.close()
    stock = {int(k[len("stick"):]): int(v) for k, v in rows.items() if k[len("stick"):].isdigit()}
    held = {s: n for s, n in stock.items() if n != 0}
    check(len(held) == 1, "exactly one sticker should be in stock, store holds %r" % rows)
    (sticker, count), = held.items()
    check(count == 1 and 12 <= sticker <= 19, "three stars award one of stickers 12..19, got %r" % rows)


def check_trace(trace, items):
    def at(line, start=0):
        try:
            return trace.index(line, start)
        except ValueError:
            raise Failure("the trace lacks %r after line %d:\n%s" % (line, start, "\n".join(trace)))

    check(trace[:2] == ["trace scene QXMainScene", "trace music music/zoo_bgm.mp3"],
          "the run should start with the map and its music: %r" % trace[:2])
    game = at("trace scene QXFindGoodsScene")

    # The map leaves after the pop-up's button sound: music off, its sounds unloaded.
    leave = game
    while leave > 0 and trace[leave - 1].split()[1] in ("music-stop", "unload"):
        leave -= 1
    unloads = sorted(trace[leave:game])
    want = sorted(["trace music-stop", "trace unload music/zoo_bgm.mp3"] +
                  ["trace unload music/mu_%s%d.mp3" % (lang, n) for lang in ("ch", "en") for n in range(1, 17)])
    check(unloads == want, "the map's leave steps differ:\n%s" % "\n".join(trace[leave:game]))
    check(trace[leave - 1] == "trace effect music/zoo_button.mp3",
          "the pop-up tap should sound the button, got %r" % trace[leave - 1])

    back = at("trace scene QXMainScene", game)
    played = trace[game + 1:back]
    want = (["trace music music/zoo_game1_bgm.mp3"] + ["trace effect music/zoo_pass.mp3"] * items +
            ["trace music-stop", "trace effect music/zoo_good.mp3"] + ["trace effect music/zoo_star.mp3"] * 3 +
            ["trace effect music/zoo_button.mp3"])
    check(played[:len(want)] == want, "the game's sounds differ:\n%s" % "\n".join(played))
    check(sorted(played[len(want):]) == ["trace music-stop", "trace unload music/zoo_game1_bgm.mp3"],
          "the game's leave steps differ:\n%s" % "\n".join(played[len(want):]))
    check(trace[back + 1:back + 2] == ["trace music music/zoo_bgm.mp3"], "the new map should start its music")


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-e2e-find-")
    zoo = Zoo(args, os.path.join(data, "fresh"))
    try:
        zoo.wait(0.1)
        tap_game_one(zoo)
        zoo.wait(0.1)
        zoo.wait(0.6)  # the slide-in
        items = find_every_item(zoo)

        zoo.wait(1.1)
        tree = zoo.tree()
        check(find(tree["root"], 500, "button"), "the reward screen should open a second after the last find")
        zoo.wait(3.0)
        tree = zoo.tree()
        stars = [t for t in (507, 508, 509) if find(tree["root"], t)]
        check(stars == [507, 508, 509], "three stars expected, saw %r" % stars)
        zoo.tap((512, 384))
        zoo.wait(0.1)
        tree = zoo.tree()
        check(tree["scene"] == "QXMainScene", "the reward background should lead to a new map")
        code = zoo.finish()
        errors = zoo.errors()
        check(code == 0, "the game exited with %d:\n%s" % (code, errors))
        check("not found :" not in errors, "pictures or sounds were missing:\n%s" % errors)

        check_store(os.path.join(data, "fresh"))
        check_trace(zoo.trace, items)
    finally:
        zoo.kill()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zoo", required=True, help="the game program")
    parser.add_argument("--assets", required=True, help="the asset pack")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--epoch", type=int, default=1800000000)
    parser.add_argument("--timeout", type=float, default=240, help="real seconds before the game is killed")
    args = parser.parse_args()
    try:
        run(args)
    except Failure as f:
        print("FAIL: %s" % f, file=sys.stderr)
        return 1
    print("find the goods: the whole road works")
    return 0


if __name__ == "__main__":
    sys.exit(main())
