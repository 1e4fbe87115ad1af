"""The zoo map: four tiles of one big painted zoo, the 16 animals, the
decorations, the fixed buttons, the selection frame, name cards and the
game pop-ups."""
import math
import random
import re
from pathlib import Path

from PIL import Image

from assets import draw
from assets.draw import OUTLINE, WHITE, Canvas, Pose, save_png, shade

MAP_W, MAP_H = 2048, 1536  # painted size; the scroll content uses 2046 of it

# key, kit creature, Chinese, English, point on the map (y from the top),
# frame width, ground kind
ANIMALS = [
    ("m_lh", "tiger", "老虎", "tiger", (192, 208), 180, "rock"),
    ("m_sz", "lion", "狮子", "lion", (525, 193), 180, "savanna"),
    ("m_dx", "elephant", "大象", "elephant", (574, 362), 200, "dust"),
    ("m_x", "bear", "熊", "bear", (196, 526), 176, "forest"),
    ("m_cjl", "giraffe", "长颈鹿", "giraffe", (1333, 190), 150, "savanna"),
    ("m_ds", "kangaroo", "袋鼠", "kangaroo", (1445, 380), 180, "outback"),
    ("m_xm", "panda", "熊猫", "panda", (1856, 172), 176, "bamboo"),
    ("m_tn", "ostrich", "鸵鸟", "ostrich", (1863, 443), 166, "sand"),
    ("m_ey", "crocodile", "鳄鱼", "crocodile", (277, 963), 220, "river"),
    ("m_qe", "penguin", "企鹅", "penguin", (647, 1095), 160, "ice"),
    ("m_hm", "hippo", "河马", "hippo", (209, 1341), 190, "mud"),
    ("m_hs", "sea lion", "海狮", "sea lion", (854, 1376), 170, "pool"),
    ("m_hz", "monkey", "猴子", "monkey", (1695, 856), 176, "jungle"),
    ("m_bm", "zebra", "斑马", "zebra", (1516, 982), 190, "savanna"),
    ("m_m", "horse", "马", "horse", (1867, 1058), 190, "paddock"),
    ("m_ml", "elk", "麋鹿", "elk", (1233, 1289), 170, "forest"),
]

GROUND = {
    "rock": (214, 190, 140), "savanna": (236, 214, 130), "dust": (222, 190, 140),
    "forest": (120, 178, 90), "outback": (232, 170, 110), "bamboo": (150, 200, 100),
    "sand": (240, 222, 160), "river": (90, 170, 225), "ice": (215, 238, 250),
    "mud": (150, 170, 160), "pool": (100, 190, 235), "jungle": (110, 175, 80),
    "paddock": (175, 210, 110),
}
WATER = {"river", "pool", "mud"}

GRASS = (132, 204, 96)
PATH = (238, 214, 160)


def enclosures():
    """(cx, cy, rx, ry, kind) of each animal's ground, centred under its feet."""
    out = []
    for key, kind, _, _, (x, y), w, ground in ANIMALS:
        rx, ry = 140, 78
        if key == "m_cjl":
            rx, ry = 175, 95
        if key in ("m_ey", "m_hm", "m_hs"):
            rx, ry = 160, 78
        out.append((x, y + 40, rx, ry, ground))
    return out


PATHS = [
    [(0, 720), (300, 735), (620, 690), (900, 700), (1200, 710), (1500, 745), (1800, 730), (2048, 715)],
    [(0, 1225), (300, 1232), (560, 1245), (800, 1236), (1040, 1210)],
    [(1040, 1210), (1300, 1190), (1560, 1180), (1800, 1205), (2048, 1195)],
    [(1045, 0), (1060, 300), (1030, 520), (1050, 720), (1040, 1000), (1060, 1210), (1050, 1536)],
    [(1640, 0), (1630, 250), (1650, 520), (1640, 730)],
    [(420, 720), (440, 850), (455, 1000), (470, 1225)],
    [(1300, 720), (1310, 860), (1330, 1000), (1300, 1190)],
]


