"""Find the goods: three hidden-object pictures, their item buttons (cut
from the very picture, so they blend in), the tray, the panels, the
targets in their not-found and found looks, and the home button."""
import math

from PIL import Image, ImageEnhance, ImageFilter

from assets import draw
from assets.draw import OUTLINE, WHITE, Canvas, Pose, save_png, shade

W, H = 1024, 768
SS = 2

# item centres per picture, in the engine's bottom-left space
ITEMS = {
    1: [(827, 566), (790, 395), (316.5, 419.5)],
    2: [(749.5, 243), (178.5, 545), (532.5, 535.5), (779.5, 595)],
    3: [(799, 356.5), (639, 704), (216, 467.5), (487, 237.5)],
}
ITEM_SIZE = (110, 110)  # every item button is this big
PANEL = (190, 130)
TARGET = (150, 100)
TRAY = (1024, 161)  # centred at y 80.5 at rest: it sits on the bottom edge

HIDDEN_ANIMALS = ["butterfly", "rabbit", "frog"]
DIGIT_COLORS = [(240, 80, 80), (80, 150, 240), (250, 170, 40), (150, 90, 220)]
LETTERS = ["A", "B", "C", "D"]
LETTER_COLORS = [(240, 80, 80), (80, 150, 240), (90, 180, 70), (250, 150, 40)]


def top_down(pt):
    return pt[0], H - pt[1]


# ---------------------------------------------------------------------------
# scenery
# ---------------------------------------------------------------------------

def sky_and_hills(c, sky=(150, 215, 250), grass=(130, 205, 95), horizon=300):
    for i in range(10):
        c.rect(0, i * horizon / 10, W, (i + 1) * horizon / 10 + 1, shade(sky, 1 + i * 0.04), 0, None)
    c.ellipse(180, horizon + 40, 360, 110, shade(grass, 0.92), shade(grass, 0.7), 3)
    c.ellipse(820, horizon + 30, 400, 120, shade(grass, 0.96), shade(grass, 0.7), 3)
    c.rect(0, horizon + 30, W, H, grass, 0, None)


def cloud(c, x, y, s=1.0):
    for dx, dy, r in ((0, 0, 30), (34, 6, 24), (-32, 8, 22), (8, -18, 24)):
        c.circle(x + dx * s, y + dy * s, r * s, WHITE, None)


def flowers(c, pts):
    cols = ((250, 110, 140), (255, 255, 255), (180, 130, 240), (255, 170, 60))
    for i, (x, y) in enumerate(pts):
        col = cols[i % 4]
        c.line([(x, y), (x, y + 16)], (70, 150, 60), 2.5)
        for a in range(0, 360, 72):
            c.circle(x + 6 * math.cos(math.radians(a)), y + 6 * math.sin(math.radians(a)), 5, col, OUTLINE, 1.2)
        c.circle(x, y, 3.5, (255, 220, 60), None)


def big_tree(c, x, y_base, s=1.0):
    c.rect(x - 24 * s, y_base - 150 * s, x + 24 * s, y_base, (150, 95, 55), 10)
    c.line([(x - 8 * s, y_base - 120 * s), (x - 4 * s, y_base - 40 * s)], shade((150, 95, 55), 0.75), 3)
    blobs = ((0, -250, 95), (-85, -190, 75), (85, -190, 75), (-40, -150, 70), (45, -150, 70), (0, -300, 60))
    for dx, dy, r in blobs:
        c.circle(x + dx * s, y_base + dy * s, r * s, (90, 175, 70))
    for dx, dy, r in blobs:
        c.circle(x + dx * s, y_base + dy * s, (r - 4) * s, (100, 188, 78), None)
    for dx, dy in ((-60, -230), (50, -270), (70, -160), (-90, -160)):
        c.circle(x + dx * s, y_base + dy * s, 10 * s, (240, 80, 70), OUTLINE, 2)


