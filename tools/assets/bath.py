"""Bath and counting: the bathroom, the sum board and its digits, the answer
buttons, the shower and its water, the tub and the elephant, hippo and
horse in it."""

import functools
import math
import random

from assets import draw
from assets import games_draw as g

ANIMALS = ("elephant", "hippo", "horse")
WRONG_FRAMES = (20, 20, 18)
LIFT = (46, 46, 12)          # how far each animal sits up out of the water
FRAME = 340
NUM_INK = (50, 80, 190, 255)
SIGN_INK = (235, 90, 60, 255)

# Tub geometry in screen pixels (top-left origin): the rim is shared by the
# back picture (under the animal) and the front picture (over it).
RIM_X, RIM_Y, RIM_RX, RIM_RY = 525.0, 500.0, 290.0, 36.0
BACK_CENTRE, BACK_SIZE = (525.5, 768 - 281.5), (620, 250)
FRONT_CENTRE, FRONT_SIZE = (505.5, 768 - 187), (640, 180)
ENAMEL = (250, 250, 255, 255)
TUB_SIDE = (225, 232, 245, 255)
WATER = (150, 215, 250, 255)


def _canvas_at(centre, size):
    c = g.Canvas(*size)
    c.ox, c.oy = centre[0] - size[0] / 2, centre[1] - size[1] / 2
    return c


def background(out):
    c = g.Canvas(1024, 768, (200, 235, 250, 255))
    for row in range(0, 12):                         # wall tiles
        for col in range(0, 17):
            x, y = col * 64, row * 48
            tone = (215, 242, 255, 255) if (row + col) % 2 else (190, 228, 248, 255)
            c.poly([(x, y), (x + 64, y), (x + 64, y + 48), (x, y + 48)], tone, (170, 205, 225, 255), 2)
    c.poly([(0, 560), (1024, 560), (1024, 768), (0, 768)], (245, 215, 170, 255), None)   # floor
    for x in range(-40, 1100, 90):
        c.line([(x, 560), (x - 60, 768)], (225, 190, 145, 255), 3)
    c.line([(0, 560), (1024, 560)], g.INK, 4)
    # a towel on a hook and a shelf with a rubber duck
    c.circle(110, 250, 8, (200, 200, 210, 255), g.INK, 3)
    c.rrect(70, 256, 150, 420, 14, (255, 140, 160, 255), g.INK, 4)
    for y in (380, 396):
        c.line([(74, y), (146, y)], (255, 255, 255, 255), 5)
    c.rrect(860, 300, 990, 316, 5, (200, 150, 100, 255), g.INK, 3)
    duck = draw.draw_animal("duck", 80, draw.Pose(t=0.2))
    c.paste(duck, 925, 268)
    for x, y, r in ((150, 520, 14), (180, 490, 9), (900, 520, 12), (930, 470, 8), (880, 440, 6)):
        c.circle(x, y, r, (255, 255, 255, 180), (140, 190, 230, 255), 2.5)
    g.save(c.image(), out, "bathRes/b_bg.png")


def board(out):
    w, h = 600, 140
    c = g.Canvas(w, h)
    c.rrect(4, 8, w - 4, h - 2, 30, (0, 0, 0, 50), None)
    c.rrect(4, 4, w - 4, h - 8, 30, (250, 170, 80, 255), g.INK, 5)
    c.rrect(20, 18, w - 20, h - 22, 20, (255, 250, 232, 255), g.INK, 4)
    for x in (12, w - 12):
        c.circle(x, h / 2 - 2, 5, (200, 120, 60, 255), g.INK, 2)
    g.save(c.image(), out, "bathRes/b_pic5.png")


def digits(out):
    g.digit_series(out, "bathRes/b_num", [(d, str(d)) for d in range(10)], 48, 70, 66, NUM_INK,
                   (255, 255, 255, 255), 3)
    g.digit_series(out, "bathRes/b_num", [(10, "+"), (11, "\u2212"), (12, "=")], 48, 70, 64, SIGN_INK,
                   (255, 255, 255, 255), 3)
    c = g.Canvas(64, 80)                               # the answer's place, still to be found
    c.rrect(4, 4, 60, 76, 14, (255, 236, 150, 255), (230, 150, 60, 255), 4)
    c.text(32, 41, "?", 58, SIGN_INK, (255, 255, 255, 255), 3)
    g.save(c.image(), out, "bathRes/b_num13.png")
    g.digit_series(out, "bathRes/b_res", [(d, str(d)) for d in range(10)], 44, 64, 58, (255, 255, 255, 255),
                   g.INK, 5)


