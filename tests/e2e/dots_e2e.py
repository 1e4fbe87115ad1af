#!/usr/bin/python3
"""The whole road of connect the dots, driven from outside through the scripted runner.

From an empty data folder: wait for the map to offer game 5, bring its
pop-up on screen, tap it, trace each of the three animals from dot 1 to
dot 20 with one finger (one down, many moves, one up), watch the finished
drawing and the animal, reach the reward with three stars, press the reward
background and land on a new map. Then check the sticker stock and the
order of scenes and sounds in the trace.
"""

import os
import shutil
import sys
import tempfile

from zoo_driver import FRAME, Zoo, check, check_game_trace, check_one_sticker, enter_game, find, layer, \
    leave_reward, main, stars

# The pop-up tag of connect the dots on the map.
DOTS = 105

# Our own copy of the game's tables: the dots in joining order, where each
# animal plays, its frame count and its sound.
DOT_TABLE = (
    ((643.78, 601.64), (746.61, 616.61), (798.53, 494.81), (754.6, 392.98), (648.77, 372.02), (654.76, 275.18),
     (639.79, 197.31), (571.9, 167.35), (461.08, 160.36), (306.33, 181.33), (219.48, 229.25), (262.41, 252.21),
     (303.34, 268.19), (338.28, 290.15), (358.25, 340.07), (380.22, 407.96), (400.18, 455.88), (434.12, 521.77),
     (462.08, 568.69), (490.04, 579.67)),
    ((395.19, 547.73), (417.15, 588.66), (496.02, 658.54), (600.85, 652.56), (674.73, 571.69), (685.71, 527.76),
     (685.71, 457.87), (705.68, 368.02), (737.63, 292.15), (745.61, 206.29), (762.58, 152.38), (713.67, 143.39),
     (628.8, 131.41), (574.89, 141.39), (501.02, 145.39), (433.13, 134.41), (392.19, 145.39), (349.26, 146.39),
     (369.23, 199.3), (358.25, 286.16)),
    ((564.91, 358.04), (455.09, 320.1), (324.31, 389.99), (346.27, 512.78), (420.15, 575.68), (570.9, 583.67),
     (672.73, 639.57), (627.81, 548.73), (640.78, 474.85), (644.78, 348.06), (682.72, 251.22), (664.74, 240.23),
     (645.75, 281.16), (634.79, 188.32), (596.86, 155.37), (497.02, 159.36), (454.09, 181.33), (453.09, 276.17),
     (417.16, 239.23), (404.17, 255.21)),
)
ANIMALS = (("music/zoo_crocodile.mp3", (532, 405), 20), ("music/zoo_seal.mp3", (535, 550), 25),
           ("music/zoo_zebra.mp3", (519, 421), 22))
STEPS = 4  # moves from one dot to the next


def sprites(tree, tag):
    """The layer's pictures with this tag, in drawing order."""
    return [c for c in layer(tree)["children"] if c["tag"] == tag and c["kind"] == "sprite"]


def current_picture(zoo):
    """Which animal's dots are on screen now, read from the top dots picture."""
    tree = zoo.tree()
    check(tree["scene"] == "QXDigitalScene", "expected the dots game, got %s" % tree["scene"])
    dots = sprites(tree, 0)
    check(dots, "a dots picture should be on screen")
    top = dots[-1]
    check((top["x"], top["y"]) == (512, 384), "the dots picture should be centred, is at %r" % ((top["x"], top["y"]),))
    names = ["digitalRes/d_pic%d.png" % (p + 1) for p in range(3)]
    check(top["file"] in names, "unexpected dots picture %r" % top["file"])
    return names.index(top["file"])


def trace_picture(zoo, picture):
    """One finger from dot 1 through every dot to dot 20, a wiggle inside dot 20, lifted."""
    dots = DOT_TABLE[picture]
    zoo.down(dots[0])
    for (x0, y0), (x1, y1) in zip(dots, dots[1:]):
        for i in range(1, STEPS + 1):
            zoo.wait(FRAME)
            zoo.move((x0 + (x1 - x0) * i / STEPS, y0 + (y1 - y0) * i / STEPS))
    # Dot 20 is reached; one more move inside its square completes the picture.
    zoo.wait(FRAME)
    zoo.move((dots[-1][0] + 3, dots[-1][1] - 3))
    zoo.wait(FRAME)
    zoo.up((dots[-1][0] + 3, dots[-1][1] - 3))


def watch_celebration(zoo, picture, shots, last):
    n = picture + 1
    sound, (ax, ay), frames = ANIMALS[picture]
    zoo.wait(0.3)
    tree = zoo.tree()
    check(not sprites(tree, 0) or sprites(tree, 0)[-1]["file"] != "digitalRes/d_pic%d.png" % n,
          "the dots of picture %d should be gone" % n)
    done = sprites(tree, 1)
    check(len(done) == 1 and done[0]["file"] == "digitalRes/d_pic%d_f.png" % n,
          "the finished drawing of picture %d should show, got %r" % (n, done))
    if shots:
        zoo.shot(os.path.join(shots, "dots_finished_%d.png" % n))
    zoo.wait(1.0)
    tree = zoo.tree()
    check(not sprites(tree, 1), "the finished drawing should give way to the animal")
    animal = sprites(tree, 3)
    check(animal and (animal[-1]["x"], animal[-1]["y"]) == (ax, ay),
          "the animal of picture %d should play at %r, got %r" % (n, (ax, ay), animal))
    check(sprites(tree, 2) and sprites(tree, 2)[-1]["file"] == "digitalRes/d_bg%d.png" % n,
          "the animal's background should show")
    if shots:
        zoo.shot(os.path.join(shots, "dots_animal_%d.png" % n))
    zoo.wait(frames * 0.1 + 0.1)
    if not last:
        tree = zoo.tree()
        check(not find(tree["root"], 500, "button"), "the reward should wait for the third animal")


def run(args):
    data = tempfile.mkdtemp(prefix="zoo-e2e-dots-")
    shots = args.shots
    if shots:
        os.makedirs(shots, exist_ok=True)
    zoo = Zoo(args, os.path.join(data, "fresh"))
    try:
        zoo.wait(0.1)
        enter_game(zoo, DOTS, "QXDigitalScene")
        played = []
        for round_ in range(3):
            picture = current_picture(zoo)
            check(picture not in played, "picture %d came twice" % (picture + 1))
            if shots:
                zoo.shot(os.path.join(shots, "dots_fresh_%d.png" % (picture + 1)))
            trace_picture(zoo, picture)
            played.append(picture)
            watch_celebration(zoo, picture, shots, round_ == 2)

        tree = zoo.tree()
        check(find(tree["root"], 500, "button"), "the reward screen should open after the third animal")
        zoo.wait(3.0)
        check(stars(zoo.tree()) == [507, 508, 509], "three stars expected")
        leave_reward(zoo, after=0)
        zoo.finish_cleanly()

        check_one_sticker(os.path.join(data, "fresh"), 3)
        sounds = []
        for p in played:
            sounds += ["music/zoo_pass.mp3", ANIMALS[p][0], "unload " + ANIMALS[p][0]]
        check_game_trace(zoo.trace, "QXDigitalScene", "music/zoo_game5_bgm.mp3", sounds, [a[0] for a in ANIMALS])
    finally:
        zoo.kill()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(run, __doc__, "connect the dots: the whole road works"))
