#!/usr/bin/python3
"""Feed the animals, driven from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 2, tap its pop-up,
and in each of the three stages read the animals and the carrier from the
tree, plan a finger path along the roads of the map on screen, draw it and
let the carrier walk. Three stars, the reward background leads to a new map
and the store holds one sticker of the third pool. A second run that draws
nothing ends at 00:00 with no stars. The trace gives the scene switches and
sounds in order.
"""

import collections
import os
import shutil
import sys
import tempfile

from zoo_driver import Zoo, check, check_game_trace, check_one_sticker, enter_game, find, layer, \
    leave_reward, main, stars, sticker_stock

# The pop-up tag of feed the animals on the map.
FIND_FOOD = 102

# The roads of the three maps (x, y, width, height from the bottom left), by background number.
ROADS = {
    1: [(180, 98, 120, 670), (800, 98, 120, 670), (0, 428, 1024, 125), (0, 98, 1024, 125), (420, 0, 135, 98)],
    2: [(220, 508, 804, 115), (0, 253, 1024, 110), (100, 53, 410, 115), (100, 163, 120, 95), (390, 0, 120, 53),
        (220, 363, 115, 150), (615, 363, 110, 405), (690, 0, 115, 253)],
    3: [(0, 438, 60, 125), (60, 373, 120, 190), (180, 373, 240, 115), (0, 123, 420, 115), (420, 0, 120, 618),
        (550, 618, 120, 150), (540, 503, 484, 115), (540, 298, 484, 115), (835, 238, 135, 60),
        (835, 123, 189, 115)],
}
ANIMAL_SOUNDS = {201: "music/zoo_monkey.mp3", 202: "music/zoo_tiger.mp3", 203: "music/zoo_panda.mp3"}
RISE = 80          # the carrier walks this far above the finger
GRID = 20          # the finger's step
HAPPY_SECONDS = 2.0
DIGIT_TAGS = (1002, 1003, 1004, 1005)


def box(node):
    """A node's box (left, bottom, right, top) in the layer."""
    w, h = node["w"] * node["sx"], node["h"] * node["sy"]
    return (node["x"] - w / 2, node["y"] - h / 2, node["x"] + w / 2, node["y"] + h / 2)


def on_road(roads, p):
    return any(x <= p[0] <= x + w and y <= p[1] <= y + h for x, y, w, h in roads)