def buttons(out):
    for name, pressed in (("b_pic4", False), ("b_pic4_sel", True)):
        c = g.button_plate(190, 120, (80, 190, 240, 255), pressed)
        off = 8 if pressed else 0
        for x, y, r in ((24, 30, 6), (166, 88, 5)):     # soap bubbles on the face
            c.circle(x, y + off, r, (255, 255, 255, 200), None)
        g.save(c.image(), out, "bathRes/%s.png" % name)


def shower(out):
    w, h = 140, 100
    c = g.Canvas(w, h)
    metal, dark = (215, 225, 235, 255), (160, 175, 190, 255)
    c.rrect(w / 2 - 9, 0, w / 2 + 9, 46, 6, metal, g.INK, 4)
    c.rrect(w / 2 - 16, 36, w / 2 + 16, 50, 6, dark, g.INK, 3)
    c.poly([(w / 2 - 22, 46), (w / 2 + 22, 46), (w / 2 + 62, 84), (w / 2 - 62, 84)], (255, 205, 70, 255), g.INK, 4)
    c.rrect(w / 2 - 64, 80, w / 2 + 64, 94, 7, (240, 170, 50, 255), g.INK, 4)
    for k in range(7):
        c.circle(w / 2 - 45 + k * 15, 87, 2.6, (90, 140, 200, 255), None)
    c.ellipse(w / 2 - 22, 60, 10, 4, (255, 240, 180, 255), None, 0, rot=-40)
    g.save(c.image(), out, "bathRes/b_pic3.png")


def water(out):
    c = g.Canvas(32, 32)
    c.ellipse(16, 18, 10, 12, (255, 255, 255, 255), None)
    c.poly([(16, 2), (24, 14), (8, 14)], (255, 255, 255, 255), None)
    g.save(c.image(), out, "bathRes/b_water.png")
    # Water runs until the game takes it away: it never ends by itself. It
    # starts over the sum board, so it falls fast there and stops at the tub.
    g.plist(out, "falls.plist", [
        ("texture", "bathRes/b_water.png"),
        ("emitSeconds", -1.0),
        ("maxParticles", 180),
        ("rate", 260.0),
        ("life", 0.6), ("lifeVar", 0.06),
        ("angle", 270.0), ("angleVar", 5.0),
        ("speed", 420.0), ("speedVar", 50.0),
        ("gravityX", 0.0), ("gravityY", -650.0),
        ("spreadX", 48.0), ("spreadY", 4.0),
        ("sizeStart", 20.0), ("sizeStartVar", 6.0), ("sizeEnd", 12.0),
        ("colorStart", "0.55 0.82 1 0.95"), ("colorEnd", "0.75 0.92 1 0.35"),
        ("spinStart", 0.0), ("spinEnd", 0.0),
    ])


def tub(out):
    c = _canvas_at(BACK_CENTRE, BACK_SIZE)
    c.rrect(RIM_X - 280, RIM_Y, RIM_X + 280, RIM_Y + 110, 60, TUB_SIDE, g.INK, 5)
    c.ellipse(RIM_X, RIM_Y, RIM_RX, RIM_RY, ENAMEL, g.INK, 5)
    c.ellipse(RIM_X, RIM_Y + 4, RIM_RX - 22, RIM_RY - 12, WATER, g.INK, 3)
    g.save(c.image(), out, "bathRes/b_pic1.png")

    rng = random.Random(45)
    c = _canvas_at(FRONT_CENTRE, FRONT_SIZE)
    top = RIM_Y
    for x in (RIM_X - 210, RIM_X + 210):                 # feet
        c.ellipse(x, top + 128, 26, 18, (255, 205, 70, 255), g.INK, 4)
    body = [(RIM_X - RIM_RX * math.cos(math.pi * k / 24), top + (RIM_RY + 80) * math.sin(math.pi * k / 24) ** 0.6)
            for k in range(25)]
    c.poly(body, TUB_SIDE, g.INK, 5)
    c.poly([(RIM_X - RIM_RX * math.cos(math.pi * k / 24), top + RIM_RY * math.sin(math.pi * k / 24))
            for k in range(25)] + [(RIM_X + RIM_RX - 14, top + 2), (RIM_X - RIM_RX + 14, top + 2)],
           ENAMEL, g.INK, 4)
    c.line([(RIM_X - 230, top + 70), (RIM_X + 230, top + 70)], (180, 200, 230, 255), 5)
    for k in range(26):                                   # foam along the front of the rim
        x = RIM_X - 250 + k * 20
        y = top + RIM_RY * 0.75 * math.sin(math.pi * (x - (RIM_X - RIM_RX)) / (2 * RIM_RX)) - 8
        r = rng.uniform(12, 20)
        c.circle(x, y, r, (255, 255, 255, 255), (150, 190, 230, 255), 3)
    for k in range(6):
        c.circle(RIM_X - 200 + k * 80, top - 14 + rng.uniform(-6, 6), 6, (255, 255, 255, 255),
                 (150, 190, 230, 255), 2.5)
    g.save(c.image(), out, "bathRes/b_pic2.png")


