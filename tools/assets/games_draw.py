"""Drawing kit for the pictures of the later games and the sticker book.

Everything is drawn at twice the size and halved at the end, which gives
smooth edges without any anti-aliasing support in ImageDraw. Coordinates
passed to a Canvas are in final pixels, origin top left, y down.
"""

import math
import pathlib

from PIL import Image, ImageDraw, ImageFont

from . import png_bands

SUPER = 2
INK = (52, 36, 38, 255)        # the dark outline every shape gets
WHITE = (255, 255, 255, 255)
BLACK = (30, 24, 26, 255)
PINK = (255, 150, 170, 255)
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def rgba(c, a=255):
    return c if len(c) == 4 else (c[0], c[1], c[2], a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def darker(c, f=0.75):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3] if len(c) == 4 else 255)


def lighter(c, f=0.35):
    return mix(rgba(c), (255, 255, 255, 255), f)


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=56):
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def rotate(pts, cx, cy, deg):
    ca, sa = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def rot_pt(p, cx, cy, deg):
    return rotate([p], cx, cy, deg)[0]


def shift(pts, dx, dy):
    return [(x + dx, y + dy) for x, y in pts]


def catmull(pts, closed=True, steps=8):
    """A smooth curve through every point (so dots stay on the outline)."""
    n = len(pts)
    out = []
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                       + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    if not closed:
        out.append(pts[-1])
    return out


def rrect_pts(x0, y0, x1, y1, r, n=8):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


_fonts = {}


def font(size, path=FONT_BOLD):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


class Canvas:
    """An RGBA picture drawn at SUPER times its size."""

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=SUPER):
        self.w, self.h, self.s = w, h, ss
        self.im = Image.new("RGBA", (w * ss, h * ss), rgba(bg))
        self.d = ImageDraw.Draw(self.im)
        self.ox, self.oy = 0.0, 0.0   # where the canvas's top left lies in the caller's coordinates

    def _p(self, pts):
        s, ox, oy = self.s, self.ox, self.oy
        return [((x - ox) * s, (y - oy) * s) for x, y in pts]

    def _w(self, width):
        return max(1, int(round(width * self.s)))

    def poly(self, pts, fill=None, outline=INK, width=4):
        p = self._p(pts)
        if fill is not None:
            self.d.polygon(p, fill=rgba(fill))
        if outline is not None and width > 0:
            self.d.line(p + p[:2], fill=rgba(outline), width=self._w(width), joint="curve")

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=INK, width=4, rot=0.0):
        if rot == 0.0:
            s = self.s
            cx, cy = cx - self.ox, cy - self.oy
            box = [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s]
            if fill is not None:
                self.d.ellipse(box, fill=rgba(fill))
            if outline is not None and width > 0:
                w = self._w(width)
                self.d.ellipse([box[0] - w / 2, box[1] - w / 2, box[2] + w / 2, box[3] + w / 2],
                               outline=rgba(outline), width=w)
            return
        self.poly(ellipse_pts(cx, cy, rx, ry, rot), fill, outline, width)

    def circle(self, cx, cy, r, fill=None, outline=INK, width=4):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def line(self, pts, color=INK, width=4, caps=True):
        p = self._p(pts)
        w = self._w(width)
        self.d.line(p, fill=rgba(color), width=w, joint="curve")
        if caps:
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - w / 2 + 0.5, y - w / 2 + 0.5, x + w / 2 - 0.5, y + w / 2 - 0.5], fill=rgba(color))

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=INK, width=4):
        self.poly(rrect_pts(x0, y0, x1, y1, r), fill, outline, width)

    def text(self, cx, cy, s, size, fill=WHITE, stroke=INK, stroke_w=0, path=FONT_BOLD):
        self.d.text(((cx - self.ox) * self.s, (cy - self.oy) * self.s), s, font=font(int(size * self.s), path), fill=rgba(fill),
                    anchor="mm", stroke_width=int(stroke_w * self.s), stroke_fill=rgba(stroke))

    def paste(self, img, cx, cy):
        """Lays a finished (final-size) picture centred on (cx, cy)."""
        big = img.resize((img.width * self.s, img.height * self.s), Image.BILINEAR)
        self.im.alpha_composite(big, (int(round((cx - self.ox - img.width / 2) * self.s)),
                                      int(round((cy - self.oy - img.height / 2) * self.s))))

    def layer(self):
        """A blank canvas of the same size for things to blend in afterwards."""
        c = Canvas(self.w, self.h, ss=self.s)
        c.ox, c.oy = self.ox, self.oy
        return c

    def blend(self, other, opacity=1.0):
        im = other.im
        if opacity < 1.0:
            a = im.getchannel("A").point(lambda v: int(v * opacity))
            im = im.copy()
            im.putalpha(a)
        self.im.alpha_composite(im)

    def image(self):
        return self.im.reduce(self.s) if self.s > 1 else self.im.copy()


def save(img, out, rel):
    path = pathlib.Path(out) / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    png_bands.save(img, path)


