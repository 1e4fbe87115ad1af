"""Feed the animals: the three road maps, the top bar (clock, progress,
stars), the monkey, tiger and panda, and the three food carriers."""

import functools
import math
import random

from assets import draw
from assets import games_draw as g

H = 768
ROAD = (238, 206, 146, 255)
ROAD_SPECK = (228, 196, 138, 255)   # close enough to ROAD to still read as road
CURB = (186, 140, 92, 255)
GRASS = (126, 200, 92, 255)
GRASS_DARK = (104, 178, 76, 255)

# Road rectangles of the three maps (x, y, width, height), bottom-left origin.
ROADS = {
    1: [(180, 98, 120, 670), (800, 98, 120, 670), (0, 428, 1024, 125), (0, 98, 1024, 125), (420, 0, 135, 98)],
    2: [(220, 508, 804, 115), (0, 253, 1024, 110), (100, 53, 410, 115), (100, 163, 120, 95), (390, 0, 120, 53),
        (220, 363, 115, 150), (615, 363, 110, 405), (690, 0, 115, 253)],
    3: [(0, 438, 60, 125), (60, 373, 120, 190), (180, 373, 240, 115), (0, 123, 420, 115), (420, 0, 120, 618),
        (550, 618, 120, 150), (540, 503, 484, 115), (540, 298, 484, 115), (835, 238, 135, 60),
        (835, 123, 189, 115)],
}

ANIMALS = ("monkey", "tiger", "panda")      # animal number n -> picture number n + 1
ANIMAL_W, ANIMAL_H = 150, 170
CARRIER_W, CARRIER_H = 130, 200             # centre rides 80 above the path; feet sit on it


def _image_box(r, grow=0):
    x, y, w, h = r
    return (x - grow, H - y - h - grow, x + w + grow, H - y + grow)


def _near_road(rects, x, y, margin):
    for r in rects:
        x0, y0, x1, y1 = _image_box(r, margin)
        if x0 <= x <= x1 and y0 <= y <= y1:
            return True
    return False


