#!/usr/bin/python3
"""The whole road of find the goods, driven from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 1, drag the map
to the pop-up if need be, tap it, find every item, watch three stars, press
the reward background and land on a new map. Then check the sticker stock
in the store and the order of scene switches and sounds in the trace.
"""

import os
import shutil
import sys
import tempfile

from zoo_driver import FIND_GOODS, Failure, Zoo, check, enter_game, find, leave_reward, main, pool_of, stars, \
    sticker_stock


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
    held = sticker_stock(data)
    check(len(held) == 1, "exactly one sticker should be in stock, store holds %r" % held)
    (sticker, count), = held.items()
    check(count == 1 and sticker in pool_of(3), "three stars award one of stickers 12..19, got %r" % held)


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
        enter_game(zoo, FIND_GOODS, "QXFindGoodsScene")
        zoo.wait(0.6)  # the slide-in
        items = find_every_item(zoo)

        zoo.wait(1.1)
        tree = zoo.tree()
        check(find(tree["root"], 500, "button"), "the reward screen should open a second after the last find")
        zoo.wait(3.0)
        check(stars(zoo.tree()) == [507, 508, 509], "three stars expected")
        leave_reward(zoo, after=0)
        code = zoo.finish()
        errors = zoo.errors()
        check(code == 0, "the game exited with %d:\n%s" % (code, errors))
        check("not found :" not in errors, "pictures or sounds were missing:\n%s" % errors)

        check_store(os.path.join(data, "fresh"))
        check_trace(zoo.trace, items)
    finally:
        zoo.kill()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "find the goods: the whole road works"))