def _dist_to_polyline(px, py, pts):
    best = 1e9
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(px - x0 - t * dx, py - y0 - t * dy))
    return best


def _free(x, y, margin):
    for cx, cy, rx, ry, _ in enclosures():
        if ((x - cx) / (rx + margin)) ** 2 + ((y - cy) / (ry + margin + 20)) ** 2 < 1:
            return False
    for pts in PATHS:
        if _dist_to_polyline(x, y, pts) < 45 + margin * 0.5:
            return False
    # keep clear of the decorations
    for dx, dy, r in ((328, 170, 70), (1342, 200, 150), (1544, 312, 110)):
        if math.hypot(x - dx, y - dy) < r + margin:
            return False
    return True


def paint_tree(c, x, y, s=1.0, kind=0):
    c.ellipse(x, y + 8 * s, 34 * s, 9 * s, (0, 0, 0, 45), None)
    if kind == 2:  # pine
        c.rect(x - 6 * s, y - 20 * s, x + 6 * s, y + 6 * s, (140, 90, 55), 3)
        for i, w in enumerate((40, 32, 22)):
            top = y - 30 * s - i * 24 * s
            c.poly([(x - w * s, top + 10 * s), (x + w * s, top + 10 * s), (x, top - 34 * s)],
                   (70, 150, 80))
        return
    c.rect(x - 8 * s, y - 30 * s, x + 8 * s, y + 6 * s, (150, 95, 55), 4)
    col = (95, 185, 75) if kind == 0 else (120, 195, 70)
    for dx, dy, r in ((0, -64, 32), (-24, -44, 26), (24, -44, 26), (0, -40, 28)):
        c.circle(x + dx * s, y + dy * s, r * s, col)
    for dx, dy, r in ((0, -64, 29), (-24, -44, 23), (24, -44, 23), (0, -40, 25)):
        c.circle(x + dx * s, y + dy * s, r * s, col, None)
    c.circle(x - 8 * s, y - 72 * s, 9 * s, shade(col, 1.25), None)
    if kind == 1:
        for dx, dy in ((-14, -50), (12, -62), (20, -40)):
            c.circle(x + dx * s, y + dy * s, 5 * s, (240, 80, 70), OUTLINE, 1.5)


def paint_bush(c, x, y, s=1.0):
    for dx, r in ((-16, 16), (0, 20), (16, 16)):
        c.circle(x + dx * s, y, r * s, (90, 170, 70))
    for dx, r in ((-16, 13), (0, 17), (16, 13)):
        c.circle(x + dx * s, y + 1, r * s, (100, 182, 78), None)


def paint_flower(c, x, y, col):
    for a in range(0, 360, 72):
        c.circle(x + 5 * math.cos(math.radians(a)), y + 5 * math.sin(math.radians(a)), 4, col, None)
    c.circle(x, y, 3, (255, 220, 60), None)


def paint_fence(c, cx, cy, rx, ry, front):
    """Posts and rails along the back (front=False) or front half of an ellipse."""
    wood, dark = (190, 130, 75), (130, 85, 50)
    angles = [a for a in range(0, 360, 12) if (math.sin(math.radians(a)) > 0) == front]
    pts = [(cx + (rx + 8) * math.cos(math.radians(a)), cy + (ry + 8) * math.sin(math.radians(a)))
           for a in sorted(angles, key=lambda a: math.cos(math.radians(a)))]
    for lift in (22, 10):
        c.tube([(x, y - lift) for x, y in pts], wood, 4, dark, 1.5)
    for x, y in pts:
        c.rect(x - 4, y - 30, x + 4, y + 2, wood, 2, dark, 1.5)


