#!/usr/bin/python3
"""The whole road of bath and counting, driven from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 4, drag the map to
the pop-up if need be, tap it. For each animal read the sum from the board's
digit and sign pictures, press one wrong answer and then the right one, drag
the shower sideways while the water runs and wait for the happy animal. After
the third animal the reward opens; its background leads to a new map, and the
store holds one more sticker of the level's pool.
"""

import os
import re
import shutil
import sys
import tempfile

from zoo_driver import FRAME, Failure, Zoo, check, enter_game, layer, leave_reward, main, pool_of, \
    sticker_stock, stars

# The pop-up tag of the bath on the map.
BATH = 104

SHOWER, WATER, HOME = 7, 10, 200
FIRST, SIGN, SECOND, PLACEHOLDER, ANSWER = 1, 2, 3, 5, 11
CALLS = ("music/zoo_elephant.mp3", "music/zoo_hippo.mp3", "music/zoo_horse.mp3")


def pictures(node, tag):
    """The layer's pictures with this tag, left to right."""
    return sorted((c for c in node["children"] if c["tag"] == tag and c["kind"] == "sprite"), key=lambda c: c["x"])


def number(node, tag, series="bathRes/b_num"):
    """The value that the digit pictures with this tag spell."""
    digits = pictures(node, tag)
    check(digits, "no digit pictures with tag %d" % tag)
    value = 0
    for d in digits:
        m = re.fullmatch(re.escape(series) + r"(\d)\.png", d["file"] or "")
        check(m, "tag %d shows %r, not a digit" % (tag, d["file"]))
        value = value * 10 + int(m.group(1))
    return value


def read_sum(tree):
    """(A, sign, B) as the board shows them."""
    board = layer(tree)
    signs = pictures(board, SIGN)
    check(len(signs) == 1, "the board should show one sign")
    sign = {"bathRes/b_num10.png": "+", "bathRes/b_num11.png": "-"}.get(signs[0]["file"])
    check(sign, "unknown sign picture %r" % signs[0]["file"])
    check(len(pictures(board, PLACEHOLDER)) == 1, "the answer's place should still be open")
    return number(board, FIRST), sign, number(board, SECOND)


def choices(tree):
    """{value: (screen centre, enabled)} of the four answer buttons."""
    out = {}
    for menu in (c for c in layer(tree)["children"] if c["kind"] == "menu" and 100 <= c["tag"] < 200):
        for b in (c for c in menu["children"] if c["kind"] == "button" and c["tag"] == menu["tag"]):
            out[menu["tag"] - 100] = ((menu["x"] + b["x"], menu["y"] + b["y"]), b["enabled"])
    check(len(out) == 4, "expected four answer buttons, found %r" % sorted(out))
    return out


def node(tree, tag, kind):
    found = [c for c in layer(tree)["children"] if c["tag"] == tag and c["kind"] == kind]
    return found[0] if found else None


def bathe_one(zoo, turn):
    tree = zoo.tree()
    check(tree["scene"] == "QXBathScene", "expected the bath, got %s" % tree["scene"])
    a, sign, b = read_sum(tree)
    x = a + b if sign == "+" else a - b
    buttons = choices(tree)
    check(x in buttons, "turn %d: %d %s %d = %d is not among the choices %r" % (turn, a, sign, b, x, sorted(buttons)))
    check(all(enabled for _, enabled in buttons.values()), "turn %d: every answer button should be ready" % turn)

    wrong = min(v for v in buttons if v != x)
    zoo.tap(buttons[wrong][0])
    tree = zoo.tree()
    check(not any(enabled for _, enabled in choices(tree).values()), "a wrong answer should lock the buttons")
    zoo.wait(2.1)
    check(all(enabled for _, enabled in choices(zoo.tree()).values()), "the buttons should come back")

    zoo.tap(buttons[x][0])
    zoo.wait(0.2)
    tree = zoo.tree()
    check(number(layer(tree), ANSWER) == x, "the answer %d should be written into the sum" % x)
    shower, water = node(tree, SHOWER, "sprite"), node(tree, WATER, "particles")
    check(shower and water, "the water should run from the shower")
    start = (shower["x"], shower["y"])
    # Sideways in small steps, so the finger stays on the shower.
    to = start[0] + (90 if turn % 2 == 0 else -90)
    zoo.stroke([(start[0] + (to - start[0]) * i / 6, start[1]) for i in range(7)])
    tree = zoo.tree()
    shower, water = node(tree, SHOWER, "sprite"), node(tree, WATER, "particles")
    check(abs(shower["x"] - to) < 0.01 and shower["y"] == start[1], "the shower should follow the drag: %r" % shower)
    check(water and abs(water["x"] - to) < 0.01, "the water should move with the shower")

    zoo.wait(3.0)
    check(node(zoo.tree(), WATER, "particles") is None, "the water should stop after three seconds")
    zoo.wait(2.5 + 2 * FRAME)
    return x


def check_trace(trace):
    game = trace.index("trace scene QXBathScene")
    back = trace.index("trace scene QXMainScene", game)
    played = trace[game + 1:back]
    check(played[0] == "trace music music/zoo_game4_bgm.mp3", "the bath should start its music: %r" % played[:1])
    effects = [line.split()[2] for line in played if line.startswith("trace effect")]
    animal_calls = [e for e in effects if e in CALLS]
    check(sorted(animal_calls) == sorted(CALLS), "each animal should call once: %r" % effects)
    game_effects = [e for e in effects if e not in CALLS]
    want = ["music/zoo_wrong.mp3", "music/zoo_bath.mp3"] * 3 + ["music/zoo_good.mp3"] + \
        ["music/zoo_star.mp3"] * 3 + ["music/zoo_button.mp3"]
    check(game_effects == want, "the game's sounds differ:\n%s" % "\n".join(played))
    unloads = sorted(line for line in played if line.startswith("trace unload"))
    leave = ["trace unload music/%s.mp3" % s for s in
             ("zoo_game4_bgm", "zoo_bath", "zoo_wrong", "zoo_elephant", "zoo_hippo", "zoo_horse")]
    # The bath sound is also unloaded after each shower, which is what stops it.
    check(unloads == sorted(leave + ["trace unload music/zoo_bath.mp3"] * 3),
          "the game's unloads differ:\n%s" % "\n".join(unloads))


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-e2e-bath-")
    fresh = os.path.join(data, "fresh")
    zoo = Zoo(args, fresh)
    try:
        zoo.wait(0.1)
        enter_game(zoo, BATH, "QXBathScene")
        if args.shots:
            zoo.shot(os.path.join(args.shots, "bath_e2e_sum.png"))
        for turn in range(3):
            bathe_one(zoo, turn)

        tree = zoo.tree()
        check(tree["scene"] == "QXBathScene", "the reward opens over the bath")
        zoo.wait(3.0)
        level = len(stars(zoo.tree()))
        # Three quick baths take well under a minute.
        check(level == 3, "three stars expected, got %d" % level)
        leave_reward(zoo, after=0)
        zoo.finish_cleanly()

        held = sticker_stock(fresh)
        check(len(held) == 1, "exactly one sticker should be in stock, store holds %r" % held)
        (sticker, count), = held.items()
        check(count == 1 and sticker in pool_of(level), "three stars award one of stickers 12..19, got %r" % held)
        check_trace(zoo.trace)
    finally:
        zoo.kill()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "bath and counting: the whole road works"))
