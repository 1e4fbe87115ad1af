"""The reward screen: backdrop, panel, glow, stars, the cheering tiger and
giraffe, and the sticker pictures and words of the three pools."""
import math
import random


from assets import draw
from assets.draw import OUTLINE, WHITE, Canvas, Pose, save_png, shade

# level -> (pool offset, pool size): picture k of level L shows sticker offset + k
POOLS = {1: (0, 3), 2: (3, 8), 3: (11, 8)}

W, H = 1024, 768
# the panel covers x 202..822 and y 74..694 (top-down) of the screen
PANEL_W, PANEL_H = 620, 620
PANEL_X, PANEL_Y = 512 - PANEL_W // 2, 384 - PANEL_H // 2


def to_panel(x, y_gl):
    """A screen point (bottom-left origin) in panel pixels (top-left origin)."""
    return x - PANEL_X, (H - y_gl) - PANEL_Y


def make_backdrop(out):
    rng = random.Random(500)
    c = Canvas(W, H, bg=(120, 200, 250), ss=2)
    for i in range(12):
        y = i * 40
        c.rect(0, y, W, y + 40, draw.shade((120, 200, 250), 1 + i * 0.035), 0, None)
    cx, cy = 512, 330
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 11)
        c.poly([(cx, cy), (cx + 1400 * math.cos(a0), cy + 1400 * math.sin(a0)),
                (cx + 1400 * math.cos(a1), cy + 1400 * math.sin(a1))], (255, 255, 255, 40), None)
    for x, y, s in ((120, 120, 1.0), (880, 90, 1.2), (700, 200, 0.7), (260, 250, 0.8)):
        for dx, dy, r in ((0, 0, 40), (40, 8, 32), (-38, 10, 30), (10, -20, 30)):
            c.circle(x + dx * s, y + dy * s, r * s, WHITE, None)
    c.ellipse(200, 820, 420, 200, (120, 205, 90), shade((120, 205, 90), 0.75), 4)
    c.ellipse(850, 830, 420, 210, (105, 190, 80), shade((105, 190, 80), 0.75), 4)
    for i in range(70):
        x, y = rng.uniform(0, W), rng.uniform(0, H - 60)
        col = rng.choice(((250, 90, 90), (255, 210, 60), (90, 170, 240), (150, 220, 90), (230, 120, 220)))
        if rng.random() < 0.5:
            c.rect(x - 6, y - 3, x + 6, y + 3, col, 2, None)
        else:
            c.circle(x, y, 4, col, None)
    for x, y, col in ((70, 330, (250, 90, 90)), (960, 300, (255, 200, 50)), (90, 470, (120, 190, 250)),
                      (950, 470, (240, 120, 200))):
        c.line(draw.bezier((x, y + 48), (x - 10, y + 110), (x + 6, y + 170)), OUTLINE, 2)
        c.ellipse(x, y, 36, 44, col)
        c.ellipse(x - 12, y - 16, 8, 13, (255, 255, 255, 170), None)
    save_png(c.image(), out / "wonderful" / "w_bg1.png")


def make_panel(out):
    c = Canvas(PANEL_W, PANEL_H)
    c.rect(14, 34, PANEL_W - 14, PANEL_H - 8, (0, 0, 0, 60), 50, None)
    c.rect(10, 24, PANEL_W - 10, PANEL_H - 16, (255, 190, 80), 50, OUTLINE, 5)
    c.rect(30, 44, PANEL_W - 30, PANEL_H - 36, (255, 248, 228), 36, shade((255, 190, 80), 0.8), 4)
    # a ribbon banner at the top, behind the three stars
    c.poly([(70, 60), (550, 60), (580, 100), (550, 140), (70, 140), (40, 100)], (240, 90, 90))
    c.poly([(40, 100), (70, 60), (70, 140)], shade((240, 90, 90), 0.7))
    c.poly([(580, 100), (550, 60), (550, 140)], shade((240, 90, 90), 0.7))
    for x, y in ((225, 112), (313, 88), (406, 98)):
        px, py = x, y
        c.star(px, py, 40, (255, 240, 200), shade((240, 90, 90), 0.75), 3)
    # the plate behind the sticker, and the slot of the word
    gx, gy = to_panel(508, 345)
    c.circle(gx, gy, 150, WHITE, (250, 200, 110), 6)
    wx, wy = to_panel(554, 176)
    c.rect(wx - 170, wy - 44, wx + 170, wy + 44, (255, 236, 190), 30, (250, 190, 90), 4)
    for x, y in ((60, 200), (560, 220), (70, 470), (556, 460)):
        c.star(x, y, 16, (255, 215, 70), OUTLINE, 2.5)
    save_png(c.image(), out / "wonderful" / "w_bg2.png")


