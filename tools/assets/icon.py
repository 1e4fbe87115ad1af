"""The game's icon for the desktop: a friendly lion's face, as pictures of
48, 64, 128 and 256 px and as a scalable drawing made of the same shapes."""
import pathlib

from PIL import Image, ImageDraw

SIZE = 256
SKY = (120, 200, 240)
MANE = (226, 132, 40)
FACE = (250, 200, 90)
DARK = (70, 40, 20)
CHEEK = (240, 150, 120)

# Shapes on a 256 x 256 canvas: (kind, box or points, colour).
SHAPES = [
    ("rounded", (8, 8, 248, 248), SKY),
    ("ellipse", (28, 30, 228, 230), MANE),
    ("ellipse", (62, 66, 194, 206), FACE),
    ("ellipse", (58, 52, 96, 90), FACE),    # ears
    ("ellipse", (160, 52, 198, 90), FACE),
    ("ellipse", (94, 108, 114, 130), DARK),  # eyes
    ("ellipse", (142, 108, 162, 130), DARK),
    ("ellipse", (76, 140, 102, 160), CHEEK),
    ("ellipse", (154, 140, 180, 160), CHEEK),
    ("polygon", [(112, 142), (144, 142), (128, 160)], DARK),  # nose
]
SMILE = (104, 150, 152, 186)


def _hex(c):
    return "#%02x%02x%02x" % c


SIZES = (48, 64, 128, 256)


def _face(scale=1, inset=0, full_sky=False):
    """The icon drawn at SIZE * scale pixels; the face shrunk by inset (a part of
    the side) towards the middle, over a square sky when full_sky."""
    side = SIZE * scale
    img = Image.new("RGBA", (side, side), SKY + (255,) if full_sky else (0, 0, 0, 0))
    g = ImageDraw.Draw(img)
    k = scale * (1 - 2 * inset)
    shift = side * inset

    def at(v):
        return v * k + shift

    for kind, where, colour in SHAPES:
        if kind == "rounded":
            if not full_sky:
                g.rounded_rectangle([v * scale for v in where], radius=48 * scale, fill=colour)
        elif kind == "ellipse":
            g.ellipse([at(v) for v in where], fill=colour)
        else:
            g.polygon([(at(x), at(y)) for x, y in where], fill=colour)
    g.arc([at(v) for v in SMILE], 20, 160, fill=DARK, width=max(1, round(6 * k)))
    return img


# The browser's icons: (file, size, purpose). The maskable one fills its square
# with sky and keeps the face inside the middle circle every mask leaves.
WEB_ICONS = (("web-192.png", 192, "any"), ("web-512.png", 512, "any"),
             ("web-maskable-512.png", 512, "maskable"), ("web-apple-180.png", 180, "any"))


def draw_web(folder):
    folder.mkdir(parents=True, exist_ok=True)
    plain = _face(scale=2)
    masked = _face(scale=2, inset=0.12, full_sky=True)
    for name, size, purpose in WEB_ICONS:
        # The home screens of tablets round the corners themselves: a full square there.
        source = masked if purpose == "maskable" or "apple" in name else plain
        path = folder / name
        source.resize((size, size), Image.LANCZOS).save(path)
    return list(WEB_ICONS)


def draw_png(folder):
    img = _face()
    folder.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        shown = img if size == SIZE else img.resize((size, size), Image.LANCZOS)
        shown.save(folder / ("zoo-%d.png" % size))


def draw_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (SIZE, SIZE, SIZE, SIZE)]
    for kind, where, colour in SHAPES:
        if kind == "rounded":
            x0, y0, x1, y1 = where
            parts.append('<rect x="%d" y="%d" width="%d" height="%d" rx="48" fill="%s"/>'
                         % (x0, y0, x1 - x0, y1 - y0, _hex(colour)))
        elif kind == "ellipse":
            x0, y0, x1, y1 = where
            parts.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>'
                         % ((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, _hex(colour)))
        else:
            parts.append('<polygon points="%s" fill="%s"/>'
                         % (" ".join("%d,%d" % p for p in where), _hex(colour)))
    # The smile: the lower part of the ellipse SMILE, as the picture draws it.
    parts.append('<path d="M 108 175 Q 128 196 148 175" fill="none" stroke="%s" stroke-width="6" '
                 'stroke-linecap="round"/>' % _hex(DARK))
    parts.append("</svg>")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(parts) + "\n")


def tasks():
    return [
        ("icon-png", lambda d: draw_png(pathlib.Path(d) / "icons")),
        ("icon-svg", lambda d: draw_svg(pathlib.Path(d) / "icons" / "zoo.svg")),
    ]
