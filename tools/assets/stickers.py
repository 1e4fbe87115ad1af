"""The sticker book: two pages, the shelf, the arrows, the delete button,
the stock labels and every sticker in its three looks (on the shelf in
stock, on the shelf not owned, placed on a page)."""

import functools
import random

from assets import draw
from assets import games_draw as g

SHELF_SIZE = 100     # 19 shelf pictures with 80-point gaps fit the 3610-point shelf
PLACED_SIZE = 140
LABEL_INK = (200, 50, 50, 255)


def shelf_sticker(n, out):
    pic = draw.draw_sticker(n, SHELF_SIZE)
    g.save(pic, out, "stickRes/s_pic%d.png" % n)
    g.save(draw.greyed(pic), out, "stickRes/s_pic_y%d.png" % n)
    g.save(draw.draw_sticker(n, PLACED_SIZE), out, "stickRes/s_stick%d.png" % n)


def _page_frame(c):
    c.rrect(10, 10, 1014, 758, 36, None, (255, 255, 255, 255), 12)
    c.rrect(4, 4, 1020, 764, 40, None, g.INK, 5)


def page1(out):
    rng = random.Random(51)
    c = g.Canvas(1024, 768, (170, 225, 255, 255))
    g.sun(c, 130, 120, 50)
    g.cloud(c, 420, 110, 34)
    g.cloud(c, 760, 160, 26)
    c.poly(g.catmull([(-40, 430), (200, 360), (480, 420), (760, 350), (1064, 410), (1064, 800), (-40, 800)]),
           (150, 215, 100, 255), g.INK, 4)
    c.poly(g.catmull([(-40, 540), (300, 490), (640, 540), (1064, 500), (1064, 800), (-40, 800)]),
           (125, 200, 85, 255), g.INK, 4)
    g.tree(c, 90, 420, 46)
    g.tree(c, 940, 400, 40)
    for _ in range(24):
        g.flower(c, rng.uniform(40, 990), rng.uniform(560, 640), 7,
                 rng.choice([(255, 130, 160, 255), (255, 255, 255, 255), (255, 190, 60, 255)]))
    _page_frame(c)
    g.save(c.image(), out, "stickRes/s_bg1.png")


def page2(out):
    rng = random.Random(52)
    c = g.Canvas(1024, 768, (190, 230, 255, 255))
    g.cloud(c, 220, 120, 30)
    g.cloud(c, 820, 90, 36)
    c.poly([(-10, 330), (1034, 330), (1034, 560), (-10, 560)], (80, 160, 230, 255), g.INK, 4)
    for _ in range(18):
        x, y = rng.uniform(30, 1000), rng.uniform(350, 540)
        c.line([(x - 16, y), (x - 8, y - 5), (x, y), (x + 8, y - 5), (x + 16, y)], (210, 235, 255, 255), 3)
    c.poly(g.catmull([(-40, 560), (300, 520), (700, 560), (1064, 530), (1064, 800), (-40, 800)]),
           (250, 225, 160, 255), g.INK, 4)
    for _ in range(14):                                        # shells and starfish on the sand
        x, y = rng.uniform(40, 990), rng.uniform(580, 650)
        c.poly(g.star_pts(x, y, 10, 4), (255, 150, 110, 255), g.INK, 2)
    c.poly([(840, 330), (880, 200), (920, 330)], (255, 255, 255, 255), g.INK, 3)   # a sailing boat
    c.rrect(820, 330, 940, 350, 8, (230, 90, 70, 255), g.INK, 3)
    _page_frame(c)
    g.save(c.image(), out, "stickRes/s_bg2.png")


def shelf(out):
    w, h = 740, 168
    c = g.Canvas(w, h)
    wood, light = (215, 160, 100, 255), (250, 232, 200, 255)
    c.rrect(4, 6, w - 4, h - 4, 26, wood, g.INK, 5)
    c.rrect(16, 14, w - 16, h - 14, 16, light, g.INK, 3)
    for x in (10, w - 10):
        c.circle(x, h / 2, 4, (150, 100, 60, 255), None)
    g.save(c.image(), out, "stickRes/s_bg3.png")


def arrows(out):
    w, h = 96, 112
    for name, pressed, right in (("s_jt1", False, True), ("s_jt2", True, True),
                                 ("s_jt3", False, False), ("s_jt4", True, False)):
        c = g.button_plate(w, h, (255, 170, 50, 255), pressed, radius=30)
        off = 8 if pressed else 0
        cy = (h - 8) / 2 + off
        pts = [(30, cy - 30), (70, cy), (30, cy + 30), (30, cy + 14), (18, cy + 14), (18, cy - 14), (30, cy - 14)]
        if not right:
            pts = [(w - x, y) for x, y in pts]
        c.poly(pts, (255, 255, 255, 255), g.INK, 4)
        g.save(c.image(), out, "stickRes/%s.png" % name)


def delete_button(out):
    for name, pressed in (("s_sc1", False), ("s_sc2", True)):
        c = g.Canvas(64, 64)
        col = (200, 50, 50, 255) if pressed else (240, 80, 70, 255)
        off = 3 if pressed else 0
        if not pressed:
            c.circle(32, 35, 27, (150, 30, 30, 255), g.INK, 4)
        c.circle(32, 31 + off, 27, col, g.INK, 4)
        for a, b in (((21, 20), (43, 42)), ((43, 20), (21, 42))):
            c.line([(a[0], a[1] + off), (b[0], b[1] + off)], (255, 255, 255, 255), 7)
        g.save(c.image(), out, "stickRes/%s.png" % name)


def labels(out):
    g.digit_series(out, "stickRes/s_num", [(d, str(d)) for d in range(10)], 13, 22, 19, LABEL_INK,
                   (255, 255, 255, 255), 2)
    g.digit_series(out, "stickRes/s_num", [(10, "\u00d7")], 14, 22, 19, LABEL_INK, (255, 255, 255, 255), 2)


def tasks():
    t = [("stickers page 1", page1), ("stickers page 2", page2), ("stickers shelf", shelf),
         ("stickers arrows", arrows), ("stickers delete", delete_button), ("stickers labels", labels)]
    t += [("sticker %d" % n, functools.partial(shelf_sticker, n)) for n in sorted(draw.STICKERS)]
    return t
