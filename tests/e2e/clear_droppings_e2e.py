#!/usr/bin/python3
"""Clear the droppings, played from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 3, tap its pop-up,
watch each animal leave its droppings, clear the first three stages in the
order they were left (the first one guided by the hand), then tap a wrong
dropping in the fourth. The reward shows two stars, its background leads to
a new map, and the store holds "clearShit" = 1 and one sticker of the
two-star pool. A second run on the same data folder shows no hand.
"""

import os
import shutil
import sys
import tempfile

from zoo_driver import Failure, Zoo, check, enter_game, find, layer, leave_reward, main, pool_of, \
    read_store, stars, sticker_stock

# The pop-up tag of clear the droppings on the map.
CLEAR_DROPPINGS = 103

ANIMAL, HAND = 1, 40
FIRST_DROPPING, LAST_DROPPING = 10, 29
# Where the pack draws a dropping within its frame, clear of the home button.
POO = (50, -65)
MUSIC = "music/zoo_game3_bgm.mp3"


def droppings(tree):
    """The droppings on the field, oldest first."""
    found = [c for c in layer(tree)["children"] if FIRST_DROPPING <= c["tag"] <= LAST_DROPPING]
    return sorted(found, key=lambda d: d["tag"])


def has(tree, tag):
    return any(c["tag"] == tag for c in layer(tree)["children"])


def poo(dropping):
    return (dropping["x"] + POO[0], dropping["y"] + POO[1])


def wait_for_stage(zoo, count, guided, shots=None):
    """Polls until the stage's animal has left `count` droppings and touches
    are open: after the hand in a guided stage, once the animal is gone
    otherwise. Returns the droppings and whether a hand was seen."""
    seen_hand = squat_shot = False
    for _ in range(int(120 / 0.1)):
        zoo.wait(0.1)
        tree = zoo.tree()
        check(tree["scene"] == "QXClearShitScene", "the game should still run, got %s" % tree["scene"])
        left = droppings(tree)
        if shots and not left and has(tree, 2) and not squat_shot:
            zoo.shot(os.path.join(shots, "clear_squat.png"))
            squat_shot = True
        if has(tree, HAND):
            if shots and not seen_hand:
                zoo.shot(os.path.join(shots, "clear_hand.png"))
            seen_hand = True
        if len(left) == count and guided and seen_hand and not has(tree, HAND):
            return left, seen_hand
        if len(left) == count and not guided and not has(tree, ANIMAL):
            return left, seen_hand
    raise Failure("the stage of %d droppings never opened for touches" % count)


def tap_in_order(zoo, stage, data, guided):
    for i, d in enumerate(stage):
        zoo.tap(poo(d))
        tree = zoo.tree()
        check(not any(x["tag"] == d["tag"] and x["x"] == d["x"] and x["y"] == d["y"] for x in droppings(tree)),
              "the oldest dropping should go when tapped")
        if guided and i == 0:
            check(read_store(data).get("clearShit", "0") == "0", "the first right tap must not end the guided start")
            check(has(tree, HAND), "the hand should move to the next dropping")
        if guided and i == 1:
            check(read_store(data).get("clearShit") == "1", "the second right tap writes clearShit = 1")
        zoo.wait(0.3)


def check_trace(trace):
    check("trace music %s" % MUSIC in trace, "the game should play its music")
    start = trace.index("trace scene QXClearShitScene")
    back = trace.index("trace scene QXMainScene", start)
    unloads = [line for line in trace[start:back] if line.startswith("trace unload")]
    check(unloads == ["trace unload %s" % MUSIC], "leaving should unload the music alone: %r" % unloads)


def first_run(args, data):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        enter_game(zoo, CLEAR_DROPPINGS, "QXClearShitScene")
        if args.shots:
            zoo.wait(0.3)
            zoo.shot(os.path.join(args.shots, "clear_walk.png"))
        check(not read_store(data).get("clearShit"), "a first run has no clearShit yet")
        for count in (3, 4, 5):
            guided = count == 3
            stage, seen_hand = wait_for_stage(zoo, count, guided, args.shots if guided else None)
            spots = {(d["x"], d["y"]) for d in stage}
            check(len(spots) == count, "the droppings of a stage lie on distinct spots: %r" % stage)
            check(seen_hand == guided, "the hand shows in the guided stage only (stage of %d)" % count)
            if args.shots and count == 5:
                zoo.shot(os.path.join(args.shots, "clear_droppings.png"))
            tap_in_order(zoo, stage, data, guided)

        # The fourth stage: a tap on its newest dropping is wrong.
        stage, _ = wait_for_stage(zoo, 6, False)
        zoo.tap(poo(stage[-1]))
        zoo.wait(0.1)
        tree = zoo.tree()
        check(find(tree["root"], 500, "button"), "a wrong tap should open the reward screen")
        zoo.wait(2.2)
        tree = zoo.tree()
        check(stars(tree) == [507, 508], "the stage of six droppings gives two stars, saw %r" % stars(tree))
        if args.shots:
            zoo.shot(os.path.join(args.shots, "clear_reward.png"))
        leave_reward(zoo, after=0.5)
        zoo.finish_cleanly()
        check_trace(zoo.trace)
    finally:
        zoo.kill()

    check(read_store(data).get("clearShit") == "1", "the store should remember the guided start")
    held = sticker_stock(data)
    check(len(held) == 1, "exactly one sticker should be in stock, store holds %r" % held)
    (sticker, count), = held.items()
    check(count == 1 and sticker in pool_of(2), "two stars award one of stickers 4..11, got %r" % held)


def second_run(args, data):
    args.epoch += 3600
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        enter_game(zoo, CLEAR_DROPPINGS, "QXClearShitScene")
        stage, seen_hand = wait_for_stage(zoo, 3, False)
        check(not seen_hand, "a later run shows no hand")
        zoo.tap(poo(stage[0]))
        check(len(droppings(zoo.tree())) == 2, "touches open as soon as the animal has left")
        code = zoo.finish()
        check(code == 0, "the second run exited with %d:\n%s" % (code, zoo.errors()))
    finally:
        zoo.kill()


def run(args):
    root = tempfile.mkdtemp(prefix="zoo-e2e-clear-")
    data = os.path.join(root, "fresh")
    try:
        first_run(args, data)
        second_run(args, data)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "clear the droppings: the whole road works"))
