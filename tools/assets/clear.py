"""Clear the droppings: the field, three animals that walk in, squat and
leave droppings, the droppings themselves and the pointing hand."""

import functools
import math
import random

from assets import draw
from assets import games_draw as g

# animal number n -> (kit creature, picture size, where its feet go, its width)
# The game lays a dropping at a fixed offset below and right of the
# picture's centre (see the drop spots), so each animal is drawn with its
# back end next to that point.
ANIMALS = (
    ("lion", (300, 290), (172, 284), 232),
    ("bear", (240, 290), (78, 284), 196),
    ("penguin", (240, 300), (98, 294), 200),
)
DROP_W, DROP_H = 100, 90
# The home button sits over drop spot 0, so every dropping is drawn below
# and right of its frame's centre, where the button leaves it in view; the
# animals and the hand move with it, so the dropping still comes from the
# animal's back end and the hand still points at it.
SHIFT = (50, 55)
DROP_FRAME = (170, 180)
HAND_FRAME = (200, 200)
BROWN = ((150, 95, 50, 255), (120, 75, 45, 255), (165, 110, 70, 255))


def _posed(n, pose, sx=1.0, sy=1.0, rot=0.0, dx=0.0, dy=0.0):
    name, size, foot, width = ANIMALS[n]
    img = draw.draw_animal(name, width * 2, pose)
    anchor = (img.width / 2, img.height * 0.95)
    return g.place(size, img, anchor, (foot[0] + dx, foot[1] + dy), 0.5 * sx, 0.5 * sy, rot)


def _framed(img, size, offset):
    """img laid at offset in a transparent picture of the given size."""
    out = g.Canvas(*size).image()
    out.alpha_composite(img, offset)
    return out


def _shifted(img):
    """An animal frame with room on the left and top, so its centre lies up
    and left of the animal by SHIFT."""
    return _framed(img, (img.width + 2 * SHIFT[0], img.height + 2 * SHIFT[1]), (2 * SHIFT[0], 2 * SHIFT[1]))


def walk_frame(n, i, total):
    t = (i - 1) / total
    swing = math.sin(2 * math.pi * t)
    hop = abs(math.sin(2 * math.pi * t))
    frame = _posed(n, draw.Pose(t=t), rot=6 * swing, dy=-8 * hop)
    c = g.Canvas(*ANIMALS[n][1])
    foot = ANIMALS[n][2]
    for k in range(3):                          # dust puffs behind (to the right, it walks left)
        age = (t + k / 3) % 1.0
        r = 5 + 7 * age
        c.circle(foot[0] + 60 + age * 40, foot[1] - 6 - age * 10, r, (235, 225, 205, int(200 * (1 - age))), None)
    dust = c.image()
    dust.alpha_composite(frame)
    return _shifted(dust)


def squat_frame(n, i, total):
    # 1-4 crouch, 5-13 push with eyes shut, 14 onwards relief
    if i <= 4:
        k = g.ease(i / 4)
        pose = draw.Pose(t=0.0)
        jitter = 0.0
    elif i <= 13:
        k = 1.0
        pose = draw.Pose(t=0.0, blink=True)
        jitter = 2.0 * (1 if i % 2 else -1)
    else:
        k = 1.0 - 0.6 * g.ease((i - 14) / 6)
        pose = draw.Pose(t=0.0, mouth=True)
        jitter = 0.0
    frame = _posed(n, pose, sx=1 + 0.08 * k, sy=1 - 0.14 * k, dx=jitter)
    c = g.Canvas(*ANIMALS[n][1])
    name, size, foot, width = ANIMALS[n]
    head_y = foot[1] - width * 0.75
    if 5 <= i <= 13:                            # effort marks
        for side in (-1, 1):
            x = foot[0] + side * width * 0.42
            c.line([(x, head_y - 10), (x + side * 10, head_y - 22)], g.INK, 3)
            c.line([(x + side * 4, head_y + 4), (x + side * 16, head_y - 2)], g.INK, 3)
        g.drop(c, foot[0] + width * 0.3, head_y + 10 + (i - 5) * 2, 5)
    elif i >= 14:
        for k2 in range(2):
            g.sparkle(c, foot[0] + (k2 * 2 - 1) * width * 0.45, head_y - 10 - (i - 14) * 2, 8 + 2 * k2)
    marks = c.image()
    frame.alpha_composite(marks)
    return _shifted(frame)


def _poo(c, cx, bottom, scale, col, face=True):
    tiers = ((0, 34, 13), (-14, 25, 11), (-26, 15, 9))
    for dy, rx, ry in tiers:
        c.ellipse(cx, bottom - ry * scale + dy * scale, rx * scale, ry * scale, col, g.INK, 3.5)
    c.poly([(cx - 6 * scale, bottom - 38 * scale), (cx + 2 * scale, bottom - 50 * scale),
            (cx + 7 * scale, bottom - 36 * scale)], col, g.INK, 3.5)
    c.ellipse(cx - 12 * scale, bottom - 15 * scale, 7 * scale, 3.5 * scale, g.lighter(col, 0.4), None)
    if face and scale > 0.8:
        g.eye(c, cx - 9 * scale, bottom - 12 * scale, 3.2 * scale, white=False)
        g.eye(c, cx + 9 * scale, bottom - 12 * scale, 3.2 * scale, white=False)