def _animal_img(n, pose):
    return draw.draw_animal(ANIMALS[n], 600, pose, shadow=False)


def _bathing(n, pose, rot=0.0, dy=0.0, sx=1.0, sy=1.0):
    img = _animal_img(n, pose)
    return g.place((FRAME, FRAME), img, (img.width / 2, img.height * 0.96), (FRAME / 2, FRAME - 6 - LIFT[n] + dy),
                   0.5 * sx, 0.5 * sy, rot)


def wait_frame(n, i, total):
    t = (i - 1) / total
    return _bathing(n, draw.Pose(t=t, blink=(i == 5)), rot=3 * math.sin(2 * math.pi * t),
                    dy=-3 * math.sin(2 * math.pi * t))


def happy_frame(n, i, total):
    t = (i - 1) / (total - 1)
    frame = _bathing(n, draw.Pose(t=t, cheer=1.0, mouth=True), rot=8 * math.sin(4 * math.pi * t),
                     dy=-14 * abs(math.sin(3 * math.pi * t)))
    c = g.Canvas(FRAME, FRAME)
    rng = random.Random(70 + n)
    for k in range(9):                                    # bubbles rising around the animal
        x0 = rng.uniform(20, FRAME - 20)
        age = (t + k / 9) % 1.0
        y = FRAME - 60 - age * 260
        c.circle(x0 + 8 * math.sin(age * 6 + k), y, 8 + 8 * rng.random(), (255, 255, 255, int(230 * (1 - age * 0.6))),
                 (120, 180, 230, 255), 2.5)
    for k in range(2):
        g.sparkle(c, 60 + 220 * k, 60 + 20 * math.sin(2 * math.pi * t + k), 12 + 4 * math.sin(6 * t + k))
    frame.alpha_composite(c.image())
    return frame


def wrong_frame(n, i, total):
    t = (i - 1) / (total - 1)
    shake = 7 * math.sin(6 * math.pi * t) * (1 - t)
    frame = _bathing(n, draw.Pose(t=0.0), rot=shake, sy=1 - 0.04 * math.sin(math.pi * t))
    c = g.Canvas(FRAME, FRAME)
    pop = g.ease(min(1.0, t * 4))
    bx, by = FRAME - 58, 64
    c.circle(bx, by, 34 * pop + 1, (255, 255, 255, 255), g.INK, 4)
    c.circle(bx - 34 * pop, by + 36 * pop, 7 * pop + 1, (255, 255, 255, 255), g.INK, 3)
    if pop > 0.5:
        c.text(bx, by + 2, "?", 46 * pop, SIGN_INK, (255, 255, 255, 255), 2)
    g.drop(c, 90, 100 + 30 * t, 8)
    frame.alpha_composite(c.image())
    return frame


def animal(n, kind, out):
    count, fn = {"xh": (9, wait_frame), "dd": (25, happy_frame), "dc": (WRONG_FRAMES[n], wrong_frame)}[kind]
    prefix = "bathRes/b_dw%d/b_dw%d_%s/b_dw%d_%s" % (n + 1, n + 1, kind, n + 1, kind)
    g.save_frames(out, prefix, count, functools.partial(fn, n))


def tasks():
    t = [("bath room", background), ("bath board", board), ("bath digits", digits), ("bath buttons", buttons),
         ("bath shower", shower), ("bath water", water), ("bath tub", tub)]
    for n in range(3):
        for kind in ("xh", "dd", "dc"):
            t.append(("bath %s %s" % (ANIMALS[n], kind), functools.partial(animal, n, kind)))
    return t