def paint_ground(c, rng, cx, cy, rx, ry, kind):
    col = GROUND[kind]
    if kind in WATER:
        c.ellipse(cx, cy, rx + 14, ry + 12, (190, 175, 150), shade((190, 175, 150), 0.7), 3)
        for a in range(0, 360, 20):
            x = cx + (rx + 10) * math.cos(math.radians(a))
            y = cy + (ry + 9) * math.sin(math.radians(a))
            c.ellipse(x, y, 13, 9, (175, 170, 165), (120, 115, 110), 2)
        c.ellipse(cx, cy, rx, ry, col, shade(col, 0.7), 3)
        for i in range(7):
            x = cx + rng.uniform(-0.7, 0.7) * rx
            y = cy + rng.uniform(-0.6, 0.6) * ry
            c.line(bezier_wave(x, y, 26), (255, 255, 255, 150), 2.5)
        if kind == "mud":
            c.ellipse(cx, cy, rx * 0.7, ry * 0.6, (120, 150, 165), None)
        if kind == "pool":
            for x, y in ((cx + rx * 0.55, cy - ry * 0.35), (cx - rx * 0.6, cy + ry * 0.2)):
                c.ellipse(x, y, 30, 20, (170, 165, 160), (110, 105, 100), 2.5)
        return
    c.ellipse(cx, cy, rx, ry, col, shade(col, 0.8), 3)
    for i in range(14):
        x = cx + rng.uniform(-0.75, 0.75) * rx
        y = cy + rng.uniform(-0.65, 0.65) * ry
        if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 0.7:
            c.ellipse(x, y, rng.uniform(5, 12), rng.uniform(3, 6), shade(col, 0.9), None)
    if kind == "ice":
        c.ellipse(cx + rx * 0.35, cy + ry * 0.15, rx * 0.38, ry * 0.4, (110, 190, 235), (70, 140, 190), 3)
    if kind == "rock":
        c.ellipse(cx - rx * 0.65, cy - ry * 0.3, 38, 26, (170, 165, 160), (110, 105, 100), 3)
    if kind == "forest":
        c.ellipse(cx + rx * 0.6, cy - ry * 0.35, 44, 30, (150, 140, 130), (100, 95, 90), 3)
        c.ellipse(cx + rx * 0.6, cy - ry * 0.28, 20, 14, (70, 60, 55), None)


def bezier_wave(x, y, w):
    return draw.bezier((x - w, y), (x - w / 2, y - 7), (x, y)) + draw.bezier((x, y), (x + w / 2, y + 7), (x + w, y))[1:]