def drop_frame(n, i, total):
    w, h = DROP_FRAME
    return _framed(_drop(n, i), DROP_FRAME, (w // 2 - DROP_W // 2 + SHIFT[0], h // 2 - DROP_H // 2 + SHIFT[1]))


def _drop(n, i):
    c = g.Canvas(DROP_W, DROP_H)
    col = BROWN[n]
    cx, ground = DROP_W / 2, DROP_H - 12
    c.ellipse(cx, ground + 2, 34, 6, (0, 0, 0, 50), None)
    if i == 1:
        c.ellipse(cx + 6, 18, 9, 12, col, g.INK, 3)
    elif i == 2:
        c.ellipse(cx + 3, 44, 12, 15, col, g.INK, 3)
    elif i == 3:                                    # lands with a squash
        c.ellipse(cx, ground - 10, 30, 10, col, g.INK, 3.5)
    elif i == 4:
        _poo(c, cx, ground, 0.85, col, False)
    else:
        _poo(c, cx, ground, 1.0, col)
    if i >= 6:                                      # wavy smell lines
        for k, x in enumerate((cx - 26, cx + 28)):
            off = (i - 6) * 3
            pts = [(x + 4 * math.sin((y + off) / 5), y) for y in range(8, 34 - k * 6)]
            c.line(pts, (120, 190, 80, 255), 3)
    return c.image()


def hand_frame(i, total):
    # The game sets the hand half a dropping frame below the dropping's
    # centre; the fingertip goes to the foot of the dropping as it is drawn,
    # 80 points below that centre.
    w, h = HAND_FRAME
    tip_x, tip_y = 40, 18
    tip_above_hand = DROP_FRAME[1] // 2 - 80
    return _framed(_hand(i), HAND_FRAME, (w // 2 + SHIFT[0] - tip_x, h // 2 - tip_above_hand - tip_y))


def _hand(i):
    w, h = 80, 100
    c = g.Canvas(w, h)
    up = 0 if i == 1 else -10
    skin = (255, 255, 255, 255)
    cx = w / 2
    top = 8 + 10 + up
    c.rrect(cx - 8, top, cx + 8, top + 44, 8, skin, g.INK, 4)          # pointing finger
    c.rrect(cx - 24, top + 30, cx + 22, top + 76, 16, skin, g.INK, 4)  # fist
    for k in range(3):
        y = top + 40 + k * 10
        c.line([(cx + 6, y), (cx + 20, y)], g.INK, 3)
    c.ellipse(cx - 24, top + 52, 9, 13, skin, g.INK, 4, rot=-20)      # thumb
    c.rrect(cx - 18, top + 74, cx + 16, top + 84, 4, (90, 170, 240, 255), g.INK, 3)   # cuff
    return c.image()


def animal(n, kind, out):
    count, fn = {"p": (9, walk_frame), "l": (25, squat_frame), "bb": (7, drop_frame)}[kind]
    prefix = "clearRes/c_dw%d/c_dw%d_%s/c_dw%d_%s" % (n + 1, n + 1, kind, n + 1, kind)
    g.save_frames(out, prefix, count, functools.partial(fn, n))


def hand(out):
    g.save_frames(out, "shouzhi", 2, hand_frame)


def background(out):
    rng = random.Random(44)
    c = g.Canvas(1024, 768, (150, 215, 110, 255))
    c.poly([(0, 0), (1024, 0), (1024, 90), (0, 90)], (150, 210, 250, 255), None)   # sky strip
    g.cloud(c, 280, 34, 26)
    g.cloud(c, 760, 40, 22)
    for x in range(-20, 1044, 64):                                            # fence
        c.rrect(x - 10, 50, x + 10, 128, 6, (235, 190, 120, 255), g.INK, 3)
    for y in (72, 106):
        c.rrect(-10, y - 7, 1034, y + 7, 4, (220, 170, 100, 255), g.INK, 3)
    for x in range(-20, 1044, 64):
        c.poly([(x - 10, 52), (x, 40), (x + 10, 52)], (235, 190, 120, 255), g.INK, 3)
    for _ in range(90):                                                        # soft grass patches
        x, y = rng.uniform(0, 1024), rng.uniform(140, 768)
        c.ellipse(x, y, rng.uniform(30, 70), rng.uniform(10, 20), (140, 205, 100, 255), None)
    g.grass_tufts(c, rng, (0, 140, 1024, 768), 180, (100, 170, 70, 255))
    for x, y in ((40, 740), (990, 735), (985, 200), (30, 260)):
        g.flower(c, x, y, 8, (255, 130, 160, 255))
    g.save(c.image(), out, "clearRes/c_bg.png")


def tasks():
    t = [("clear field", background), ("clear hand", hand)]
    for n in range(3):
        for kind in ("p", "l", "bb"):
            t.append(("clear %s %s" % (ANIMALS[n][0], kind), functools.partial(animal, n, kind)))
    return t