def make_glow(out):
    size = 360
    for n in range(9):
        c = Canvas(size, size)
        cx = cy = size / 2
        turn = n * 45 / 9  # 8 rays: a 45 degree turn over the 9 frames loops seamlessly
        for i in range(8):
            a0 = math.radians(turn + i * 45 - 9)
            a1 = math.radians(turn + i * 45 + 9)
            c.poly([(cx, cy), (cx + 178 * math.cos(a0), cy + 178 * math.sin(a0)),
                    (cx + 178 * math.cos(a1), cy + 178 * math.sin(a1))], (255, 230, 90, 150), None)
        pulse = 1 + 0.05 * math.sin(2 * math.pi * n / 9)
        c.circle(cx, cy, 128 * pulse, (255, 240, 150, 120), None)
        c.circle(cx, cy, 110 * pulse, (255, 250, 200, 140), None)
        save_png(c.image(), out / "wonderful" / "w_cg" / ("w_cg%d.png" % (n + 1)))


def make_star_series(out, index, size):
    star = Canvas(size, size)
    r = size * 0.46
    star.star(size / 2, size / 2, r, (255, 210, 40), OUTLINE, 4)
    star.star(size / 2, size / 2, r * 0.62, (255, 235, 120), None)
    star.ellipse(size * 0.4, size * 0.36, size * 0.06, size * 0.04, WHITE, None)
    full = star.image()
    # flies in from below and grows, spins, overshoots and settles
    steps = [(0.15, 120, 90), (0.3, 80, 70), (0.5, 45, 50), (0.7, 20, 30), (0.9, 0, 12),
             (1.15, -8, 0), (1.08, 0, 0), (0.97, 0, 0), (1.0, 0, 0)]
    for n, (s, rot_deg, dy) in enumerate(steps):
        img = draw.scaled_into(full, size, size, s * 0.86, 0, dy * size / 110, rot_deg)
        save_png(img, out / "wonderful" / ("w_star%d" % index) / ("w_star%d_%d.png" % (index, n + 1)))


def make_cheer(out, kind, key, width, centre_y):
    """Rises from behind the panel's top edge (frames 1-5), then cheers; the
    last frame stays. The frame reaches up to y 760 on screen, and the panel
    (drawn above it) hides whatever of the animal is still below its edge."""
    from PIL import Image
    top_gl = 760
    frame_h = int(2 * (top_gl - centre_y))
    edge = top_gl - 670  # the panel's visible top edge, in frame pixels from the top
    rises = [0.0, 0.3, 0.6, 0.9, 1.06, 0.98, 1.03, 0.99, 1.0]
    cheers = [0, 0, 0.2, 0.5, 1, 0.6, 1, 0.6, 1]
    for n, (rise, cheer) in enumerate(zip(rises, cheers)):
        pic = draw.draw_animal(kind, width, Pose(t=n / 9, cheer=cheer, mouth=n >= 3))
        frame = Image.new("RGBA", (width, frame_h), (0, 0, 0, 0))
        top = int(round((1 - rise) * (edge + pic.size[1]) + 4))
        frame.alpha_composite(pic, (0, max(0, min(frame_h - 1, top))) if top < frame_h else (0, frame_h - 1))
        save_png(frame, out / "wonderful" / key / ("%s%d.png" % (key, n + 1)))


def make_sticker_pics(out, level):
    offset, size = POOLS[level]
    for k in range(1, size + 1):
        number = offset + k
        en, zh, _ = draw.STICKERS[number]
        save_png(draw.draw_sticker(number, 230), out / "wonderful" / ("w_pic%d_%d.png" % (level, k)))
        c = Canvas(320, 80)
        c.rect(4, 6, 316, 76, (255, 255, 255), 30, (250, 170, 60), 4)
        label = en.capitalize() + "  " + zh
        s = 36
        while draw.text_width(label, s) > 290:
            s -= 1
        c.text(160, 40, label, s, (230, 90, 40), WHITE, 2)
        save_png(c.image(), out / "wonderful" / ("w_word%d_%d.png" % (level, k)))


def tasks():
    return [
        ("backdrop", make_backdrop), ("panel", make_panel), ("glow", make_glow),
        ("stars", lambda d: [make_star_series(d, i, s) for i, s in ((1, 110), (2, 124), (3, 110))]),
        ("tiger", lambda d: make_cheer(d, "tiger", "w_lh", 200, 562)),
        ("giraffe", lambda d: make_cheer(d, "giraffe", "w_cjl", 160, 569)),
    ] + [("stickers%d" % level, lambda d, level=level: make_sticker_pics(d, level)) for level in POOLS]