def save_frames(out, prefix, count, draw_frame):
    """Writes prefix1.png .. prefix<count>.png; draw_frame(i, count) returns a picture."""
    for i in range(1, count + 1):
        save(draw_frame(i, count), out, "%s%d.png" % (prefix, i))


def wave(i, n, cycles=1.0, phase=0.0):
    """A smooth -1..1 swing over a looping animation of n frames."""
    return math.sin(2 * math.pi * (cycles * (i - 1) / n + phase))


def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


# Faces and little bits shared by the animals.

def eye(c, x, y, r=9, look=(0, 0), blink=0.0, white=True):
    """A round cartoon eye; blink 1 is a closed, smiling arc."""
    if blink >= 0.99:
        c.line([(x - r, y), (x - r * 0.5, y - r * 0.45), (x + r * 0.5, y - r * 0.45), (x + r, y)], INK, max(2.5, r * 0.35))
        return
    ry = r * (1 - blink)
    if white:
        c.ellipse(x, y, r, ry, WHITE, INK, max(2, r * 0.25))
        c.ellipse(x + look[0] * r * 0.35, y + look[1] * r * 0.35, r * 0.55, ry * 0.6, BLACK, None)
        c.circle(x + look[0] * r * 0.35 - r * 0.2, y + look[1] * r * 0.35 - ry * 0.25, r * 0.2, WHITE, None)
    else:
        c.ellipse(x, y, r, ry, BLACK, None)
        c.circle(x - r * 0.3, y - ry * 0.35, r * 0.3, WHITE, None)


def smile(c, x, y, w, open_=0.0, width=3.5):
    """A smile; open_ above 0 gives an open, happy mouth."""
    if open_ > 0.05:
        h = w * 0.55 * open_
        pts = [(x - w / 2, y)] + [(x - w / 2 + w * k / 12, y + h * math.sin(math.pi * k / 12)) for k in range(13)]
        c.poly(pts, (150, 40, 60, 255), INK, width)
        c.ellipse(x, y + h * 0.62, w * 0.22, h * 0.25, (255, 120, 140, 255), None)
    else:
        c.line([(x - w / 2 + w * k / 10, y + w * 0.28 * math.sin(math.pi * k / 10)) for k in range(11)], INK, width)


def frown(c, x, y, w, width=3.5):
    c.line([(x - w / 2 + w * k / 10, y - w * 0.25 * math.sin(math.pi * k / 10)) for k in range(11)], INK, width)


def cheeks(c, x0, x1, y, r):
    col = (255, 140, 160, 150)
    lay = c.layer()
    lay.ellipse(x0, y, r, r * 0.65, col, None)
    lay.ellipse(x1, y, r, r * 0.65, col, None)
    c.blend(lay)


def heart(c, x, y, r, fill=(255, 80, 110, 255), width=3):
    pts = []
    for k in range(40):
        t = 2 * math.pi * k / 40
        pts.append((x + r * 16 * math.sin(t) ** 3 / 16,
                    y - r * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 16))
    c.poly(pts, fill, INK, width)


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + 180 * k / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle(c, x, y, r, col=(255, 230, 80, 255)):
    c.poly(star_pts(x, y, r, r * 0.4, 4, -90), col, INK, max(1.5, r * 0.15))


def drop(c, x, y, r, col=(120, 200, 255, 255), width=2.5):
    pts = [(x, y - r * 1.8)] + [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a)))
                                for a in range(-30, 211, 15)]
    c.poly(pts, col, INK, width)
    c.circle(x - r * 0.35, y - r * 0.1, r * 0.25, WHITE, None)


def digit_series(out, stem, chars, w, h, size, fill, stroke=INK, stroke_w=3, plate=None):
    """One picture per character, all the same size: stem + index + ".png"."""
    for idx, ch in chars:
        c = Canvas(w, h)
        if plate:
            plate(c)
        c.text(w / 2, h / 2 + size * 0.02, ch, size, fill, stroke, stroke_w)
        save(c.image(), out, "%s%s.png" % (stem, idx))


def grass_tufts(c, rng, area, count, col, avoid=None, size=10):
    x0, y0, x1, y1 = area
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if avoid and avoid(x, y, size * 1.6):
            continue
        s = size * rng.uniform(0.7, 1.2)
        c.line([(x - s * 0.6, y - s * 0.9), (x - s * 0.2, y)], col, 2.5)
        c.line([(x, y - s * 1.2), (x, y)], col, 2.5)
        c.line([(x + s * 0.6, y - s * 0.9), (x + s * 0.2, y)], col, 2.5)


def flower(c, x, y, r, petal):
    for k in range(5):
        a = math.radians(72 * k - 90)
        c.circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.72, petal, INK, 2)
    c.circle(x, y, r * 0.6, (255, 220, 70, 255), INK, 2)


