"""Shared drawing helpers: fonts, outlined shapes, a cartoon-animal kit,
the sticker table and deterministic PNG saving.

Everything is drawn supersampled and scaled down, so edges are smooth
without any randomness; the same call always gives the same bytes.
"""
import math
import pathlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from . import png_bands

SS = 3  # supersampling factor

OUTLINE = (58, 38, 30, 255)
WHITE = (255, 255, 255, 255)
BLACK = (35, 30, 30, 255)
PINK = (240, 130, 150, 255)
SHADOW = (0, 0, 0, 60)

FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

_font_cache = {}


def font(size, cjk=False):
    """A bold Latin font, or the CJK font when the text holds Chinese."""
    key = (int(size), cjk)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_CJK if cjk else FONT_BOLD, int(size))
    return _font_cache[key]


def has_cjk(text):
    return any(ord(ch) > 0x2e80 for ch in text)


def rgba(c, a=None):
    if len(c) == 3:
        c = (c[0], c[1], c[2], 255)
    if a is not None:
        c = (c[0], c[1], c[2], a)
    return tuple(int(v) for v in c)


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    c = rgba(c)
    if f < 1:
        return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])
    g = f - 1
    return (int(c[0] + (255 - c[0]) * g), int(c[1] + (255 - c[1]) * g),
            int(c[2] + (255 - c[2]) * g), c[3])


def rot(points, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca)
            for x, y in points]


