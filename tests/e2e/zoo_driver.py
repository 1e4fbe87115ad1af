"""The shared driver of the end-to-end tests: the real game in a pipe.

Every scene's end-to-end test imports this module. It starts `build/zoo`
headless through its script runner and offers what a test needs to play as a
child would: read the scene tree, tap, drag, wait for a pop-up on the map and
enter a game by its tag, and read the store afterwards.
"""

import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading

FRAME = 1.0 / 60
MAP_SIZE = (2046, 1536)
SCREEN = (1024, 768)
STICKER_BUTTON = 32


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Zoo:
    """The game in a pipe: one command out, its answer (if any) back."""

    def __init__(self, args, data, extra=(), headless=True):
        self.stderr = tempfile.TemporaryFile(mode="w+")
        command = [args.zoo] + (["--headless"] if headless else []) + [
            "--script", "-", "--data", data, "--seed", str(args.seed), "--epoch", str(args.epoch), "--trace",
            "--assets", args.assets] + list(extra)
        self.data = data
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
        self.send("tap %g %g" % tuple(point))

    def down(self, point):
        self.send("down %g %g" % tuple(point))

    def move(self, point):
        self.send("move %g %g" % tuple(point))

    def up(self, point):
        self.send("up %g %g" % tuple(point))

    def stroke(self, points, frames_between=1):
        """One finger: down at the first point, a move to each next, up at the last."""
        self.down(points[0])
        for p in points[1:]:
            self.wait(FRAME * frames_between)
            self.move(p)
        self.wait(FRAME)
        self.up(points[-1])

    def shot(self, path):
        self.send("shot %s" % path)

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

    def scene(self):
        return self.tree()["scene"]

    def finish(self):
        """Ends the run with quit; the exit status."""
        self.send("quit")
        self.proc.stdin.close()
        for line in self.proc.stdout:
            if line.startswith("trace "):
                self.trace.append(line.rstrip("\n"))
        code = self.proc.wait()
        self.watchdog.cancel()
        return code

    def finish_cleanly(self):
        """Ends the run with quit and checks it exited 0 with no picture or sound missing."""
        code = self.finish()
        errors = self.errors()
        check(code == 0, "the game exited with %d:\n%s" % (code, errors))
        check("not found :" not in errors, "pictures or sounds were missing:\n%s" % errors)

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


def layer(tree):
    """The running scene's layer."""
    return tree["root"]["children"][0]


def button_centre(tree, tag):
    """Screen centre of the button with this tag in a menu of the layer, or None."""
    for menu in (c for c in layer(tree)["children"] if c["kind"] == "menu" and c["tag"] == tag):
        for b in find(menu, tag, "button"):
            return (menu["x"] + b["x"], menu["y"] + b["y"])
    return None


def scroll_view(tree):
    views = [n for n in walk(tree["root"]) if n["kind"] == "scrollview"]
    check(len(views) == 1, "the map should have one scroll view")
    return views[0]


def pop_up(tree, tag):
    """The pop-up's box on the map and the scroll view's offset, or None."""
    view = scroll_view(tree)
    content = view["children"][0]
    pops = [c for c in content["children"] if c["tag"] == tag]
    if not pops:
        return None
    pop = pops[0]
    return (pop["x"], pop["y"], pop["w"] * pop["sx"], pop["h"] * pop["sy"]), tuple(view["offset"])


def fixed_buttons(tree):
    """Screen boxes of the buttons that lie over the map and would take a tap."""
    boxes = []
    for menu in (c for c in layer(tree)["children"] if c["kind"] == "menu"):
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


def enter_game(zoo, tag, scene, limit=900):
    """Waits until the map offers the game with this pop-up tag, brings the
    pop-up on screen, taps it and waits until `scene` runs."""
    waited = 0.0
    while waited < limit:
        tree = zoo.tree()
        check(tree["scene"] == "QXMainScene", "expected the map, got %s" % tree["scene"])
        found = pop_up(tree, tag)
        for _ in range(4):
            if not found:
                break
            point = tap_point(tree, found)
            if point:
                zoo.tap(point)
                zoo.wait(0.1)
                now = zoo.scene()
                check(now == scene, "tapping pop-up %d should start %s, got %s" % (tag, scene, now))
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
            found = pop_up(tree, tag)
        zoo.wait(0.5)
        waited += 0.5
    raise Failure("the map offered no pop-up %d in %d s" % (tag, waited))


def open_sticker_book(zoo):
    """Taps the map's sticker-book button and waits for the book."""
    tree = zoo.tree()
    check(tree["scene"] == "QXMainScene", "expected the map, got %s" % tree["scene"])
    point = button_centre(tree, STICKER_BUTTON)
    check(point, "the map should show its sticker-book button")
    zoo.tap(point)
    zoo.wait(0.1)


