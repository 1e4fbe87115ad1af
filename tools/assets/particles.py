"""The star burst shown when something is found or finished."""
from PIL import ImageFilter, Image

from assets import draw

STAR_PICTURE = "particles/right_star.png"

# A short burst: 0.15 s of emission, particles live at most 0.75 s, so the
# system has ended and removed itself within 0.9 s.
RIGHT_STAR = [
    ("texture", "string", STAR_PICTURE),
    ("emitSeconds", "real", 0.15),
    ("maxParticles", "integer", 40),
    ("rate", "real", 260),
    ("life", "real", 0.6),
    ("lifeVar", "real", 0.15),
    ("angle", "real", 90),
    ("angleVar", "real", 180),
    ("speed", "real", 230),
    ("speedVar", "real", 70),
    ("gravityX", "real", 0),
    ("gravityY", "real", -320),
    ("spreadX", "real", 10),
    ("spreadY", "real", 10),
    ("sizeStart", "real", 34),
    ("sizeStartVar", "real", 10),
    ("sizeEnd", "real", 10),
    ("colorStart", "string", "1 0.95 0.45 1"),
    ("colorEnd", "string", "1 0.6 0.2 0"),
    ("spinStart", "real", 0),
    ("spinEnd", "real", 300),
]


def _fmt(kind, value):
    if kind == "real":
        return "%g" % value
    if kind == "integer":
        return "%d" % value
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))


def plist_text(entries):
    """The engine's particle description: a property list of key/value pairs."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, kind, value in entries:
        lines.append("  <key>%s</key>" % key)
        lines.append("  <%s>%s</%s>" % (kind, _fmt(kind, value), kind))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def write_plist(path, entries):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(plist_text(entries), encoding="utf-8")


def star_picture(size=64):
    """A white star with a soft halo; the system's colours tint it."""
    c = draw.Canvas(size, size, 64)
    c.star(32, 32, 28, (255, 255, 255), (225, 225, 225), 2.5, inner=0.46)
    c.star(29, 28, 10, (255, 255, 255), None)
    star = c.image()
    glow = star.split()[3].filter(ImageFilter.GaussianBlur(4)).point(lambda v: v // 2)
    out = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    halo = Image.new("RGBA", (size, size), (255, 255, 255, 255))
    halo.putalpha(glow)
    out.alpha_composite(halo)
    out.alpha_composite(star)
    return out


def make_right_star(out):
    draw.save_png(star_picture(), out / STAR_PICTURE)
    write_plist(out / "right_star.plist", RIGHT_STAR)


def tasks():
    return [("right_star", make_right_star)]
