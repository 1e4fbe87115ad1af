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

from zoo_driver import Zoo, check, check_game_trace, check_one_sticker, enter_game, find, leave_reward, \
    main, stars

# The pop-up tag of find the goods on the map.
FIND_GOODS = 101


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
        zoo.finish_cleanly()

        check_one_sticker(os.path.join(data, "fresh"), 3)
        check_game_trace(zoo.trace, "QXFindGoodsScene", "music/zoo_game1_bgm.mp3", ["music/zoo_pass.mp3"] * items, [])
    finally:
        zoo.kill()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "find the goods: the whole road works"))