def road_map(number, out):
    rects = ROADS[number]
    rng = random.Random(4200 + number)
    c = g.Canvas(1024, 768, GRASS)
    # mown stripes in the grass
    for k in range(0, 1024 + 768, 96):
        c.poly([(k, 0), (k + 48, 0), (k + 48 - 768, 768), (k - 768, 768)], GRASS_DARK, None)
    for r in rects:
        x0, y0, x1, y1 = _image_box(r, 7)
        c.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], CURB, None)
    for r in rects:
        x0, y0, x1, y1 = _image_box(r)
        c.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], ROAD, None)
    for r in rects:
        x0, y0, x1, y1 = _image_box(r)
        for _ in range(int((x1 - x0) * (y1 - y0) / 2500)):
            x, y = rng.uniform(x0 + 8, x1 - 8), rng.uniform(y0 + 8, y1 - 8)
            c.ellipse(x, y, rng.uniform(3, 7), rng.uniform(2, 4), ROAD_SPECK, None)

    def avoid(x, y, m):
        return _near_road(rects, x, y, m + 14)

    g.grass_tufts(c, rng, (0, 0, 1024, 768), 260, (80, 150, 60, 255), avoid)
    placed = []
    for _ in range(400):
        kind = rng.random()
        r = rng.uniform(26, 46) if kind < 0.35 else rng.uniform(12, 20)
        x, y = rng.uniform(10, 1014), rng.uniform(110, 760)
        if avoid(x, y, r * 1.6) or any(math.hypot(x - px, y - py) < r + pr + 10 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
        if kind < 0.15:
            g.tree(c, x, y - r * 0.4, r)
        elif kind < 0.35:
            g.bush(c, x, y, r * 0.7)
        else:
            g.flower(c, x, y, r * 0.45, rng.choice([(255, 120, 150, 255), (255, 255, 255, 255),
                                                     (170, 140, 255, 255), (255, 170, 60, 255)]))
    g.save(c.image(), out, "foodRes/fd_bg%d.png" % number)


# The top bar.

CLOCK_W, CLOCK_H = 220, 96


def clock_frame(out):
    c = g.Canvas(CLOCK_W, CLOCK_H)
    red = (235, 80, 70, 255)
    for x in (40, 180):                       # little feet
        c.rrect(x - 14, 70, x + 14, 92, 8, (200, 60, 55, 255), g.INK, 4)
    c.rrect(6, 8, CLOCK_W - 6, 80, 24, red, g.INK, 5)
    for x in (24, 196):                       # bells on the top corners
        c.ellipse(x, 13, 20, 11, (255, 205, 60, 255), g.INK, 4)
    c.rrect(26, 14, CLOCK_W - 26, 66, 12, (255, 248, 225, 255), g.INK, 4)
    g.save(c.image(), out, "foodRes/fd_dt.png")
    # the colon sits two points below the digits' centre
    c = g.Canvas(14, 36)
    for y in (11, 25):
        c.circle(7, y, 4.5, (60, 50, 90, 255), None)
    g.save(c.image(), out, "foodRes/fd_mh.png")
    g.digit_series(out, "foodRes/fd_num", [(d, str(d)) for d in range(10)], 30, 44, 42,
                   (60, 50, 90, 255), stroke_w=0)


TRACK_W, TRACK_H = 250, 34


def progress(out):
    c = g.Canvas(TRACK_W, TRACK_H)
    c.rrect(3, 3, TRACK_W - 3, TRACK_H - 3, 14, (120, 85, 60, 255), g.INK, 4)
    c.rrect(9, 9, TRACK_W - 9, TRACK_H - 9, 8, (90, 62, 45, 255), None)
    g.save(c.image(), out, "foodRes/sliderTrack.png")
    c = g.Canvas(TRACK_W, TRACK_H)
    c.rrect(3, 3, TRACK_W - 3, TRACK_H - 3, 14, (120, 215, 70, 255), g.INK, 4)
    c.rrect(12, 8, TRACK_W - 12, 14, 3, (200, 250, 160, 255), None)
    g.save(c.image(), out, "foodRes/sliderProgress.png")
    for name, fill, shine in (("pro_start1", (185, 185, 195, 255), False), ("pro_start2", (255, 210, 40, 255), True)):
        c = g.Canvas(52, 52)
        c.poly(g.star_pts(26, 28, 24, 11), fill, g.INK, 4)
        if shine:
            c.poly(g.star_pts(22, 24, 8, 4), (255, 250, 200, 255), None)
        g.save(c.image(), out, "foodRes/%s.png" % name)


# The animals.

def _animal_frame(kind, img, i, n):
    """One frame of the idle (kind 'dj') or happy ('happ') loop."""
    size = (ANIMAL_W, ANIMAL_H)
    foot = (img.width / 2, img.height * 0.95)
    if kind == "dj":
        t = (i - 1) / n
        breath = math.sin(2 * math.pi * t)
        frame = g.place(size, img, foot, (ANIMAL_W / 2, ANIMAL_H - 6), 0.5 * (1 + 0.02 * breath),
                        0.5 * (1 - 0.03 * breath), 3 * math.sin(2 * math.pi * t))
        return frame
    t = (i - 1) / (n - 1)
    hop = abs(math.sin(2 * math.pi * t))           # two hops, landing on the last frame
    squash = 1 - 0.12 * max(0.0, 1 - hop * 4) if 0 < t < 1 else 1.0
    body = g.place(size, img, foot, (ANIMAL_W / 2, ANIMAL_H - 6 - 30 * hop), 0.5 / squash ** 0.5,
                   0.5 * squash, 6 * math.sin(4 * math.pi * t))
    c = g.Canvas(ANIMAL_W, ANIMAL_H)
    c.ellipse(ANIMAL_W / 2, ANIMAL_H - 10, 40 - 12 * hop, 5, (0, 0, 0, 60), None)   # shadow stays on the ground
    frame = c.image()
    frame.alpha_composite(body)
    c = g.Canvas(ANIMAL_W, ANIMAL_H)
    for k in range(3):
        age = (t * 1.5 + k / 3) % 1.0
        g.heart(c, 22 + k * 52, 66 - age * 48, 9 + 3 * (1 - age))
    top = c.image()
    frame.alpha_composite(top)
    return frame


def animal(n, kind, out):
    name = ANIMALS[n]
    count = 15 if kind == "dj" else 20
    big = ANIMAL_W * 2

    def frame(i, total):
        if kind == "dj":
            t = (i - 1) / total
            pose = draw.Pose(t=t, blink=(i == 8))
        else:
            pose = draw.Pose(t=(i - 1) / total, cheer=1.0, mouth=True)
        img = draw.draw_animal(name, big, pose, shadow=(kind == "dj"))
        return _animal_frame(kind, img, i, total)

    prefix = "foodRes/f_dw%d/f_dw%d_%s/f_dw%d_%s" % (n + 1, n + 1, kind, n + 1, kind)
    g.save_frames(out, prefix, count, frame)


# The food carriers: a little zoo keeper holding the animal's food up high.

def _bananas(c, x, y, k=1.2):
    one = draw.draw_animal("banana", int(56 * k), shadow=False)
    for a, dx in ((28, -14), (-28, 14), (0, 0)):
        turned = one.rotate(a - 40, resample=g.Image.BICUBIC, expand=True)
        c.paste(turned, x + dx * k, y - 22 * k)


def _meat(c, x, y, k=1.2):
    a, b = (x + 12 * k, y - 22 * k), (x + 30 * k, y - 42 * k)
    c.line([a, b], g.INK, 14 * k)
    c.line([a, b], (250, 245, 230, 255), 8 * k)
    for dx, dy in ((27, -47), (35, -39)):
        c.circle(x + dx * k, y + dy * k, 6.5 * k, (250, 245, 230, 255), g.INK, 3)
    c.line([a, b], (250, 245, 230, 255), 8 * k, caps=False)
    c.ellipse(x - 4 * k, y - 16 * k, 26 * k, 18 * k, (220, 80, 70, 255), g.INK, 4, rot=-35)
    c.ellipse(x - 10 * k, y - 20 * k, 10 * k, 6 * k, (245, 140, 120, 255), None, 0, rot=-35)


def _bamboo(c, x, y, k=1.2):
    for dx, h in ((-14, 40), (0, 48), (14, 36)):
        x0 = x + dx * k
        c.rrect(x0 - 5 * k, y - h * k, x0 + 5 * k, y + 4, 4, (120, 190, 70, 255), g.INK, 3)
        for yy in range(int(y - h * k + 14 * k), int(y), int(16 * k)):
            c.line([(x0 - 5 * k, yy), (x0 + 5 * k, yy)], g.INK, 2)
    for dx, a in ((-14, -40), (14, 40), (0, -10)):
        x0, y0 = x + dx * k, y - 38 * k
        leaf = g.rotate(g.ellipse_pts(x0, y0, 5 * k, 13 * k), x0, y0 + 10 * k, a)
        c.poly(leaf, (90, 175, 60, 255), g.INK, 2.5)


FOODS = (_bananas, _meat, _bamboo)
SHIRTS = ((120, 170, 70, 255), (240, 150, 50, 255), (90, 150, 230, 255))


def carrier_frame(n, i, total):
    t = (i - 1) / total
    step = math.sin(2 * math.pi * t)
    bob = -abs(math.cos(2 * math.pi * t)) * 4
    c = g.Canvas(CARRIER_W, CARRIER_H)
    cx = CARRIER_W / 2
    c.ellipse(cx, 184, 34, 7, (0, 0, 0, 60), None)
    skin, pants, shoe = (250, 210, 170, 255), (70, 90, 150, 255), (90, 60, 40, 255)
    for side in (-1, 1):                               # legs swing in turn
        lift = max(0.0, side * step) * 12
        x = cx + side * 12
        c.line([(x, 150 + bob), (x, 176 - lift)], g.INK, 15)
        c.line([(x, 150 + bob), (x, 176 - lift)], pants, 9)
        c.ellipse(x + side * 3, 178 - lift, 11, 6, shoe, g.INK, 3)
    c.rrect(cx - 25, 116 + bob, cx + 25, 158 + bob, 14, SHIRTS[n], g.INK, 4)
    c.rrect(cx - 8, 126 + bob, cx + 8, 137 + bob, 3, (255, 255, 255, 255), g.INK, 2)   # badge
    sway = 3 * step
    tray_y = 68 + bob + sway * 0.3
    for side in (-1, 1):                               # both arms up to the tray
        arm = [(cx + side * 21, 124 + bob), (cx + side * 36, 98 + bob), (cx + side * 32, tray_y + 6)]
        c.line(arm, g.INK, 14)
        c.line(arm, SHIRTS[n], 8)
        c.circle(cx + side * 32, tray_y + 6, 6, skin, g.INK, 2.5)
    hy = 98 + bob
    c.circle(cx, hy, 22, skin, g.INK, 4)
    c.poly([(cx - 25, hy - 6), (cx - 20, hy - 22), (cx, hy - 27), (cx + 20, hy - 22), (cx + 25, hy - 6)],
           (255, 230, 120, 255), g.INK, 3.5)             # keeper's hat
    c.rrect(cx - 30, hy - 10, cx + 30, hy - 4, 3, (255, 230, 120, 255), g.INK, 3)
    g.eye(c, cx - 8, hy + 4, 4, white=False)
    g.eye(c, cx + 8, hy + 4, 4, white=False)
    g.smile(c, cx, hy + 12, 11, 0.6 + 0.4 * abs(step), 2.5)
    g.cheeks(c, cx - 14, cx + 14, hy + 10, 4)
    c.rrect(cx - 42, tray_y, cx + 42, tray_y + 9, 4, (220, 220, 230, 255), g.INK, 3)
    FOODS[n](c, cx + sway, tray_y)
    return c.image()


def carrier(n, out):
    g.save_frames(out, "foodRes/hl_dh%d/hl_dh%d_" % (n + 1, n + 1), 9,
                  functools.partial(carrier_frame, n))


def tasks():
    t = [("food map %d" % k, functools.partial(road_map, k)) for k in (1, 2, 3)]
    t += [("food clock", clock_frame), ("food progress", progress)]
    for n in range(3):
        for kind in ("dj", "happ"):
            t.append(("food %s %s" % (ANIMALS[n], kind), functools.partial(animal, n, kind)))
        t.append(("food carrier %d" % (n + 1), functools.partial(carrier, n)))
    return t