def paint_map():
    rng = random.Random(2046)
    c = Canvas(MAP_W, MAP_H, bg=GRASS, ss=2)
    # soft patches in the grass
    for i in range(160):
        x, y = rng.uniform(0, MAP_W), rng.uniform(0, MAP_H)
        c.ellipse(x, y, rng.uniform(40, 110), rng.uniform(20, 50),
                  shade(GRASS, rng.choice((0.95, 1.06))), None)
    for pts in PATHS:
        c.tube(pts, PATH, 62, shade(PATH, 0.75), 4)
    for pts in PATHS:
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            n = int(math.hypot(x1 - x0, y1 - y0) // 60)
            for i in range(n):
                t = (i + rng.random()) / max(1, n)
                c.ellipse(x0 + (x1 - x0) * t + rng.uniform(-18, 18), y0 + (y1 - y0) * t + rng.uniform(-14, 14),
                          4, 3, shade(PATH, 0.85), None)
    encl = enclosures()
    for cx, cy, rx, ry, kind in encl:
        if kind not in WATER:
            paint_fence(c, cx, cy, rx, ry, front=False)
    for cx, cy, rx, ry, kind in encl:
        paint_ground(c, rng, cx, cy, rx, ry, kind)
    # the bamboo of the panda and the climbing tree of the monkey
    px, py = 1856, 212
    for i, dx in enumerate((-120, -95, 95, 122, -60, 60)):
        x = px + dx
        top = py - 120 + (i % 3) * 10
        c.tube([(x, py + 20), (x, top)], (120, 190, 80), 9, (60, 120, 50), 2)
        for y in range(int(top) + 20, py + 20, 32):
            c.line([(x - 6, y), (x + 6, y)], (60, 120, 50), 2)
        c.ellipse(x + 14, top + 8, 14, 5, (110, 190, 70), (60, 120, 50), 1.5)
    mx, my = 1695, 896
    for dx in (-110, 110):
        c.tube([(mx + dx, my + 20), (mx + dx, my - 150)], (170, 115, 65), 12, (110, 70, 40), 2.5)
    c.tube([(mx - 110, my - 140), (mx + 110, my - 140)], (170, 115, 65), 10, (110, 70, 40), 2.5)
    c.line(draw.bezier((mx - 80, my - 140), (mx - 40, my - 60), (mx, my - 140)), (90, 150, 60), 4)
    c.line(draw.bezier((mx + 10, my - 140), (mx + 50, my - 70), (mx + 90, my - 140)), (90, 150, 60), 4)
    for cx, cy, rx, ry, kind in encl:
        if kind not in WATER:
            paint_fence(c, cx, cy, rx, ry, front=True)
    # trees, bushes and flowers wherever there is room
    placed = []
    for i in range(700):
        x, y = rng.uniform(20, MAP_W - 20), rng.uniform(40, MAP_H - 10)
        big = rng.random() < 0.5
        if not _free(x, y, 70 if big else 30):
            continue
        if any(math.hypot(x - a, y - b) < 80 for a, b in placed):
            continue
        placed.append((x, y))
    for x, y in sorted(placed, key=lambda p: p[1]):
        r = rng.random()
        if r < 0.45:
            paint_tree(c, x, y, rng.uniform(0.8, 1.15), rng.choice((0, 0, 1, 2)))
        elif r < 0.75:
            paint_bush(c, x, y, rng.uniform(0.8, 1.2))
        else:
            for k in range(5):
                paint_flower(c, x + rng.uniform(-25, 25), y + rng.uniform(-15, 15),
                             rng.choice(((250, 110, 140), (255, 255, 255), (180, 130, 240), (255, 160, 60))))
    return c.image()


def make_tiles(out):
    img = paint_map()
    # tile 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
    for n, (x, y) in enumerate(((0, 0), (1024, 0), (0, 768), (1024, 768)), start=1):
        save_png(img.crop((x, y, x + 1024, y + 768)), out / "mainRes" / ("m_bg%d.png" % n))


def make_animal(out, index):
    key, kind, _, _, _, width, _ = ANIMALS[index]
    for n in range(7):
        img = draw.draw_animal(kind, width, Pose.idle(n))
        save_png(img, out / "mainRes" / key / ("%s%d.png" % (key, n + 1)))


# ---------------------------------------------------------------------------
# decorations
# ---------------------------------------------------------------------------

def make_signpost(out):
    c = Canvas(130, 170)
    c.ellipse(65, 162, 30, 6, (0, 0, 0, 50), None)
    c.rect(58, 40, 72, 162, (170, 115, 65), 4)
    c.poly([(8, 30), (102, 30), (124, 52), (102, 74), (8, 74)], (250, 200, 80))
    c.text(60, 52, "ZOO", 28, (230, 90, 40), WHITE, 2.5)
    c.poly([(120, 88), (30, 88), (10, 108), (30, 128), (120, 128)], (120, 200, 110))
    c.text(72, 108, "动物园", 22, WHITE, OUTLINE, 2.5)
    save_png(c.image(), out / "mainRes" / "m_yl.png")


def make_pond(out):
    c = Canvas(300, 140)
    c.ellipse(150, 72, 144, 62, (190, 175, 150), (140, 125, 100), 3)
    c.ellipse(150, 70, 130, 52, (90, 175, 230), (60, 130, 190), 3)
    c.ellipse(120, 60, 60, 18, (140, 205, 245), None)
    for x, y in ((70, 80), (215, 60), (190, 95)):
        c.ellipse(x, y, 18, 10, (90, 180, 80), (50, 120, 50), 2)
        c.poly([(x, y), (x + 18, y - 4), (x + 18, y + 4)], (90, 175, 230), None)
    paint_flower(c, 72, 76, (250, 130, 170))
    save_png(c.image(), out / "mainRes" / "m_pd.png")


def make_pen(out):
    c = Canvas(320, 100)
    wood, dark = (200, 140, 80), (130, 85, 50)
    for y in (36, 62):
        c.rect(6, y - 7, 314, y + 7, wood, 4, dark, 2.5)
    for x in range(16, 320, 36):
        c.rect(x - 9, 10, x + 9, 92, wood, 3, dark, 2.5)
        c.poly([(x - 9, 14), (x, 2), (x + 9, 14)], wood, dark, 2.5)
    save_png(c.image(), out / "mainRes" / "m_pen.png")


def make_tree(out):
    c = Canvas(190, 230, 190)
    paint_tree(c, 95, 210, 2.3, 1)
    save_png(c.image(), out / "mainRes" / "m_shu.png")


# ---------------------------------------------------------------------------
# fixed buttons
# ---------------------------------------------------------------------------

def _book_face(c, cx, cy):
    c.rect(cx - 40, cy - 30, cx + 40, cy + 30, (240, 90, 90), 8)
    c.rect(cx - 32, cy - 24, cx + 36, cy + 24, (255, 250, 235), 5, OUTLINE, 2.5)
    c.line([(cx - 32, cy - 24), (cx - 32, cy + 24)], OUTLINE, 5)
    c.star(cx + 2, cy - 2, 17, (255, 210, 50), OUTLINE, 2.5)
    c.circle(cx + 24, cy + 12, 7, (120, 200, 240), OUTLINE, 2)


def make_buttons(out):
    for n, pressed in ((1, False), (2, True)):
        img = draw.button(120, 104, (255, 170, 60), pressed, draw_face=_book_face)
        save_png(img, out / "mainRes" / ("m_tz%d.png" % n))

    def lang(text, size):
        return lambda c, cx, cy: c.text(cx, cy, text, size, WHITE, OUTLINE, 3)
    save_png(draw.button(124, 96, (90, 170, 240), False, draw_face=lang("中文", 38)),
             out / "mainRes" / "m_ch_btn.png")
    save_png(draw.button(124, 96, (120, 200, 90), False, draw_face=lang("EN", 42)),
             out / "mainRes" / "m_en_btn.png")


# ---------------------------------------------------------------------------
# name display: sparkle frame and name cards
# ---------------------------------------------------------------------------

KUANG_W, KUANG_H = 240, 150
CARD_W, CARD_H = 196, 70


def make_kuang(out):
    """A golden sparkle frame that grows in around the name card, which sits
    25 points below the frame's centre."""
    full = Canvas(KUANG_W, KUANG_H)
    cx, cy = KUANG_W / 2, KUANG_H / 2 + 25
    full.rect(cx - 112, cy - 46, cx + 112, cy + 46, (255, 205, 60), 24)
    full.rect(cx - 102, cy - 37, cx + 102, cy + 37, None, 18, (255, 245, 190), 4)
    full.rect(cx - 100, cy - 36, cx + 100, cy + 36, None, 16, OUTLINE, 2.5)
    base = full.image()
    # cut the inside free so the card shows through
    hc = Canvas(KUANG_W, KUANG_H)
    hc.rect(cx - 99, cy - 35, cx + 99, cy + 35, WHITE, 16, None)
    hole = hc.image().split()[3]
    a = Image.composite(Image.new("L", base.size, 0), base.split()[3], hole)
    base.putalpha(a)
    scales = [0.25, 0.5, 0.75, 0.95, 1.04, 1.02, 1.0, 1.0]
    for n, s in enumerate(scales):
        frame = draw.scaled_into(base, KUANG_W, KUANG_H, s, 0, 25 * (1 - s))
        c = Canvas(KUANG_W, KUANG_H)
        c.img.paste(frame.resize((KUANG_W * c.ss, KUANG_H * c.ss), Image.LANCZOS))
        # sparkles twinkle round the frame as it grows
        for i in range(6):
            a_ = math.radians(i * 60 + n * 25)
            r = 0.5 + 0.5 * math.sin(n * 1.3 + i)
            x = cx + math.cos(a_) * 106 * s
            y = cy - 20 + math.sin(a_) * 52 * s
            c.star(x, y, 7 + 6 * r * s, (255, 255, 255), (250, 180, 40), 2, inner=0.4)
        for i, (dx, dy) in enumerate(((-60, -66), (0, -72), (60, -66))):
            if n >= 3 + i:
                c.star(cx + dx, cy + dy, 12 + (2 if n % 2 else 0), (255, 225, 60), OUTLINE, 2.2)
        save_png(c.image(), out / "mainRes" / "m_zp" / ("m_kuang%d.png" % (n + 1)))


def make_name_cards(out):
    for i, (key, kind, zh, en, *_rest) in enumerate(ANIMALS, start=1):
        save_png(draw.label_card(zh, CARD_W, CARD_H, fg=(220, 70, 40), size=42),
                 out / "mainRes" / "m_zp" / ("m_ch%d.png" % i))
        save_png(draw.label_card(en.capitalize(), CARD_W, CARD_H, fg=(40, 120, 200), size=36),
                 out / "mainRes" / "m_zp" / ("m_en%d.png" % i))


# ---------------------------------------------------------------------------
# game pop-ups: a bubble that pops in showing a picture of the game
# ---------------------------------------------------------------------------

POP = 150


def icon_find(c, cx, cy):
    c.star(cx - 8, cy - 6, 22, (255, 210, 60))
    c.tube([(cx + 14, cy + 14), (cx + 36, cy + 36)], (160, 100, 50), 10)
    c.circle(cx - 2, cy - 2, 24, (200, 235, 255, 160), OUTLINE, 5)
    c.ellipse(cx - 10, cy - 12, 6, 4, (255, 255, 255, 200), None)


def icon_feed(c, cx, cy):
    c.rect(cx - 34, cy - 12, cx + 30, cy + 18, (240, 90, 80), 6)
    c.rect(cx + 10, cy - 28, cx + 34, cy - 6, (120, 190, 240), 5)
    for x in (cx - 18, cx + 16):
        c.circle(x, cy + 22, 9, (70, 70, 80))
        c.circle(x, cy + 22, 3.5, (200, 200, 200), None)
    c.paste(draw.draw_animal("banana", 46, shadow=False), cx - 14, cy - 30)


def icon_clean(c, cx, cy):
    c.tube([(cx + 26, cy - 36), (cx - 4, cy + 6)], (180, 120, 70), 8)
    c.poly([(cx - 4, cy - 4), (cx + 12, cy + 10), (cx - 12, cy + 38), (cx - 36, cy + 20)], (250, 210, 90))
    for i in range(4):
        c.line([(cx - 2 - i * 6, cy + 6 + i * 4), (cx - 16 - i * 6, cy + 28 + i * 2)], (200, 150, 50), 2)
    for x, y in ((cx + 26, cy + 24), (cx + 34, cy + 8)):
        c.star(x, y, 7, (255, 255, 255), (250, 180, 40), 1.5)


def icon_bath(c, cx, cy):
    c.tube([(cx - 30, cy - 40), (cx - 30, cy - 26), (cx - 6, cy - 26)], (170, 180, 200), 7)
    c.poly([(cx - 10, cy - 36), (cx + 22, cy - 36), (cx + 30, cy - 18), (cx - 18, cy - 18)], (150, 200, 240))
    for i, x in enumerate(range(-12, 28, 10)):
        for j in range(2):
            c.ellipse(cx + x + j * 3, cy - 6 + j * 14 + (i % 2) * 6, 3, 5, (90, 170, 240), None)
    c.rect(cx - 34, cy + 16, cx + 36, cy + 40, WHITE, 8, (90, 170, 240), 3)
    c.text(cx + 1, cy + 28, "1+2", 19, (240, 90, 80), None)


def icon_dots(c, cx, cy):
    pts = [(cx - 30, cy + 24), (cx - 14, cy - 22), (cx + 4, cy + 10), (cx + 26, cy - 28)]
    c.line(pts[:3], (240, 90, 80), 4)
    for i, (x, y) in enumerate(pts):
        c.circle(x, y, 9, (255, 210, 60), OUTLINE, 2)
        c.text(x, y + 0.5, str(i + 1), 11, OUTLINE, None)
    c.tube([(cx + 34, cy + 6), (cx + 10, cy + 34)], (80, 150, 240), 9)
    c.poly([(cx + 5, cy + 28), (cx + 16, cy + 39), (cx + 2, cy + 44)], (250, 220, 170))


# The icon and bubble colour of each pop-up number; a number without its own
# icon shows the number itself.
POP_ICONS = {1: icon_find, 2: icon_feed, 3: icon_clean, 4: icon_bath, 5: icon_dots}
POP_COLORS = {1: (255, 235, 130), 2: (255, 200, 180), 3: (200, 240, 170), 4: (190, 225, 255), 5: (235, 205, 255)}
SOURCE = Path(__file__).resolve().parents[2]


def icon_number(g):
    return lambda c, cx, cy: c.text(cx, cy, str(g), 48, OUTLINE, None)


def pop_ups():
    """The pop-up numbers the games' descriptors declare, as the map reads them."""
    numbers = set()
    for descriptor in sorted((SOURCE / "games").glob("*/*Descriptor.cpp")):
        for found in re.finditer(r"\.popUp\s*=\s*(\d+)", descriptor.read_text(encoding="utf-8")):
            numbers.add(int(found.group(1)))
    return sorted(numbers)


def make_pops(out, g):
    c = Canvas(POP, POP)
    cx, cy = POP / 2, POP / 2 - 6
    col = POP_COLORS.get(g, (230, 230, 230))
    c.poly([(cx - 30, cy + 50), (cx - 40, POP - 6), (cx - 2, cy + 56)], WHITE, OUTLINE, 3.5)
    c.circle(cx, cy, 62, WHITE, OUTLINE, 4)
    c.circle(cx, cy, 54, col, None)
    c.poly([(cx - 27, cy + 48), (cx - 34, POP - 12), (cx - 5, cy + 52)], WHITE, None)
    c.ellipse(cx - 30, cy - 36, 12, 7, (255, 255, 255, 200), None)
    POP_ICONS.get(g, icon_number(g))(c, cx, cy)
    full = c.image()
    # pop in with a little overshoot, like a soap bubble
    for n, s in enumerate((0.15, 0.4, 0.7, 0.95, 1.1, 1.04, 0.97, 1.0)):
        # 0.9: room for the overshoot inside the picture
        save_png(draw.scaled_into(full, POP, POP, s * 0.9, -30 * (1 - s), 60 * (1 - s) + 7),
                 out / "mainRes" / "m_pop" / ("m_pop%d_%d.png" % (g, n + 1)))


def tasks():
    out = [("tiles", make_tiles), ("decorations", lambda d: (make_signpost(d), make_pond(d),
                                                             make_pen(d), make_tree(d))),
           ("buttons", make_buttons), ("kuang", make_kuang), ("name_cards", make_name_cards)]
    for i in range(len(ANIMALS)):
        out.append(("animal_" + ANIMALS[i][0], lambda d, i=i: make_animal(d, i)))
    for g in pop_ups():
        out.append(("pop%d" % g, lambda d, g=g: make_pops(d, g)))
    return out