def bezier(p0, p1, p2, n=18):
    pts = []
    for i in range(n + 1):
        t = i / n
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        pts.append((x, y))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Canvas:
    """A supersampled RGBA drawing surface.

    Coordinates are in "units": the canvas is w x h pixels and k pixels per
    unit (k = w / units_w), top-left origin.  `image()` returns the final,
    downscaled picture.
    """

    def __init__(self, w, h, units_w=None, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h = int(w), int(h)
        self.k = self.w / (units_w or self.w)
        self.ss = ss
        self.f = self.k * ss
        self.img = Image.new("RGBA", (self.w * ss, self.h * ss), rgba(bg))
        self.d = ImageDraw.Draw(self.img)
        self.lw = 3.2  # default outline width in units
        self.dy = 0.0  # vertical shift of everything drawn, in units
        self._d = self.d
        self._layer = None

    def _see_through(self, *colours):
        # ImageDraw overwrites pixels; a see-through colour must be laid over what is there.
        for c in colours:
            if c is not None and rgba(c)[3] < 255:
                return True
        return False

    def _begin(self, *colours):
        if self._see_through(*colours):
            self._layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            self.d = ImageDraw.Draw(self._layer)
        else:
            self._layer = None

    def _end(self):
        if getattr(self, "_layer", None) is not None:
            self.img.alpha_composite(self._layer)
            self._layer = None
            self.d = self._d

    def P(self, pts):
        return [(x * self.f, (y + self.dy) * self.f) for x, y in pts]

    def _w(self, width):
        return max(1, int(round((self.lw if width is None else width) * self.f)))

    def ellipse(self, cx, cy, rx, ry, fill, outline=OUTLINE, width=None):
        cy += self.dy
        box = [(cx - rx) * self.f, (cy - ry) * self.f, (cx + rx) * self.f, (cy + ry) * self.f]
        f = rgba(fill) if fill is not None else None
        self._begin(fill, outline)
        if outline is None:
            self.d.ellipse(box, fill=f)
        else:
            self.d.ellipse(box, fill=f, outline=rgba(outline), width=self._w(width))
        self._end()

    def circle(self, cx, cy, r, fill, outline=OUTLINE, width=None):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=OUTLINE, width=None):
        y0 += self.dy
        y1 += self.dy
        box = [x0 * self.f, y0 * self.f, x1 * self.f, y1 * self.f]
        kw = {"fill": rgba(fill) if fill is not None else None}
        if outline is not None:
            kw["outline"] = rgba(outline)
            kw["width"] = self._w(width)
        self._begin(fill, outline)
        if radius:
            self.d.rounded_rectangle(box, radius=radius * self.f, **kw)
        else:
            self.d.rectangle(box, **kw)
        self._end()

    def poly(self, pts, fill, outline=OUTLINE, width=None):
        p = self.P(pts)
        self._begin(fill)
        self.d.polygon(p, fill=rgba(fill) if fill is not None else None)
        self._end()
        if outline is not None:
            self.line(pts + [pts[0]], outline, width)

    def line(self, pts, color=OUTLINE, width=None):
        p = self.P(pts)
        w = self._w(width)
        self._begin(color)
        self.d.line(p, fill=rgba(color), width=w, joint="curve")
        r = w / 2
        for x, y in (p[0], p[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(color))
        self._end()

    def tube(self, pts, color, width, outline=OUTLINE, ow=None):
        """A thick outlined stroke: tails, necks, trunks, legs."""
        ow = self.lw if ow is None else ow
        if outline is not None:
            self.line(pts, outline, width + 2 * ow)
        self.line(pts, color, width)

    def star(self, cx, cy, r, fill, outline=OUTLINE, width=None, inner=0.45, start=-90):
        self.poly(star_points(cx, cy, r, r * inner, 5, start), fill, outline, width)

    def text(self, cx, cy, s, size, fill, stroke=OUTLINE, stroke_w=None):
        f = font(size * self.f, has_cjk(s))
        sw = self._w(stroke_w if stroke_w is not None else size * 0.08) if stroke else 0
        self.d.text((cx * self.f, (cy + self.dy) * self.f), s, font=f, fill=rgba(fill), anchor="mm",
                    stroke_width=sw, stroke_fill=rgba(stroke) if stroke else None)

    def paste(self, img, cx, cy):
        """Alpha-composite a finished (1x) picture centred at a unit point."""
        big = img.resize((img.width * self.ss, img.height * self.ss), Image.LANCZOS)
        x = int(round(cx * self.f - big.width / 2))
        y = int(round((cy + self.dy) * self.f - big.height / 2))
        self.img.alpha_composite(big, (max(0, x), max(0, y)),
                                 (max(0, -x), max(0, -y)))

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def text_width(s, size):
    f = font(size, has_cjk(s))
    b = f.getbbox(s)
    return b[2] - b[0]


def save_png(img, path):
    """Save without metadata so every run writes the same bytes."""
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    png_bands.save(img, path, compress_level=6)


def scaled_into(img, w, h, scale, dx=0, dy=0, rotate=0):
    """`img` scaled by `scale` (and rotated) centred on a w x h transparent canvas."""
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if scale <= 0.01:
        return out
    nw, nh = max(1, int(round(img.width * scale))), max(1, int(round(img.height * scale)))
    im = img.resize((nw, nh), Image.LANCZOS)
    if rotate:
        im = im.rotate(rotate, resample=Image.BICUBIC, expand=True)
    x = int(round((w - im.width) / 2 + dx))
    y = int(round((h - im.height) / 2 + dy))
    out.alpha_composite(im, (max(0, x), max(0, y)), (max(0, -x), max(0, -y)))
    return out


def with_alpha(img, factor):
    r, g, b, a = img.split()
    a = a.point(lambda v: int(v * factor))
    return Image.merge("RGBA", (r, g, b, a))


def greyed(img, tint=(150, 150, 160), alpha=1.0):
    """A flat grey silhouette of a picture (its not-found / not-owned look)."""
    a = img.split()[3]
    if alpha != 1.0:
        a = a.point(lambda v: int(v * alpha))
    flat = Image.new("RGBA", img.size, rgba(tint))
    flat.putalpha(a)
    # keep a faint hint of the drawing's lines
    lum = img.convert("L").point(lambda v: 255 if v > 90 else 170)
    mixed = ImageChops.multiply(flat.convert("RGB"), Image.merge("RGB", (lum, lum, lum)))
    out = mixed.convert("RGBA")
    out.putalpha(a)
    return out


def die_cut(img, border=6, color=(255, 255, 255, 255)):
    """Add a white die-cut edge around a picture, as on a real sticker."""
    a = img.split()[3]
    size = 2 * int(border) + 1
    grown = a.filter(ImageFilter.MaxFilter(size if size <= 9 else 9))
    while size > 9:
        grown = grown.filter(ImageFilter.MaxFilter(9))
        size -= 8
    grown = grown.filter(ImageFilter.GaussianBlur(0.8)).point(lambda v: 255 if v > 100 else v * 2)
    edge = Image.new("RGBA", img.size, rgba(color))
    edge.putalpha(grown)
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh = Image.new("RGBA", img.size, (40, 30, 20, 90))
    sh.putalpha(grown.point(lambda v: v * 90 // 255))
    shadow.alpha_composite(sh, (2, 3))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(shadow)
    out.alpha_composite(edge)
    out.alpha_composite(img)
    return out


# ---------------------------------------------------------------------------
# Cartoon-animal kit
# ---------------------------------------------------------------------------

class Pose:
    """Idle-motion parameters of one animation frame."""

    def __init__(self, t=0.0, blink=False, cheer=0.0, mouth=False):
        self.t = t % 1.0
        self.blink = blink
        self.cheer = cheer  # 0 = arms down, 1 = arms up
        self.mouth = mouth or cheer > 0.5
        s = math.sin(2 * math.pi * self.t)
        self.bob = s * 4.0
        self.wag = s * 22.0
        self.swing = math.cos(2 * math.pi * self.t) * 10.0

    @staticmethod
    def idle(n, frames=7):
        """Pose for frame n (0-based) of a looping idle animation."""
        return Pose(t=n / frames, blink=(n == frames // 2))


def eyes(c, x1, x2, y, r, p, look=0.0, white=True):
    for x in (x1, x2):
        if p.blink:
            c.line(bezier((x - r, y), (x, y + r * 0.9), (x + r, y)), OUTLINE, 2.8)
        elif white:
            c.ellipse(x, y, r, r * 1.15, WHITE, OUTLINE, 2.2)
            c.ellipse(x + look, y + r * 0.15, r * 0.58, r * 0.68, BLACK, None)
            c.circle(x + look - r * 0.2, y - r * 0.2, r * 0.22, WHITE, None)
        else:
            c.ellipse(x, y, r * 0.62, r * 0.75, BLACK, None)
            c.circle(x - r * 0.2, y - r * 0.25, r * 0.24, WHITE, None)


def smile(c, cx, cy, w, p, tongue=True):
    if p.mouth:
        c.poly(bezier((cx - w, cy), (cx, cy + w * 1.9), (cx + w, cy)), (150, 40, 50), OUTLINE, 2.4)
        if tongue:
            c.ellipse(cx, cy + w * 0.75, w * 0.45, w * 0.25, (240, 110, 120), None)
    else:
        c.line(bezier((cx - w, cy), (cx - w * 0.5, cy + w * 0.7), (cx, cy)), OUTLINE, 2.6)
        c.line(bezier((cx, cy), (cx + w * 0.5, cy + w * 0.7), (cx + w, cy)), OUTLINE, 2.6)


def cheeks(c, x1, x2, y, r=6):
    for x in (x1, x2):
        c.ellipse(x, y, r, r * 0.7, (255, 150, 160, 150), None)


def arms(c, p, color, y=128, spread=44, length=26, width=15, paw=None):
    """Two arms; they swing a little when idle and go up when cheering."""
    for side in (-1, 1):
        sx = 100 + side * spread
        # screen angles (0 = right, 90 = down): hanging down and a little out,
        # or raised up and out; cheering blends between the two
        down = 90 - side * (8 + p.swing * 0.2)
        up = 90 - side * 140
        a = math.radians(down + (up - down) * p.cheer)
        ex = sx + math.cos(a) * length
        ey = y + math.sin(a) * length
        c.tube([(sx, y), (ex, ey)], color, width)
        if paw:
            c.circle(ex, ey, width * 0.45, paw, None)


def legs(c, color, y=168, gap=22, w=17, h=22, pad=None):
    for side in (-1, 1):
        x = 100 + side * gap
        c.rect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, color, radius=w / 2)
        if pad:
            c.ellipse(x, y + h / 2 - 4, w * 0.32, 3, pad, None)


def ground_shadow(c, cx=100, cy=190, rx=56, ry=7):
    if getattr(c, "no_shadow", False):
        return
    c.ellipse(cx, cy, rx, ry, SHADOW, None)


def _front_base(c, p, body, belly=None, tail=None, arm_color=None, leg_color=None,
                body_rx=44, body_ry=40):
    """Shared front-view chibi body; returns the head centre."""
    hy = 80 + p.bob
    ground_shadow(c)
    if tail:
        tail(c, p)
    legs(c, leg_color or body)
    c.ellipse(100, 140 + p.bob * 0.4, body_rx, body_ry, body)
    if belly:
        c.ellipse(100, 146 + p.bob * 0.4, body_rx * 0.6, body_ry * 0.65, belly, None)
    arms(c, p, arm_color or body, y=122 + p.bob * 0.5)
    return 100, hy


def _ears_round(c, hx, hy, r, color, inner, dx=36, dy=-36):
    for side in (-1, 1):
        c.circle(hx + side * dx, hy + dy, r, color)
        c.circle(hx + side * dx, hy + dy, r * 0.55, inner, None)


def draw_tiger(c, p):
    orange, pale = (250, 150, 40), (255, 244, 225)

    def tail(c, p):
        pts = bezier((128, 150), (170, 140 + p.wag * 0.5), (165, 100 + p.wag))
        c.tube(pts, orange, 11)
        for i in (6, 11, 16):
            x, y = pts[i]
            c.circle(x, y, 4.5, BLACK, None)
    hx, hy = _front_base(c, p, orange, pale, tail)
    for dx in (-20, 0, 20):
        c.rect(100 + dx - 3, 112 + p.bob * 0.4, 100 + dx + 3, 126 + p.bob * 0.4, BLACK, 3, None)
    _ears_round(c, hx, hy, 15, orange, pale)
    c.circle(hx, hy, 50, orange)
    for dx in (-1, 1):
        c.poly([(hx + dx * 50, hy - 6), (hx + dx * 32, hy - 2), (hx + dx * 50, hy + 4)], BLACK, None)
        c.poly([(hx + dx * 50, hy + 10), (hx + dx * 34, hy + 15), (hx + dx * 49, hy + 19)], BLACK, None)
    for dx in (-10, 0, 10):
        c.poly([(hx + dx - 4, hy - 49), (hx + dx + 4, hy - 49), (hx + dx, hy - 32)], BLACK, None)
    c.ellipse(hx, hy + 20, 30, 22, pale, None)
    eyes(c, hx - 19, hx + 19, hy - 8, 9, p)
    c.poly([(hx - 8, hy + 7), (hx + 8, hy + 7), (hx, hy + 15)], (230, 90, 110), OUTLINE, 2)
    smile(c, hx, hy + 18, 9, p)
    cheeks(c, hx - 32, hx + 32, hy + 12)


def draw_lion(c, p):
    gold, mane, pale = (245, 195, 80), (200, 105, 40), (255, 235, 190)

    def tail(c, p):
        pts = bezier((128, 150), (172, 150 + p.wag * 0.4), (168, 108 + p.wag))
        c.tube(pts, gold, 10)
        c.circle(pts[-1][0], pts[-1][1], 10, mane)
    hx, hy = _front_base(c, p, gold, pale, tail)
    for i in range(14):
        a = math.radians(i * 360 / 14 + p.t * 20)
        c.circle(hx + math.cos(a) * 50, hy + math.sin(a) * 48, 20, mane)
    c.circle(hx, hy, 50, mane, None)
    _ears_round(c, hx, hy, 11, gold, pale, 30, -30)
    c.circle(hx, hy, 40, gold)
    c.ellipse(hx, hy + 17, 24, 17, pale, None)
    eyes(c, hx - 15, hx + 15, hy - 8, 8, p)
    c.poly([(hx - 7, hy + 6), (hx + 7, hy + 6), (hx, hy + 13)], (150, 70, 50), OUTLINE, 2)
    smile(c, hx, hy + 16, 8, p)
    cheeks(c, hx - 27, hx + 27, hy + 10)


def draw_bear(c, p, body=(160, 100, 58), muzzle=(230, 195, 150)):
    def tail(c, p):
        c.circle(140, 160, 9, body)
    hx, hy = _front_base(c, p, body, muzzle, tail)
    _ears_round(c, hx, hy, 15, body, muzzle)
    c.circle(hx, hy, 48, body)
    c.ellipse(hx, hy + 16, 22, 17, muzzle)
    eyes(c, hx - 18, hx + 18, hy - 8, 8, p, white=False)
    c.ellipse(hx, hy + 8, 8, 6, BLACK, None)
    smile(c, hx, hy + 19, 8, p)
    cheeks(c, hx - 31, hx + 31, hy + 8)


def draw_panda(c, p):
    white, black = (250, 250, 250), (40, 40, 48)

    def tail(c, p):
        c.circle(140, 160, 8, white)
    ground_shadow(c)
    tail(c, p)
    hy = 80 + p.bob
    legs(c, black)
    c.ellipse(100, 140 + p.bob * 0.4, 44, 40, white)
    c.rect(58, 112 + p.bob * 0.4, 142, 130 + p.bob * 0.4, black, 9, None)
    arms(c, p, black, y=122 + p.bob * 0.5)
    hx = 100
    _ears_round(c, hx, hy, 15, black, (80, 80, 90))
    c.circle(hx, hy, 48, white)
    for side in (-1, 1):
        pts = [(hx + side * 19 + 11 * math.cos(math.radians(a)) * (1 if True else 1),
                hy - 6 + 15 * math.sin(math.radians(a))) for a in range(0, 360, 20)]
        c.poly(rot(pts, hx + side * 19, hy - 6, side * -30), black, None)
    eyes(c, hx - 18, hx + 18, hy - 7, 6, p, white=False)
    for side in (-1, 1):
        if not p.blink:
            c.circle(hx + side * 18, hy - 8, 4.2, WHITE, None)
            c.circle(hx + side * 18, hy - 7, 2.6, BLACK, None)
    c.ellipse(hx, hy + 10, 7, 5, black, None)
    smile(c, hx, hy + 18, 8, p)
    cheeks(c, hx - 31, hx + 31, hy + 12)


def draw_monkey(c, p):
    brown, face = (150, 90, 50), (248, 205, 160)

    def tail(c, p):
        pts = bezier((130, 160), (185, 165), (175, 120 + p.wag * 0.6))
        pts += bezier(pts[-1], (168, 95 + p.wag * 0.6), (155, 112 + p.wag * 0.4), 8)[1:]
        c.tube(pts, brown, 8)
    hx, hy = _front_base(c, p, brown, face, tail)
    for side in (-1, 1):
        c.circle(hx + side * 48, hy + 2, 16, brown)
        c.circle(hx + side * 48, hy + 2, 9, face, None)
    c.circle(hx, hy, 46, brown)
    c.circle(hx - 15, hy - 6, 18, face, None)
    c.circle(hx + 15, hy - 6, 18, face, None)
    c.ellipse(hx, hy + 16, 29, 20, face, None)
    eyes(c, hx - 14, hx + 14, hy - 7, 8, p)
    c.ellipse(hx - 4, hy + 7, 2, 2.5, OUTLINE, None)
    c.ellipse(hx + 4, hy + 7, 2, 2.5, OUTLINE, None)
    smile(c, hx, hy + 19, 10, p)
    c.rect(hx - 20, hy - 50, hx + 20, hy - 40, brown, 5, None)


def draw_elephant(c, p):
    grey, inner = (165, 178, 200), (240, 175, 190)
    hy = 82 + p.bob
    hx = 100
    ground_shadow(c)
    c.tube([(136, 150), (152, 165 + p.wag * 0.3)], grey, 5)
    legs(c, grey, gap=24, w=20, pad=(235, 235, 235))
    c.ellipse(100, 142 + p.bob * 0.4, 48, 40, grey)
    arms(c, p, grey, y=124 + p.bob * 0.5, width=17)
    for side in (-1, 1):
        flap = 1 + 0.08 * math.sin(2 * math.pi * p.t + side)
        c.ellipse(hx + side * 50, hy - 2, 32 * flap, 38, grey)
        c.ellipse(hx + side * 52, hy - 1, 21 * flap, 27, inner, None)
    c.circle(hx, hy, 44, grey)
    up = p.cheer
    tip = (hx + 14 + 6 * math.sin(2 * math.pi * p.t), hy + 62 - up * 50)
    trunk = bezier((hx, hy + 12), (hx - 4, hy + 52), tip)
    c.tube(trunk, grey, 18)
    for i in (5, 9, 13):
        x, y = trunk[i]
        c.line([(x - 6, y), (x + 6, y)], shade(grey, 0.7), 1.6)
    for side in (-1, 1):
        c.poly([(hx + side * 12, hy + 22), (hx + side * 20, hy + 24), (hx + side * 21, hy + 38)],
               WHITE, OUTLINE, 2)
    eyes(c, hx - 18, hx + 18, hy - 8, 7.5, p)
    cheeks(c, hx - 30, hx + 30, hy + 10)


def draw_hippo(c, p):
    body, muzzle = (170, 140, 200), (200, 175, 225)
    hx, hy = _front_base(c, p, body, muzzle, None)
    for side in (-1, 1):
        c.circle(hx + side * 30, hy - 36, 10, body)
        c.circle(hx + side * 30, hy - 36, 5, (240, 160, 190), None)
    c.ellipse(hx, hy - 8, 42, 34, body)
    m_open = 8 if p.mouth else 0
    c.ellipse(hx, hy + 24 + m_open / 2, 50, 30 + m_open / 2, muzzle)
    if p.mouth:
        c.ellipse(hx, hy + 34, 28, 12, (150, 40, 60), OUTLINE, 2)
        for side in (-1, 1):
            c.rect(hx + side * 20 - 4, hy + 24, hx + side * 20 + 4, hy + 32, WHITE, 2, OUTLINE, 1.6)
    else:
        c.line(bezier((hx - 26, hy + 36), (hx, hy + 46), (hx + 26, hy + 36)), OUTLINE, 2.6)
    c.ellipse(hx - 14, hy + 14, 5, 7, shade(body, 0.6), None)
    c.ellipse(hx + 14, hy + 14, 5, 7, shade(body, 0.6), None)
    eyes(c, hx - 18, hx + 18, hy - 20, 8, p)
    cheeks(c, hx - 40, hx + 40, hy + 26)


def draw_elk(c, p):
    brown, pale, horn = (165, 105, 60), (235, 205, 160), (235, 210, 160)

    def tail(c, p):
        c.circle(140, 160, 7, pale)
    hx, hy = _front_base(c, p, brown, pale, tail)
    for side in (-1, 1):
        base = (hx + side * 20, hy - 38)
        tip = (hx + side * 62, hy - 72 + p.bob * 0.2)
        c.tube(bezier(base, (hx + side * 30, hy - 70), tip), horn, 8)
        for f in (0.45, 0.75):
            bx = base[0] + (tip[0] - base[0]) * f
            by = base[1] + (tip[1] - base[1]) * f - 10
            c.tube([(bx, by), (bx + side * 2, by - 24)], horn, 7)
        c.tube([(hx + side * 50, hy - 55), (hx + side * 72, hy - 50)], horn, 7)
    for side in (-1, 1):
        ear = rot([(hx + side * 38, hy - 14), (hx + side * 66, hy - 22), (hx + side * 40, hy - 2)],
                  hx + side * 38, hy - 10, side * p.swing * 0.4)
        c.poly(ear, brown)
    c.ellipse(hx, hy, 38, 44, brown)
    c.ellipse(hx, hy + 26, 24, 19, pale)
    c.ellipse(hx - 8, hy + 24, 3.5, 4.5, OUTLINE, None)
    c.ellipse(hx + 8, hy + 24, 3.5, 4.5, OUTLINE, None)
    eyes(c, hx - 16, hx + 16, hy - 10, 7.5, p)
    smile(c, hx, hy + 34, 7, p, tongue=False)


def draw_kangaroo(c, p):
    tan, pale = (210, 145, 85), (245, 215, 170)
    hy = 70 + p.bob
    hx = 100
    ground_shadow(c)
    c.tube(bezier((120, 165), (165, 178), (188, 150 + p.wag * 0.3)), tan, 16)
    for side in (-1, 1):
        c.ellipse(100 + side * 22, 182, 20, 8, tan)
    c.ellipse(100, 140 + p.bob * 0.5, 40, 42, tan)
    c.ellipse(100, 152 + p.bob * 0.5, 26, 24, pale)
    c.line(bezier((78, 148 + p.bob * 0.5), (100, 160 + p.bob * 0.5), (122, 148 + p.bob * 0.5)), OUTLINE, 2.6)
    # the joey peeking out of the pouch
    jy = 142 + p.bob * 0.5 - 3 * math.sin(2 * math.pi * p.t)
    c.circle(100, jy, 11, tan)
    c.ellipse(94, jy - 12, 4, 8, tan)
    c.ellipse(106, jy - 12, 4, 8, tan)
    c.circle(96, jy - 1, 1.8, BLACK, None)
    c.circle(104, jy - 1, 1.8, BLACK, None)
    c.rect(76, 146 + p.bob * 0.5, 124, 168 + p.bob * 0.5, pale, 10)
    arms(c, p, tan, y=118 + p.bob * 0.5, spread=34, length=20, width=11)
    for side in (-1, 1):
        ear = rot([(hx + side * 12, hy - 30), (hx + side * 26, hy - 78), (hx + side * 30, hy - 30)],
                  hx + side * 20, hy - 30, side * p.swing * 0.5)
        c.poly(ear, tan)
        c.poly(rot([(hx + side * 16, hy - 34), (hx + side * 25, hy - 66), (hx + side * 27, hy - 34)],
                   hx + side * 20, hy - 30, side * p.swing * 0.5), (240, 170, 170), None)
    c.ellipse(hx, hy, 34, 36, tan)
    c.ellipse(hx, hy + 20, 20, 15, pale)
    c.ellipse(hx, hy + 12, 6, 4.5, BLACK, None)
    eyes(c, hx - 14, hx + 14, hy - 6, 7.5, p)
    smile(c, hx, hy + 21, 6, p)
    cheeks(c, hx - 24, hx + 24, hy + 10, 5)


def draw_penguin(c, p):
    navy, orange = (45, 55, 90), (250, 160, 40)
    ground_shadow(c, rx=44)
    b = p.bob
    for side in (-1, 1):
        c.ellipse(100 + side * 18, 186, 16, 7, orange)
    for side in (-1, 1):
        flap = -30 * p.cheer + side * 6 * math.sin(2 * math.pi * p.t)
        w = rot([(100 + side * 44, 95 + b), (100 + side * 68, 150 + b), (100 + side * 44, 145 + b)],
                100 + side * 44, 100 + b, side * (12 - flap))
        c.poly(w, navy)
    c.ellipse(100, 115 + b, 50, 72, navy)
    c.ellipse(100, 128 + b, 36, 55, WHITE, None)
    c.circle(83, 80 + b, 16, WHITE, None)
    c.circle(117, 80 + b, 16, WHITE, None)
    eyes(c, 86, 114, 78 + b, 7, p)
    c.poly([(88, 92 + b), (112, 92 + b), (100, 108 + b + (4 if p.mouth else 0))], orange, OUTLINE, 2.4)
    cheeks(c, 72, 128, 98 + b)


def draw_sea_lion(c, p):
    body, light = (130, 108, 96), (175, 150, 135)
    b = p.bob
    ground_shadow(c, rx=60)
    c.ellipse(80, 182, 30, 9, body)
    c.ellipse(130, 182, 26, 9, body)
    c.poly([(60, 185), (75, 95 + b), (125, 95 + b), (145, 185)], body, None)
    c.ellipse(100, 150, 48, 38, body)
    c.ellipse(100, 140 + b * 0.5, 30, 40, light, None)
    c.ellipse(100, 100 + b, 30, 44, body, None)
    for side in (-1, 1):
        fl = rot([(100 + side * 30, 130), (100 + side * 62, 170), (100 + side * 34, 165)],
                 100 + side * 30, 130, side * (p.swing - 40 * p.cheer))
        c.poly(fl, shade(body, 0.8))
    hy = 62 + b
    c.ellipse(100, hy, 30, 27, body)
    c.ellipse(100, hy + 13, 17, 11, light)
    for side in (-1, 1):
        for dy in (-2, 3):
            c.line([(100 + side * 10, hy + 12 + dy), (100 + side * 30, hy + 8 + dy * 2)], OUTLINE, 1.3)
    c.ellipse(100, hy + 6, 5, 3.5, BLACK, None)
    eyes(c, 89, 111, hy - 8, 6.5, p)
    # ball balanced on the nose
    bx = 100 + 6 * math.sin(2 * math.pi * p.t)
    by = 18 - abs(math.sin(2 * math.pi * p.t)) * 6
    c.circle(bx, by, 15, (240, 70, 70))
    c.poly([(bx - 15, by), (bx + 15, by), (bx + 9, by + 11), (bx - 9, by + 11)], (255, 220, 60), None)
    c.circle(bx, by, 15, None, OUTLINE)


def _side_legs(c, xs, top, bottom, color, hoof, sway, width=12):
    for i, x in enumerate(xs):
        dx = sway if i % 2 == 0 else -sway
        c.tube([(x, top), (x + dx, bottom)], color, width)
        if hoof:
            c.rect(x + dx - width / 2 - 1, bottom - 2, x + dx + width / 2 + 1, bottom + 5, hoof, 2)


def draw_horse_like(c, p, body, mane, stripes=False, blaze=None):
    b = p.bob * 0.6
    ground_shadow(c, rx=66, cy=192)
    # tail
    c.tube(bezier((150, 104 + b), (170, 115 + b), (165 + p.wag * 0.4, 160)), mane, 10)
    _side_legs(c, (60, 76, 128, 144), 125 + b, 182, shade(body, 0.92), (80, 60, 50), p.swing * 0.25)
    c.ellipse(102, 112 + b, 54, 30, body)
    # neck and head
    neck = [(55, 110 + b), (48, 45 + b), (72, 40 + b), (88, 105 + b)]
    c.poly(neck, body)
    c.ellipse(102, 112 + b, 50, 26, body, None)
    hx, hy = 46, 48 + b
    c.poly(rot([(hx - 8, hy - 24), (hx - 2, hy - 44), (hx + 6, hy - 22)], hx, hy - 20, p.swing * 0.3), body)
    c.ellipse(hx, hy, 22, 25, body)
    c.ellipse(hx - 22, hy + 14, 20, 15, shade(body, 1.25) if not stripes else (70, 70, 80))
    c.ellipse(hx - 30, hy + 12, 3, 3.5, OUTLINE, None)
    if blaze:
        c.poly([(hx - 6, hy - 18), (hx + 2, hy - 18), (hx - 14, hy + 6), (hx - 20, hy + 2)], blaze, None)
    if stripes:
        for i in range(6):
            x = 70 + i * 14
            c.poly([(x, 86 + b), (x + 7, 86 + b), (x + 2, 125 + b), (x - 3, 118 + b)], BLACK, None)
        for yy in (54, 68, 82):
            c.poly([(50, yy + b), (82, yy - 4 + b), (82, yy + 3 + b), (52, yy + 6 + b)], BLACK, None)
        for yy in (36, 46):
            c.line([(hx + 4, hy + yy - 44), (hx + 18, hy + yy - 48)], BLACK, 4)
    # mane along the neck
    for i in range(6):
        t = i / 5
        x = 58 + t * 18
        y = 30 + t * 55 + b
        c.circle(x + 4, y, 8, mane, None)
    c.circle(hx + 8, hy - 22, 8, mane, None)
    eyes(c, hx - 6, hx - 6, hy - 4, 6.5, p)
    smile(c, hx - 28, hy + 22, 5, p, tongue=False)
    c.ellipse(102, 112 + b, 54, 30, None, OUTLINE)


def draw_zebra(c, p):
    draw_horse_like(c, p, (250, 250, 250), (40, 40, 45), stripes=True)


def draw_horse(c, p):
    draw_horse_like(c, p, (185, 115, 60), (95, 55, 30), blaze=(250, 240, 225))


def draw_giraffe(c, p):
    yellow, patch = (250, 205, 80), (195, 115, 45)
    b = p.bob * 0.5
    ground_shadow(c, cx=90, cy=222, rx=50)
    c.tube(bezier((130, 150 + b), (142, 160), (140 + p.wag * 0.3, 180)), yellow, 5)
    c.circle(140 + p.wag * 0.3, 184, 5, patch, None)
    _side_legs(c, (58, 72, 112, 126), 155 + b, 214, yellow, (110, 70, 40), p.swing * 0.2, 11)
    c.ellipse(92, 146 + b, 44, 26, yellow)
    sway = 4 * math.sin(2 * math.pi * p.t)
    hx, hy = 64 + sway, 38 + b
    neck = [(62, 150 + b), (56 + sway, 50 + b), (76 + sway, 48 + b), (96, 140 + b)]
    c.poly(neck, yellow)
    c.ellipse(92, 146 + b, 40, 22, yellow, None)
    for x, y, r in ((80, 140, 8), (100, 150, 7), (116, 140, 6), (70, 150, 6), (72, 100, 6),
                    (68, 75, 5), (78, 122, 6), (97, 135, 5), (84, 158, 4)):
        c.circle(x + (sway * (150 - y) / 100 if y < 130 else 0), y + b, r, patch, None)
    c.line([(56 + sway, 50 + b), (62, 150 + b)], OUTLINE, 3)
    c.line([(76 + sway, 48 + b), (96, 140 + b)], OUTLINE, 3)
    c.ellipse(92, 146 + b, 44, 26, None, OUTLINE)
    for dx in (-8, 8):
        c.tube([(hx + dx, hy - 14), (hx + dx * 1.3, hy - 30)], yellow, 4)
        c.circle(hx + dx * 1.3, hy - 31, 5, patch)
    for side in (-1, 1):
        c.ellipse(hx + side * 24, hy - 8, 10, 5, yellow)
    c.ellipse(hx, hy, 20, 22, yellow)
    c.ellipse(hx, hy + 16, 16, 11, (245, 225, 170))
    c.circle(hx - 5, hy + 15, 2, OUTLINE, None)
    c.circle(hx + 5, hy + 15, 2, OUTLINE, None)
    eyes(c, hx - 9, hx + 9, hy - 4, 5.5, p)
    smile(c, hx, hy + 21, 5, p, tongue=False)


def draw_ostrich(c, p):
    dark, neck_c, beak = (70, 60, 65), (245, 185, 175), (250, 165, 60)
    b = p.bob * 0.7
    ground_shadow(c, cx=90, cy=212, rx=46)
    for i, x in enumerate((76, 104)):
        dx = p.swing * 0.3 * (1 if i else -1)
        c.tube([(x, 130 + b), (x + dx, 205)], neck_c, 7)
        c.ellipse(x + dx - 5, 207, 11, 5, neck_c)
    for i in range(5):
        c.ellipse(140 + i * 2, 95 + i * 9 + b, 20, 10, WHITE)
    c.ellipse(92, 112 + b, 52, 34, dark)
    c.ellipse(86, 120 + b, 34, 16, shade(dark, 1.3), None)
    sway = 5 * math.sin(2 * math.pi * p.t)
    hx, hy = 56 + sway, 30 + b
    c.tube(bezier((70, 98 + b), (50, 70 + b), (hx, hy + 8)), neck_c, 12)
    c.ellipse(hx, hy, 17, 15, neck_c)
    c.circle(hx + 4, hy - 14, 4, dark, None)
    c.circle(hx - 2, hy - 15, 4, dark, None)
    c.poly([(hx - 12, hy + 1), (hx - 34, hy + 6), (hx - 12, hy + 10)], beak, OUTLINE, 2)
    eyes(c, hx - 2, hx - 2, hy - 3, 6, p)


def draw_crocodile(c, p):
    green, belly = (95, 175, 70), (200, 230, 130)
    b = p.bob * 0.5
    # canvas is 230 x 140 units: long and low
    ground_shadow(c, 118, 128, 100, 8)
    tail = bezier((180, 96 + b), (202, 94 + b), (214, 82 + b + p.wag * 0.4))
    c.tube(tail, green, 16)
    for x in (70, 96, 150, 176):
        c.ellipse(x, 116, 12, 12, shade(green, 0.85))
    c.ellipse(128, 94 + b, 64, 24, green)
    c.ellipse(128, 104 + b, 50, 10, belly, None)
    for i in range(6):
        x = 92 + i * 16
        c.poly([(x - 7, 74 + b), (x, 62 + b), (x + 7, 74 + b)], shade(green, 0.8))
    jaw = 16 if p.mouth else 6
    c.rect(18, 86 + b, 92, 102 + b, green, 8)
    c.rect(14, 70 + b - jaw * 0.5, 94, 88 + b - jaw * 0.5, green, 9)
    for i in range(6):
        x = 24 + i * 11
        c.poly([(x, 87 + b - jaw * 0.5), (x + 5, 95 + b - jaw * 0.5), (x + 9, 87 + b - jaw * 0.5)],
               WHITE, OUTLINE, 1.4)
    if p.mouth:
        c.rect(20, 88 + b - jaw * 0.5 + 6, 90, 88 + b, (180, 60, 70), 3, None)
    c.circle(22, 70 + b - jaw * 0.5, 3, OUTLINE, None)
    for x in (72, 94):
        c.circle(x, 64 + b - jaw * 0.5, 11, green)
        if p.blink:
            c.line([(x - 6, 64 + b - jaw * 0.5), (x + 6, 64 + b - jaw * 0.5)], OUTLINE, 2.4)
        else:
            c.circle(x, 64 + b - jaw * 0.5, 7, WHITE, OUTLINE, 1.8)
            c.circle(x + 1, 65 + b - jaw * 0.5, 3.6, BLACK, None)
    cheeks(c, 60, 60, 84 + b)


# Small extra creatures and things used by the stickers and the find pictures.

def draw_duck(c, p):
    yellow, orange = (255, 220, 60), (250, 150, 40)
    ground_shadow(c, rx=50)
    for side in (-1, 1):
        c.ellipse(100 + side * 18, 184, 16, 6, orange)
    c.ellipse(108, 140 + p.bob * 0.3, 58, 40, yellow)
    c.poly([(160, 130), (182, 112 + p.wag * 0.2), (166, 148)], yellow)
    c.ellipse(118, 140, 26, 16, shade(yellow, 0.92))
    c.circle(82, 82 + p.bob, 36, yellow)
    c.ellipse(50, 92 + p.bob, 20, 9, orange)
    eyes(c, 72, 96, 74 + p.bob, 7, p)
    cheeks(c, 64, 104, 92 + p.bob)


def draw_chick(c, p):
    yellow, orange = (255, 225, 90), (250, 150, 40)
    ground_shadow(c, rx=44)
    for side in (-1, 1):
        c.tube([(100 + side * 14, 160), (100 + side * 14, 184)], orange, 5)
    c.circle(100, 118 + p.bob, 58, yellow)
    for side in (-1, 1):
        c.poly(rot([(100 + side * 52, 112), (100 + side * 76, 126), (100 + side * 52, 140)],
                   100 + side * 52, 120, side * 12 * p.cheer), shade(yellow, 0.9))
    for dx in (-8, 0, 8):
        c.ellipse(100 + dx, 58 + p.bob, 6, 12, yellow)
    c.circle(100, 118 + p.bob, 58, yellow, None)
    eyes(c, 82, 118, 104 + p.bob, 8, p)
    c.poly([(90, 120 + p.bob), (110, 120 + p.bob), (100, 136 + p.bob)], orange, OUTLINE, 2.4)
    cheeks(c, 70, 130, 126 + p.bob, 7)


def draw_rabbit(c, p):
    white, pink = (250, 250, 250), (250, 180, 195)
    hx, hy = _front_base(c, p, white, None, lambda c, p: c.circle(140, 160, 10, white))
    for side in (-1, 1):
        ear = rot([(hx + side * 16 + 12 * math.cos(math.radians(a)), hy - 60 + 34 * math.sin(math.radians(a)))
                   for a in range(0, 360, 15)], hx + side * 16, hy - 30, side * (10 + p.swing * 0.5))
        c.poly(ear, white)
        inner = rot([(hx + side * 16 + 6 * math.cos(math.radians(a)), hy - 60 + 26 * math.sin(math.radians(a)))
                     for a in range(0, 360, 15)], hx + side * 16, hy - 30, side * (10 + p.swing * 0.5))
        c.poly(inner, pink, None)
    c.circle(hx, hy, 44, white)
    eyes(c, hx - 16, hx + 16, hy - 6, 8, p)
    c.ellipse(hx, hy + 10, 6, 4.5, pink, OUTLINE, 1.6)
    smile(c, hx, hy + 16, 7, p)
    cheeks(c, hx - 28, hx + 28, hy + 10)


def draw_frog(c, p):
    green, belly = (110, 200, 80), (220, 245, 160)
    ground_shadow(c, rx=60)
    for side in (-1, 1):
        c.ellipse(100 + side * 44, 176, 26, 12, green)
    c.ellipse(100, 140, 58, 42, green)
    c.ellipse(100, 150, 38, 26, belly, None)
    for side in (-1, 1):
        c.circle(100 + side * 30, 88 + p.bob, 22, green)
        if p.blink:
            c.line([(100 + side * 30 - 10, 88 + p.bob), (100 + side * 30 + 10, 88 + p.bob)], OUTLINE, 2.6)
        else:
            c.circle(100 + side * 30, 88 + p.bob, 14, WHITE, OUTLINE, 2)
            c.circle(100 + side * 30, 90 + p.bob, 7, BLACK, None)
            c.circle(100 + side * 30 - 3, 86 + p.bob, 2.5, WHITE, None)
    c.ellipse(100, 118, 52, 20, green, None)
    smile(c, 100, 122, 22, p, tongue=True)
    cheeks(c, 58, 142, 126)


def draw_turtle(c, p):
    shell, skin = (90, 160, 80), (170, 210, 110)
    ground_shadow(c, rx=70)
    for x in (58, 142):
        c.ellipse(x, 168, 16, 14, skin)
    c.ellipse(170 - 0 + p.wag * 0.1, 150, 16, 8, skin)
    c.circle(40, 120 + p.bob, 24, skin)
    c.ellipse(100, 130, 62, 48, shell)
    c.rect(40, 140, 160, 160, shell, 8, None)
    for x, y in ((100, 112), (74, 132), (126, 132), (100, 148)):
        c.poly([(x + 14 * math.cos(math.radians(a)), y + 12 * math.sin(math.radians(a)))
                for a in range(0, 360, 60)], shade(shell, 1.3), OUTLINE, 2)
    c.line([(38, 158), (162, 158)], OUTLINE, 3)
    eyes(c, 32, 50, 114 + p.bob, 5.5, p)
    smile(c, 36, 128 + p.bob, 6, p, tongue=False)


def draw_fish(c, p):
    body, fin = (255, 140, 60), (255, 200, 80)
    c.poly([(150, 100), (190, 70 + p.wag * 0.4), (190, 130 + p.wag * 0.4)], fin)
    c.ellipse(96, 100, 62, 42, body)
    c.poly([(80, 60), (120, 40), (120, 64)], fin)
    for x in (100, 124):
        c.line(bezier((x, 70), (x + 12, 100), (x, 130)), shade(body, 0.8), 3)
    eyes(c, 62, 62, 92, 10, p)
    smile(c, 44, 112, 6, p, tongue=False)
    for i, (x, y) in enumerate(((30, 60), (22, 36))):
        c.circle(x, y - p.bob, 6 - i * 2, (200, 235, 255), OUTLINE, 1.6)


def draw_butterfly(c, p):
    w1, w2 = (250, 120, 180), (150, 120, 240)
    flap = 0.75 + 0.25 * math.cos(2 * math.pi * p.t)
    for side in (-1, 1):
        c.ellipse(100 + side * 40 * flap, 72, 40 * flap, 38, w1)
        c.ellipse(100 + side * 32 * flap, 134, 30 * flap, 28, w2)
        c.circle(100 + side * 44 * flap, 70, 12 * flap, WHITE, None)
        c.circle(100 + side * 34 * flap, 136, 9 * flap, (255, 230, 90), None)
    c.ellipse(100, 104, 10, 50, (80, 60, 70))
    for side in (-1, 1):
        c.line(bezier((100, 58), (100 + side * 8, 30), (100 + side * 24, 24)), OUTLINE, 2.6)
        c.circle(100 + side * 24, 24, 5, (80, 60, 70), None)
    eyes(c, 95, 105, 64, 3.2, p, white=False)


def draw_balloon(c, p):
    colors = ((240, 70, 80), (70, 160, 240), (255, 205, 50))
    c.line(bezier((100, 190), (85, 160), (80, 130)), OUTLINE, 2)
    c.line(bezier((100, 190), (110, 150), (124, 120)), OUTLINE, 2)
    c.line(bezier((100, 190), (100, 150), (100, 100)), OUTLINE, 2)
    for (x, y), col in zip(((72, 80), (128, 70), (100, 56)), colors):
        c.ellipse(x, y + p.bob, 34, 40, col)
        c.ellipse(x - 12, y - 14 + p.bob, 7, 12, (255, 255, 255, 170), None)
        c.poly([(x - 5, y + 44 + p.bob), (x + 5, y + 44 + p.bob), (x, y + 37 + p.bob)], col, OUTLINE, 2)


def draw_banana(c, p):
    yel = (255, 220, 60)
    outer = bezier((40, 50), (40, 170), (170, 150), 24)
    inner = bezier((150, 130), (70, 140), (70, 50), 24)
    c.poly(outer + inner, yel)
    c.line(bezier((55, 70), (62, 145), (150, 144)), shade(yel, 0.8), 2.4)
    c.rect(32, 36, 48, 56, (140, 110, 50), 4)
    c.circle(168, 148, 5, (110, 80, 40), None)


def draw_ice_cream(c, p):
    cone = (225, 165, 90)
    c.poly([(62, 100), (138, 100), (100, 192)], cone)
    for i in range(4):
        c.line([(70 + i * 18, 104), (96 + i * 6, 170)], shade(cone, 0.75), 2)
    c.circle(100, 86, 36, (255, 180, 200))
    c.circle(76, 66, 28, (250, 240, 210))
    c.circle(124, 66, 28, (150, 95, 60))
    c.circle(100, 40, 16, (230, 40, 60))
    c.line([(100, 26), (108, 12)], (60, 140, 60), 3)
    for x, y, col in ((80, 90, (80, 200, 250)), (112, 96, (255, 230, 60)), (96, 74, (120, 210, 90))):
        c.rect(x - 5, y - 2, x + 5, y + 2, col, 2, None)


def draw_tree(c, p):
    c.rect(88, 120, 112, 190, (150, 95, 55), 6)
    for x, y, r in ((100, 60, 44), (62, 96, 36), (138, 96, 36), (100, 104, 40)):
        c.circle(x, y, r, (90, 180, 70))
    for x, y, r in ((100, 60, 44), (62, 96, 36), (138, 96, 36), (100, 104, 40)):
        c.circle(x, y, r - 3, (105, 195, 80), None)
    for x, y in ((80, 60), (120, 88), (70, 110), (110, 40)):
        c.circle(x, y, 7, (240, 70, 70), OUTLINE, 2)


# name -> (drawing function, canvas units (w, h))
ANIMALS = {
    "tiger": (draw_tiger, (200, 200)),
    "lion": (draw_lion, (200, 200)),
    "elephant": (draw_elephant, (200, 200)),
    "bear": (draw_bear, (200, 200)),
    "giraffe": (draw_giraffe, (160, 230)),
    "kangaroo": (draw_kangaroo, (200, 200)),
    "panda": (draw_panda, (200, 200)),
    "ostrich": (draw_ostrich, (180, 220)),
    "crocodile": (draw_crocodile, (230, 140)),
    "penguin": (draw_penguin, (200, 200)),
    "hippo": (draw_hippo, (200, 200)),
    "sea lion": (draw_sea_lion, (200, 200)),
    "monkey": (draw_monkey, (200, 200)),
    "zebra": (draw_zebra, (200, 200)),
    "horse": (draw_horse, (200, 200)),
    "elk": (draw_elk, (200, 224)),
    "duck": (draw_duck, (200, 200)),
    "chick": (draw_chick, (200, 200)),
    "rabbit": (draw_rabbit, (200, 222)),
    "frog": (draw_frog, (200, 200)),
    "turtle": (draw_turtle, (200, 200)),
    "fish": (draw_fish, (200, 200)),
    "butterfly": (draw_butterfly, (200, 200)),
    "balloon": (draw_balloon, (200, 200)),
    "banana": (draw_banana, (200, 200)),
    "ice cream": (draw_ice_cream, (200, 200)),
    "tree": (draw_tree, (200, 200)),
}


# creatures drawn lower on a taller canvas, so ears and antlers fit
SHIFT = {"elk": 24, "rabbit": 22}


def draw_animal(name, width, pose=None, height=None, shadow=True):
    """Picture of a kit creature `width` pixels wide (height follows its units)."""
    fn, (uw, uh) = ANIMALS[name]
    h = height or int(round(width * uh / uw))
    c = Canvas(width, h, uw)
    c.dy = SHIFT.get(name, 0)
    c.no_shadow = not shadow
    fn(c, pose or Pose())
    return c.image()


# ---------------------------------------------------------------------------
# The 19 stickers, shared by the reward screen and the sticker book.
# ---------------------------------------------------------------------------

# number -> (English word, Chinese word, kit creature)
STICKERS = {
    1: ("duck", "鸭子", "duck"),
    2: ("rabbit", "兔子", "rabbit"),
    3: ("chick", "小鸡", "chick"),
    4: ("balloons", "气球", "balloon"),
    5: ("banana", "香蕉", "banana"),
    6: ("ice cream", "冰淇淋", "ice cream"),
    7: ("tree", "大树", "tree"),
    8: ("fish", "小鱼", "fish"),
    9: ("turtle", "乌龟", "turtle"),
    10: ("frog", "青蛙", "frog"),
    11: ("butterfly", "蝴蝶", "butterfly"),
    12: ("lion", "狮子", "lion"),
    13: ("tiger", "老虎", "tiger"),
    14: ("elephant", "大象", "elephant"),
    15: ("giraffe", "长颈鹿", "giraffe"),
    16: ("panda", "熊猫", "panda"),
    17: ("zebra", "斑马", "zebra"),
    18: ("penguin", "企鹅", "penguin"),
    19: ("monkey", "猴子", "monkey"),
}


def draw_sticker(number, size):
    """Sticker `number` (1..19) as a size x size RGBA picture with a white
    die-cut edge on a transparent background."""
    _, _, kind = STICKERS[number]
    _, (uw, uh) = ANIMALS[kind]
    border = max(2, size // 28)
    inner = size - 4 * border
    scale = min(inner / uw, inner / uh)
    pic = draw_animal(kind, max(1, int(uw * scale)), Pose(t=0.0, mouth=True),
                      height=max(1, int(uh * scale)), shadow=False)
    canvas = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    canvas.alpha_composite(pic, ((size - pic.width) // 2, (size - pic.height) // 2))
    return die_cut(canvas, border)


# ---------------------------------------------------------------------------
# Buttons and labels
# ---------------------------------------------------------------------------

def button(w, h, color, pressed=False, radius=None, draw_face=None):
    """A round-cornered pressable button; pressed = darker and pushed down.

    `draw_face(c, cx, cy)` paints the face's content in pixel units.
    """
    c = Canvas(w, h)
    r = radius if radius is not None else min(w, h) * 0.3
    depth = max(4, h * 0.08)
    top = depth if pressed else 0
    col = shade(color, 0.78) if pressed else rgba(color)
    c.rect(3, depth + 2, w - 3, h - 3, shade(color, 0.55), r)
    c.rect(3, top + 2, w - 3, h - 3 - depth + top, col, r)
    if not pressed:
        c.rect(12, top + 8, w - 12, top + (h - depth) * 0.38, (255, 255, 255, 70), r * 0.6, None)
    if draw_face:
        draw_face(c, w / 2, (h - depth) / 2 + top + 1)
    return c.image()


def label_card(text, w, h, bg=(255, 250, 235), fg=(230, 90, 40), size=None, border=(250, 170, 60)):
    """A rounded card holding one word, used for names and words."""
    c = Canvas(w, h)
    c.rect(3, 5, w - 3, h - 2, (0, 0, 0, 50), h * 0.3, None)
    c.rect(3, 3, w - 3, h - 6, bg, h * 0.3, border, 5)
    s = size or h * 0.55
    while text_width(text, s) > w - 30 and s > 10:
        s -= 1
    c.text(w / 2, (h - 4) / 2, text, s, fg, WHITE, s * 0.1)
    return c.image()