def bush(c, x, y, r, col=(70, 170, 70, 255)):
    for dx, dy, k in ((-0.7, 0.15, 0.7), (0.7, 0.15, 0.7), (0, -0.2, 0.9)):
        c.circle(x + dx * r, y + dy * r, r * k, col, INK, 3)
    c.circle(x - r * 0.25, y - r * 0.45, r * 0.22, lighter(col, 0.3), None)


def tree(c, x, y, r, col=(60, 160, 70, 255)):
    c.rrect(x - r * 0.18, y - r * 0.2, x + r * 0.18, y + r * 1.1, r * 0.08, (150, 95, 55, 255), INK, 3)
    for dx, dy, k in ((-0.55, 0.1, 0.6), (0.55, 0.1, 0.6), (0, -0.45, 0.75), (0, 0.05, 0.7)):
        c.circle(x + dx * r, y - r * 0.3 + dy * r, r * k, col, INK, 3)
    c.circle(x - r * 0.3, y - r * 0.85, r * 0.2, lighter(col, 0.3), None)


def cloud(c, x, y, r):
    for dx, dy, k in ((-1.0, 0.2, 0.6), (1.0, 0.2, 0.6), (-0.35, -0.15, 0.8), (0.45, -0.05, 0.75)):
        c.circle(x + dx * r, y + dy * r, r * k, WHITE, INK, 3)
    c.rrect(x - r * 1.0, y + 0.05 * r, x + r * 1.0, y + 0.8 * r, r * 0.35, WHITE, None)
    c.line([(x - r * 1.05, y + 0.8 * r), (x + r * 1.05, y + 0.8 * r)], INK, 3)


def sun(c, x, y, r):
    for k in range(12):
        a = math.radians(30 * k)
        c.line([(x + r * 1.25 * math.cos(a), y + r * 1.25 * math.sin(a)),
                (x + r * 1.6 * math.cos(a), y + r * 1.6 * math.sin(a))], (255, 190, 40, 255), 6)
    c.circle(x, y, r, (255, 215, 60, 255), INK, 4)
    eye(c, x - r * 0.35, y - r * 0.1, r * 0.12, white=False)
    eye(c, x + r * 0.35, y - r * 0.1, r * 0.12, white=False)
    smile(c, x, y + r * 0.25, r * 0.6, 0, 3)


def button_plate(w, h, col, pressed, radius=None):
    """A chunky round-cornered button; the pressed look sinks and darkens."""
    c = Canvas(w, h)
    r = radius if radius is not None else h * 0.3
    depth = 8
    face = darker(col, 0.82) if pressed else col
    top = depth if pressed else 2
    c.rrect(3, 2 + depth, w - 3, h - 3, r, darker(col, 0.55), INK, 4)
    c.rrect(3, top, w - 3, h - 3 - (0 if pressed else depth), r, face, INK, 4)
    if not pressed:
        c.rrect(14, top + 7, w - 14, top + 7 + (h - depth) * 0.18, r * 0.4, lighter(face, 0.45), None)
    return c


def place(size, img, anchor, at, sx=1.0, sy=1.0, rot=0.0):
    """img scaled by (sx, sy) about its point anchor, turned rot degrees
    (counter-clockwise on screen) and laid so that anchor lands on at, in a
    transparent picture of the given size."""
    a = math.radians(rot)
    ca, sa = math.cos(a), math.sin(a)
    # output -> input: undo the move, the turn, then the scale
    ax, ay = anchor
    tx, ty = at
    # inverse rotation of (X - tx, Y - ty)
    m00, m01 = ca / sx, -sa / sx
    m10, m11 = sa / sy, ca / sy
    data = (m00, m01, ax - m00 * tx - m01 * ty,
            m10, m11, ay - m10 * tx - m11 * ty)
    return img.transform(size, Image.AFFINE, data, resample=Image.BICUBIC)


def overlay(base, top, xy=(0, 0)):
    out = base.copy()
    out.alpha_composite(top, (int(xy[0]), int(xy[1])))
    return out


def polygon_mask(c, pts):
    """A mask of the polygon in the canvas's supersampled pixels."""
    m = Image.new("L", c.im.size, 0)
    ImageDraw.Draw(m).polygon(c._p(pts), fill=255)
    return m


def clipped(c, pts, paint):
    """Runs paint(layer) on a fresh layer and lays it on c only inside pts."""
    lay = c.layer()
    paint(lay)
    m = polygon_mask(c, pts)
    a = Image.composite(lay.im.getchannel("A"), Image.new("L", m.size, 0), m)
    lay.im.putalpha(a)
    c.im.alpha_composite(lay.im)


def plist(out, rel, entries):
    """Writes a particle description: entries is a list of (key, value)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, value in entries:
        lines.append("    <key>%s</key>" % key)
        if isinstance(value, str):
            lines.append("    <string>%s</string>" % value)
        elif isinstance(value, int):
            lines.append("    <integer>%d</integer>" % value)
        else:
            lines.append("    <real>%g</real>" % value)
    lines += ["</dict>", "</plist>", ""]
    path = pathlib.Path(out) / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines), encoding="utf-8")