def bush(c, x, y, s=1.0):
    for dx, dy, r in ((-50, 10, 42), (0, -10, 52), (50, 10, 42)):
        c.circle(x + dx * s, y + dy * s, r * s, (80, 160, 65))
    for dx, dy, r in ((-50, 10, 38), (0, -10, 48), (50, 10, 38)):
        c.circle(x + dx * s, y + dy * s, r * s, (92, 175, 75), None)


def house(c, x, y, body=(250, 220, 170), roof=(220, 80, 70)):
    c.rect(x - 80, y - 90, x + 80, y + 30, body, 6)
    c.poly([(x - 100, y - 86), (x, y - 170), (x + 100, y - 86)], roof)
    c.rect(x - 22, y - 30, x + 22, y + 30, (170, 110, 70), 6)
    for dx in (-55, 55):
        c.rect(x + dx - 18, y - 70, x + dx + 18, y - 36, (170, 220, 250), 4)
        c.line([(x + dx, y - 70), (x + dx, y - 36)], OUTLINE, 2)


# ---------------------------------------------------------------------------
# the hidden items and their targets
# ---------------------------------------------------------------------------

def chunky_glyph(c, x, y, text, size, color, tilt=0):
    """A big outlined digit or letter."""
    c.text(x + 2, y + 3, text, size, (0, 0, 0, 60), None)
    c.text(x, y, text, size, color, OUTLINE, size * 0.07)
    c.text(x - size * 0.04, y - size * 0.05, text, size * 0.98, shade(color, 1.15), None)


def item_animal(c, x, y, n, size=96):
    c.paste(draw.draw_animal(HIDDEN_ANIMALS[n], size, Pose(t=0.2)), x, y)


def item_number(c, x, y, n):
    col = DIGIT_COLORS[n]
    digit = str(n + 1)
    if n == 0:  # a sailing boat
        c.poly([(x - 44, y + 18), (x + 44, y + 18), (x + 30, y + 42), (x - 30, y + 42)], (200, 120, 70))
        c.line([(x, y - 44), (x, y + 18)], OUTLINE, 3)
        c.poly([(x + 3, y - 44), (x + 44, y + 10), (x + 3, y + 10)], WHITE)
        chunky_glyph(c, x + 19, y - 3, digit, 36, col)
    elif n == 1:  # a kite
        c.line(draw.bezier((x, y + 40), (x - 10, y + 50), (x + 6, y + 54)), OUTLINE, 2)
        c.poly([(x, y - 48), (x + 36, y - 4), (x, y + 40), (x - 36, y - 4)], (255, 230, 120))
        chunky_glyph(c, x, y - 3, digit, 46, col)
    elif n == 2:  # a hot-air balloon
        c.line([(x - 14, y + 26), (x - 10, y + 40)], OUTLINE, 2)
        c.line([(x + 14, y + 26), (x + 10, y + 40)], OUTLINE, 2)
        c.rect(x - 13, y + 38, x + 13, y + 52, (190, 120, 70), 3)
        c.ellipse(x, y - 12, 40, 42, (255, 240, 200))
        chunky_glyph(c, x, y - 12, digit, 50, col)
    else:  # a balloon
        c.line(draw.bezier((x, y + 38), (x - 8, y + 46), (x + 4, y + 54)), OUTLINE, 2)
        c.ellipse(x, y - 6, 36, 44, (255, 200, 220))
        chunky_glyph(c, x, y - 6, digit, 50, col)


def item_letter(c, x, y, n):
    chunky_glyph(c, x, y, LETTERS[n], 84, LETTER_COLORS[n])


def item_layer(level, k):
    """Item k (0-based) of picture `level` alone on a transparent screen."""
    c = Canvas(W, H, ss=SS)
    x, y = top_down(ITEMS[level][k])
    if level == 1:
        item_animal(c, x, y, k)
    elif level == 2:
        item_number(c, x, y, k)
    else:
        item_letter(c, x, y, k)
    return c.image()