def plan(roads, carrier, animal):
    """Road points GRID apart from under the carrier to where it would stand on the animal."""
    cells = {(i, j) for i in range(1024 // GRID) for j in range(768 // GRID)
             if on_road(roads, (GRID / 2 + GRID * i, GRID / 2 + GRID * j))}
    point = lambda c: (GRID / 2 + GRID * c[0], GRID / 2 + GRID * c[1])
    cl, cb, cr, ct = box(carrier)
    starts = [c for c in cells if cl <= point(c)[0] <= cr and cb <= point(c)[1] <= ct]
    check(starts, "no road under the carrier at %r" % ((carrier["x"], carrier["y"]),))
    feet = (carrier["x"], cb)
    start = min(starts, key=lambda c: (point(c)[0] - feet[0]) ** 2 + (point(c)[1] - feet[1]) ** 2)
    came = {start: None}
    queue = collections.deque([start])
    while queue:
        c = queue.popleft()
        for n in ((c[0] + 1, c[1]), (c[0] - 1, c[1]), (c[0], c[1] + 1), (c[0], c[1] - 1)):
            if n in cells and n not in came:
                came[n] = c
                queue.append(n)
    ax, ay = animal["x"], animal["y"]
    end = min(came, key=lambda c: (point(c)[0] - ax) ** 2 + (point(c)[1] + RISE - ay) ** 2)
    check(abs(point(end)[0] - ax) < 100 and abs(point(end)[1] + RISE - ay) < 150,
          "no road leads next to the animal at %r" % ((ax, ay),))
    route = []
    while end is not None:
        route.append(point(end))
        end = came[end]
    return route[::-1]


def field(tree):
    """The map number, the animals still waiting {tag: node} and the carrier on screen."""
    nodes = layer(tree)["children"]
    backgrounds = [n for n in nodes if n["tag"] == 0 and (n["file"] or "").startswith("foodRes/fd_bg")]
    check(len(backgrounds) == 1, "one road map should be on screen, found %d" % len(backgrounds))
    number = int(backgrounds[0]["file"][len("foodRes/fd_bg"):-len(".png")])
    animals = {n["tag"]: n for n in nodes if n["tag"] in ANIMAL_SOUNDS and n["kind"] == "sprite"}
    carriers = [n for n in nodes if n["tag"] in (1, 2, 3) and n["kind"] == "sprite"]
    check(len(carriers) == 1, "one carrier should stand on the map, found %d" % len(carriers))
    return number, animals, carriers[0]


def clock(tree):
    digits = []
    for tag in DIGIT_TAGS:
        node = find(layer(tree), tag, "sprite")[0]
        digits.append(node["file"][len("foodRes/fd_num"):-len(".png")])
    return "%s%s:%s%s" % tuple(digits)


def feed_every_animal(zoo, shots):
    """Plays the three stages; the animals in the order they were fed."""
    fed = []
    for stage in (1, 2, 3):
        number, animals, _ = field(zoo.tree())
        check(len(animals) == stage, "stage %d should show %d animals, found %d" % (stage, stage, len(animals)))
        spots = {(a["x"], a["y"]) for a in animals.values()}
        check(len(spots) == stage, "two animals share a spot in stage %d" % stage)
        for _ in range(stage):
            tree = zoo.tree()
            now, animals, carrier = field(tree)
            check(now == number, "the map changed within stage %d" % stage)
            right = carrier["tag"] + 200
            check(right in animals, "carrier %d has no animal on the map" % carrier["tag"])
            route = plan(ROADS[number], carrier, animals[right])
            zoo.stroke(route)
            if shots:
                zoo.shot(os.path.join(shots, "e2e_stage%d_%d.png" % (stage, len(fed))))
            # Each step of the walk takes a frame or two; watch for the happy animal.
            happy = []
            for _ in range(40):
                zoo.wait(0.25)
                happy = find(layer(zoo.tree()), 10, "sprite")
                if happy:
                    break
            check(happy, "carrier %d did not feed animal %d in stage %d" % (carrier["tag"], right, stage))
            fed.append(right)
            zoo.wait(HAPPY_SECONDS)
    return fed


def play_to_three_stars(args, data):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        enter_game(zoo, FIND_FOOD, "QXFindFoodScene")
        check(clock(zoo.tree()) == "01:00", "the clock should start at 01:00")
        fed = feed_every_animal(zoo, args.shots)
        check(len(fed) == 6 and sorted(fed[3:]) == [201, 202, 203], "stage 3 should feed all three: %r" % fed)
        tree = zoo.tree()
        check(find(tree["root"], 500, "button"), "the reward should open after the third stage")
        shown = clock(tree)
        check(shown != "00:00", "the game should end before the clock runs out")
        zoo.wait(3.0)
        tree = zoo.tree()
        check(stars(tree) == [507, 508, 509], "three stars expected, got %r" % stars(tree))
        check(clock(tree) == shown, "the clock should keep its time once the game is over")
        leave_reward(zoo, after=0)
        zoo.finish_cleanly()
        check_one_sticker(data, 3)
        check_game_trace(zoo.trace, "QXFindFoodScene", "music/zoo_game2_bgm.mp3", [ANIMAL_SOUNDS[t] for t in fed],
                         list(ANIMAL_SOUNDS.values()))
    finally:
        zoo.kill()


def let_the_clock_run_out(args, data):
    zoo = Zoo(args, data)
    try:
        zoo.wait(0.1)
        enter_game(zoo, FIND_FOOD, "QXFindFoodScene")
        zoo.wait(59.5)
        tree = zoo.tree()
        check(clock(tree) == "00:01", "the clock should show 00:01, shows %s" % clock(tree))
        check(not find(tree["root"], 500, "button"), "the reward opened early")
        zoo.wait(1.0)
        tree = zoo.tree()
        check(clock(tree) == "00:00", "the clock should end at 00:00, shows %s" % clock(tree))
        check(find(tree["root"], 500, "button"), "the reward should open when the clock runs out")
        zoo.wait(3.0)
        check(stars(zoo.tree()) == [], "no stars expected")
        leave_reward(zoo, after=0)
        code = zoo.finish()
        check(code == 0, "the game exited with %d" % code)
        check(sticker_stock(data) == {}, "no stars award no sticker, store holds %r" % sticker_stock(data))
    finally:
        zoo.kill()


def run(args):
    folder = tempfile.mkdtemp(prefix="zoo-e2e-food-")
    try:
        play_to_three_stars(args, os.path.join(folder, "fed"))
        let_the_clock_run_out(args, os.path.join(folder, "idle"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "feed the animals: three stages fed, and a clock that runs out"))