def leave_reward(zoo, after=3.0):
    """Waits for the stars, taps the reward background and checks a new map runs."""
    zoo.wait(after)
    tree = zoo.tree()
    check(find(tree["root"], 500, "button"), "the reward screen should be open")
    zoo.tap((512, 384))
    zoo.wait(0.1)
    check(zoo.scene() == "QXMainScene", "the reward background should lead to a new map")


def stars(tree):
    """The reward stars (507 … 509) that are on screen."""
    return [t for t in (507, 508, 509) if find(tree["root"], t)]


def read_store(data):
    """Every key and value of the game's store in this data folder."""
    db = sqlite3.connect(os.path.join(data, "dataset.dat"))
    try:
        return dict(db.execute("SELECT key, value FROM varb").fetchall())
    finally:
        db.close()


def sticker_stock(data):
    """{sticker number: stock} for every sticker whose stock is not 0."""
    stock = {}
    for key, value in read_store(data).items():
        number = key[len("stick"):]
        if key.startswith("stick") and number.isdigit() and int(value or 0) != 0:
            stock[int(number)] = int(value)
    return stock


def pool_of(level):
    """The sticker numbers a reward of this level draws from."""
    return {1: range(1, 4), 2: range(4, 12)}.get(level, range(12, 20))


def check_one_sticker(data, level):
    """Exactly one sticker in stock, once, and from the pool of the reward's level."""
    held = sticker_stock(data)
    check(len(held) == 1, "exactly one sticker should be in stock, store holds %r" % held)
    (sticker, count), = held.items()
    check(count == 1 and sticker in pool_of(level), "a level %d reward awards one of stickers %s, got %r" %
          (level, list(pool_of(level)), held))


MAP_LEAVING = sorted(["trace music-stop", "trace unload music/zoo_bgm.mp3"] +
                     ["trace unload music/mu_%s%d.mp3" % (lang, n) for lang in ("ch", "en") for n in range(1, 17)])


def check_game_trace(trace, scene, music, sounds, unloads, stars=3):
    """The trace of one road: the map and its music; the map leaving after the
    pop-up's button sound; the game's music, then `sounds` in order (effects,
    or "unload FILE" for an unload the game makes while it plays), the
    reward (good sound and a star sound per star), the reward's button; the
    game leaving (music off, its music and `unloads` unloaded); a new map with its music."""
    def at(line, start=0):
        try:
            return trace.index(line, start)
        except ValueError:
            raise Failure("the trace lacks %r after line %d:\n%s" % (line, start, "\n".join(trace)))

    check(trace[:2] == ["trace scene QXMainScene", "trace music music/zoo_bgm.mp3"],
          "the run should start with the map and its music: %r" % trace[:2])
    game = at("trace scene " + scene)
    leave = game
    while leave > 0 and trace[leave - 1].split()[1] in ("music-stop", "unload"):
        leave -= 1
    check(sorted(trace[leave:game]) == MAP_LEAVING, "the map's leave steps differ:\n%s" % "\n".join(trace[leave:game]))
    check(trace[leave - 1] == "trace effect music/zoo_button.mp3",
          "the pop-up tap should sound the button, got %r" % trace[leave - 1])
    back = at("trace scene QXMainScene", game)
    played = trace[game + 1:back]
    want = (["trace music " + music] + ["trace " + (s if s.startswith("unload ") else "effect " + s) for s in sounds] +
            ["trace music-stop", "trace effect music/zoo_good.mp3"] + ["trace effect music/zoo_star.mp3"] * stars +
            ["trace effect music/zoo_button.mp3"])
    check(played[:len(want)] == want, "the game's sounds differ:\n%s" % "\n".join(played))
    leaving = sorted(["trace music-stop", "trace unload " + music] + ["trace unload " + u for u in unloads])
    check(sorted(played[len(want):]) == leaving, "the game's leave steps differ:\n%s" % "\n".join(played[len(want):]))
    check(trace[back + 1:back + 2] == ["trace music music/zoo_bgm.mp3"], "the new map should start its music")


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--zoo", required=True, help="the game program")
    parser.add_argument("--assets", required=True, help="the asset pack")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--epoch", type=int, default=1800000000)
    parser.add_argument("--timeout", type=float, default=240, help="real seconds before the game is killed")
    parser.add_argument("--shots", help="a folder for screenshots, kept after the run")
    return parser.parse_args()


def main(run, description, success):
    """Runs `run(args)` and turns a Failure into exit status 1."""
    args = arguments(description)
    try:
        run(args)
    except Failure as f:
        print("FAIL: %s" % f, file=sys.stderr)
        return 1
    print(success)
    return 0