def target_picture(level, k, found):
    c = Canvas(*TARGET)
    cx, cy = TARGET[0] / 2, TARGET[1] / 2
    if level == 1:
        c.paste(draw.draw_animal(HIDDEN_ANIMALS[k], 88, Pose(t=0.2, mouth=True)), cx, cy)
    elif level == 2:
        chunky_glyph(c, cx, cy, str(k + 1), 84, DIGIT_COLORS[k])
    else:
        chunky_glyph(c, cx, cy, LETTERS[k], 84, LETTER_COLORS[k])
    img = c.image()
    return img if found else draw.greyed(img, (165, 165, 175))


# ---------------------------------------------------------------------------
# the three pictures
# ---------------------------------------------------------------------------

def scene_garden(c):
    sky_and_hills(c, horizon=250)
    cloud(c, 140, 90)
    cloud(c, 520, 60, 0.8)
    c.circle(430, 110, 40, (255, 215, 70), (240, 160, 40), 4)
    big_tree(c, 840, 420, 1.0)
    bush(c, 790, 395, 1.1)
    c.ellipse(316, 380, 190, 80, (90, 175, 230), (60, 130, 190), 4)
    c.ellipse(300, 370, 120, 34, (140, 205, 245), None)
    for x, y in ((200, 395), (420, 392), (316, 372)):
        c.ellipse(x, y, 40, 16, (90, 180, 80), (50, 120, 50), 2.5)
    for x in (150, 170, 470, 490):
        c.tube([(x, 400), (x + 4, 320)], (90, 160, 70), 4, None)
        c.ellipse(x + 4, 316, 5, 14, (150, 100, 60), OUTLINE, 1.5)
    flowers(c, [(80, 520), (120, 560), (560, 480), (610, 520), (960, 500), (900, 560), (500, 560)])


def scene_lake(c):
    sky_and_hills(c, horizon=330)
    for x, y, s in ((110, 80, 1.0), (360, 150, 0.7), (620, 70, 0.9), (930, 110, 0.8)):
        cloud(c, x, y, s)
    c.circle(960, 260, 38, (255, 215, 70), (240, 160, 40), 4)
    c.ellipse(740, 520, 330, 95, (90, 175, 230), (60, 130, 190), 4)
    for x, y in ((560, 500), (700, 560), (880, 490)):
        c.line(draw.bezier((x - 20, y), (x, y - 8), (x + 20, y)), WHITE, 2.5)
    house(c, 220, 470)
    for x in (60, 400):
        c.rect(x - 6, 430, x + 6, 500, (150, 95, 55), 3)
        c.circle(x, 410, 36, (95, 180, 75))
    flowers(c, [(80, 560), (140, 540), (360, 550), (420, 580), (300, 590)])


def scene_park(c):
    sky_and_hills(c, sky=(170, 220, 250), grass=(140, 210, 100), horizon=280)
    c.circle(950, 200, 40, (255, 215, 70), (240, 160, 40), 4)
    for x, y, s in ((380, 70, 0.9), (860, 90, 1.1)):
        cloud(c, x, y, s)
    big_tree(c, 216, 520, 0.95)
    house(c, 820, 480, (200, 230, 250), (90, 130, 220))
    c.ellipse(487, 560, 150, 45, (160, 110, 70), (110, 75, 45), 3)
    flowers(c, [(380, 545), (420, 535), (460, 545), (520, 540), (560, 550), (600, 545), (440, 570), (540, 575)])
    c.rect(560, 360, 572, 470, (150, 95, 55), 3)
    c.rect(530, 350, 640, 380, (250, 200, 80), 6)
    c.text(585, 365, "PARK", 20, (220, 80, 40), None)


SCENES = {1: scene_garden, 2: scene_lake, 3: scene_park}
PREFIX = {1: "mx", 2: "num", 3: "word"}


