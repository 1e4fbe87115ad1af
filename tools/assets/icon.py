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


def draw_png(folder):
    img = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    g = ImageDraw.Draw(img)
    for kind, where, colour in SHAPES:
        if kind == "rounded":
            g.rounded_rectangle(where, radius=48, fill=colour)
        elif kind == "ellipse":
            g.ellipse(where, fill=colour)
        else:
            g.polygon(where, fill=colour)
    g.arc(SMILE, 20, 160, fill=DARK, width=6)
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