def item_box(level, k):
    x, y = top_down(ITEMS[level][k])
    w, h = ITEM_SIZE
    # rounded half up, as the engine and the pack test place a picture
    x0, y0 = math.floor(x - w / 2 + 0.5), math.floor(y - h / 2 + 0.5)
    return x0, y0, x0 + w, y0 + h


def highlighted(img):
    """The pressed look: a bright yellow glow round the item, lit up."""
    a = img.split()[3]
    glow = a.filter(ImageFilter.MaxFilter(9)).filter(ImageFilter.GaussianBlur(3))
    halo = Image.new("RGBA", img.size, (255, 230, 60, 255))
    halo.putalpha(glow.point(lambda v: min(255, v * 2)))
    lit = ImageEnhance.Brightness(img).enhance(1.25)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(halo)
    out.alpha_composite(lit)
    return out


def make_picture(out, level):
    c = Canvas(W, H, ss=SS)
    SCENES[level](c)
    bg = c.image()
    d = out / "findRes"
    for k in range(len(ITEMS[level])):
        layer = item_layer(level, k)
        bg.alpha_composite(layer)
        item = layer.crop(item_box(level, k))
        save_png(item, d / ("f_pic%d_%d.png" % (level, k + 1)))
        save_png(highlighted(item), d / ("f_pic%d_%d_sel.png" % (level, k + 1)))
        save_png(target_picture(level, k, True), d / ("f_%s%d.png" % (PREFIX[level], k + 1)))
        save_png(target_picture(level, k, False), d / ("f_%s_y%d.png" % (PREFIX[level], k + 1)))
    save_png(bg.convert("RGB").convert("RGBA"), d / ("f_bg%d.png" % level))


def make_tray_and_panel(out):
    w, h = TRAY
    c = Canvas(w, h)
    wood = (200, 140, 80)
    c.rect(-10, 8, w + 10, h + 20, wood, 24, OUTLINE, 4)
    c.rect(-10, 8, w + 10, 34, shade(wood, 1.2), 14, None)
    for x in range(40, w, 160):
        c.line(draw.bezier((x, 60), (x + 40, 70), (x + 90, 58)), shade(wood, 0.8), 2.5)
        c.line(draw.bezier((x + 50, 120), (x + 90, 110), (x + 130, 124)), shade(wood, 0.8), 2.5)
    save_png(c.image(), out / "findRes" / "f_pic1.png")
    pw, ph = PANEL
    p = Canvas(pw, ph)
    p.rect(4, 8, pw - 4, ph - 2, (0, 0, 0, 60), 22, None)
    p.rect(4, 4, pw - 4, ph - 8, (255, 250, 232), 22, (250, 180, 70), 5)
    p.rect(14, 14, pw - 14, ph - 18, None, 14, (250, 215, 150), 2.5)
    save_png(p.image(), out / "findRes" / "f_dt.png")


def _house_face(c, cx, cy):
    c.poly([(cx - 34, cy - 2), (cx, cy - 32), (cx + 34, cy - 2)], (240, 80, 70), OUTLINE, 3)
    c.rect(cx - 24, cy - 4, cx + 24, cy + 28, (255, 245, 220), 4, OUTLINE, 3)
    c.rect(cx - 8, cy + 8, cx + 8, cy + 28, (170, 110, 70), 3, OUTLINE, 2.5)
    c.rect(cx + 12, cy - 30, cx + 22, cy - 14, (170, 110, 70), 2, OUTLINE, 2.5)


def make_home_button(out):
    for name, pressed in (("fd_home.png", False), ("fd_home1.png", True)):
        img = draw.button(110, 100, (120, 200, 90), pressed, draw_face=_house_face)
        save_png(img, out / "foodRes" / name)


def tasks():
    return [("picture%d" % lv, lambda d, lv=lv: make_picture(d, lv)) for lv in ITEMS] + [
        ("tray_panel", make_tray_and_panel), ("home_button", make_home_button)]
