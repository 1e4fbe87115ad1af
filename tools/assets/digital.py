"""Connect the dots: for the crocodile, the seal and the zebra the dots
picture, the finished drawing, the animal's own background and its
animation. The outline of each animal runs through its twenty dots, so the
child's lines, the finished drawing and the animation all match."""

import functools
import math
import random

from assets import games_draw as g

H = 768

# The dots in joining order, bottom-left origin (as the game places them).
DOTS = (
    ((643.78, 601.64), (746.61, 616.61), (798.53, 494.81), (754.6, 392.98), (648.77, 372.02), (654.76, 275.18),
     (639.79, 197.31), (571.9, 167.35), (461.08, 160.36), (306.33, 181.33), (219.48, 229.25), (262.41, 252.21),
     (303.34, 268.19), (338.28, 290.15), (358.25, 340.07), (380.22, 407.96), (400.18, 455.88), (434.12, 521.77),
     (462.08, 568.69), (490.04, 579.67)),
    ((395.19, 547.73), (417.15, 588.66), (496.02, 658.54), (600.85, 652.56), (674.73, 571.69), (685.71, 527.76),
     (685.71, 457.87), (705.68, 368.02), (737.63, 292.15), (745.61, 206.29), (762.58, 152.38), (713.67, 143.39),
     (628.8, 131.41), (574.89, 141.39), (501.02, 145.39), (433.13, 134.41), (392.19, 145.39), (349.26, 146.39),
     (369.23, 199.3), (358.25, 286.16)),
    ((564.91, 358.04), (455.09, 320.1), (324.31, 389.99), (346.27, 512.78), (420.15, 575.68), (570.9, 583.67),
     (672.73, 639.57), (627.81, 548.73), (640.78, 474.85), (644.78, 348.06), (682.72, 251.22), (664.74, 240.23),
     (645.75, 281.16), (634.79, 188.32), (596.86, 155.37), (497.02, 159.36), (454.09, 181.33), (453.09, 276.17),
     (417.16, 239.23), (404.17, 255.21)),
)
ANIMAL_POS = ((532, 405), (535, 550), (519, 421))
FRAMES = (20, 25, 22)
FRAME_SIZE = ((700, 570), (520, 870), (450, 620))   # centred on ANIMAL_POS, room for the motion

PAPER = (255, 250, 236, 255)
DOT = (40, 110, 230, 255)
NUMBER = (60, 50, 90, 255)


def dots(p):
    return [(x, H - y) for x, y in DOTS[p]]


def _pivot(pts, idx, centre, deg):
    out = list(pts)
    for i in idx:
        out[i] = g.rot_pt(out[i], centre[0], centre[1], deg)
    return out


# Each animal is drawn in screen pixels (top-left origin) by a function
# taking the canvas, the animation phase t (0 = the pose of the finished
# drawing) and whether only the printed lines of the dots picture are wanted.

def crocodile(c, t, printed=False):
    green, pale, dark = (110, 190, 80, 255), (215, 235, 140, 255), (80, 150, 60, 255)
    d = dots(0)
    jaw = 16 * max(0.0, math.sin(4 * math.pi * t))          # two chomps
    wag = 9 * math.sin(2 * math.pi * t)
    hinge = (668, 262)
    d = _pivot(d, (2, 3), hinge, jaw)
    d = _pivot(d, (8, 9, 10, 11, 12), (470, 560), wag)
    head_top = [(522, 172), (575, 160), (615, 158)]
    outline = d + head_top
    curve = g.catmull(outline)
    bumps = ((548, 160, 26), (604, 150, 24))
    if printed:
        k = 19 * 8
        c.line(curve[k:] + curve[:1], g.INK, 4)
        for x, y, r in bumps:
            c.circle(x, y, r, None, g.INK, 4)
            c.circle(x + 3, y + 2, r * 0.45, None, g.INK, 3)
        c.circle(742, 170, 4, g.INK, None)
        c.line([(790, 250), (730, 262), (668, 262)], g.INK, 4)
        return
    c.poly(curve, green, g.INK, 5)
    belly = g.catmull([(642, 402), (652, 490), (632, 566), (580, 595), (560, 520), (590, 440)])

    def belly_paint(lay):
        lay.poly(belly, pale, None)
        for y in range(430, 590, 30):                           # belly bands
            lay.line([(550, y), (670, y - 6)], dark, 3)

    g.clipped(c, belly, belly_paint)
    for x, y, r in ((470, 420, 16), (430, 520, 12), (520, 500, 14), (330, 560, 10), (500, 300, 12)):
        g.clipped(c, curve, lambda lay, x=x, y=y, r=r: lay.circle(x, y, r, dark, None))
    for i in range(12, 19):                                    # bumps along the back
        (x0, y0), (x1, y1) = d[i], d[i + 1]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        nx, ny = -(y1 - y0), (x1 - x0)
        ln = math.hypot(nx, ny) or 1
        nx, ny = nx / ln, ny / ln
        if nx > 0:
            nx, ny = -nx, -ny
        c.poly([(x0 + (x1 - x0) * 0.2, y0 + (y1 - y0) * 0.2), (mx + nx * 16, my + ny * 16),
                (x0 + (x1 - x0) * 0.8, y0 + (y1 - y0) * 0.8)], dark, g.INK, 3)
    c.poly(curve, None, g.INK, 5)
    if jaw > 0.5:                                              # open mouth
        tip_up = dots(0)[2]
        tip_low = d[2]
        mouth = [hinge, (tip_up[0] - 4, tip_up[1] - 18), (tip_low[0] - 6, tip_low[1] - 4)]
        c.poly(mouth, (170, 50, 60, 255), g.INK, 4)
    c.line([(794, 236), (790, 250), (730, 262), hinge, (652, 252)], g.INK, 4)
    for x in range(690, 790, 18):                              # teeth on the upper jaw
        y = 262 - (x - 668) * 12 / 122
        c.poly([(x, y), (x + 10, y), (x + 5, y + 11)], (255, 255, 255, 255), g.INK, 2)
    c.ellipse(676, 446, 24, 11, green, g.INK, 4, rot=-20)      # little arm
    for fx, fy in ((596, 606), (478, 612)):                   # feet with claws
        c.ellipse(fx, fy, 36, 15, green, g.INK, 4)
        for k in (-1, 0, 1):
            c.circle(fx + 24 + k * 6, fy + 4 + abs(k) * 3, 4, (255, 255, 255, 255), g.INK, 2)
    for x, y, r in bumps:
        c.circle(x, y, r, green, g.INK, 4)
        g.eye(c, x + 3, y + 2, r * 0.55, look=(0.6, 0.2), blink=1.0 if 0.45 < t < 0.55 else 0.0)
    c.circle(742, 170, 4, g.INK, None)
    g.cheeks(c, 640, 640, 300, 12)


def _beach_ball(c, x, y, r, spin):
    cols = ((240, 70, 80, 255), (255, 255, 255, 255), (60, 140, 240, 255), (255, 210, 50, 255))
    for k in range(6):
        a0, a1 = spin + 60 * k, spin + 60 * (k + 1)
        pts = [(x, y)] + [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a)))
                          for a in range(int(a0), int(a1) + 1, 6)]
        c.poly(pts, cols[k % 4], None)
    c.circle(x, y, r, None, g.INK, 4)
    c.circle(x, y, r * 0.2, (255, 255, 255, 255), g.INK, 2)


def seal(c, t, printed=False):
    body, belly, dark = (120, 140, 165, 255), (200, 212, 225, 255), (90, 105, 130, 255)
    d = dots(1)
    clap = 14 * math.sin(4 * math.pi * t)
    d = _pivot(d, (17, 18), (395, 560), clap)
    chest = [(345, 420), (350, 350), (365, 290), (382, 248)]
    curve = g.catmull(d + chest)
    hop = abs(math.sin(2 * math.pi * t))
    ball_y = 176 - 140 * hop
    if printed:
        k = 19 * 8
        c.line(curve[k:] + curve[:1], g.INK, 4)
        c.circle(398, 176, 30, None, g.INK, 4)
        c.circle(398, 176, 6, None, g.INK, 3)
        c.ellipse(392, 214, 10, 7, g.INK, None)
        g.eye(c, 462, 178, 10, white=False)
        return
    c.poly(curve, body, g.INK, 5)
    g.clipped(c, curve, lambda lay: lay.poly(g.catmull([(352, 480), (346, 360), (372, 268), (425, 282),
                                                         (440, 400), (425, 480)]), belly, None))
    c.line([(372, 565), (405, 600), (430, 612)], dark, 4)
    fl = g.rotate([(392, 440), (352, 540), (372, 556), (430, 500)], 400, 450, clap * 0.6)
    c.poly(g.catmull(fl), dark, g.INK, 4)                     # front flipper
    c.ellipse(410, 230, 28, 18, belly, g.INK, 3)              # muzzle
    c.line([(735, 590), (742, 615)], dark, 4)                 # back flippers
    c.line([(705, 595), (700, 622)], dark, 4)
    c.poly(curve, None, g.INK, 5)
    for k, dy in enumerate((-6, 2, 10)):                      # whiskers
        c.line([(400, 232 + dy * 0.4), (360, 226 + dy * 1.6)], g.INK, 2)
    c.ellipse(392, 214, 10, 7, g.INK, None)
    c.circle(389, 211, 2.5, (255, 255, 255, 255), None)
    g.eye(c, 462, 178, 14, white=False, blink=1.0 if 0.3 < t < 0.38 else 0.0)
    g.smile(c, 414, 240, 18, 0.0, 3)
    g.cheeks(c, 450, 450, 212, 10)
    _beach_ball(c, 398, ball_y, 30, 200 * t)


def zebra(c, t, printed=False):
    white, black, grey = (252, 252, 252, 255), (40, 36, 40, 255), (120, 115, 125, 255)
    d = dots(2)
    nod = 5 * math.sin(2 * math.pi * t)
    twitch = 14 * max(0.0, math.sin(6 * math.pi * t))
    neck = (545, 400)
    head_idx = (0, 1, 2, 3, 4)
    d = _pivot(d, (6,), (625, 200), -twitch)
    d = _pivot(d, head_idx, neck, nod)

    def H_(p):                                                 # head features follow the nod
        return g.rot_pt(p, neck[0], neck[1], nod)

    outline = d[1:]
    curve = g.catmull(outline)
    if printed:
        g.eye(c, 420, 272, 14)
        c.circle(334, 350, 6, g.INK, None)
        return
    tail_tip = g.rot_pt((705, 610), 650, 560, 18 * math.sin(2 * math.pi * t))
    c.line([(648, 560), tail_tip], g.INK, 6)
    c.ellipse(tail_tip[0], tail_tip[1], 9, 14, black, g.INK, 2, rot=0)
    c.poly(curve, white, g.INK, 5)

    lay = c.layer()                                            # body stripes, kept off the head
    for k, x in enumerate(range(470, 720, 36)):
        lay.line([(x + 14 * math.sin(y / 45.0 + k), y) for y in range(140, 640, 10)], black, 13)
    lay.d.polygon(lay._p(g.ellipse_pts(*H_((410, 300)), 110, 125, nod)), fill=(0, 0, 0, 0))
    m = g.polygon_mask(c, curve)
    a = g.Image.composite(lay.im.getchannel("A"), g.Image.new("L", m.size, 0), m)
    lay.im.putalpha(a)
    c.im.alpha_composite(lay.im)

    def head_stripes(lay):
        for k, y in enumerate(range(210, 330, 26)):
            pts = [H_((x, y + 8 * math.sin(x / 30.0 + k))) for x in range(380, 520, 8)]
            lay.line(pts, black, 10)

    g.clipped(c, curve, head_stripes)
    g.clipped(c, curve, lambda lay: lay.ellipse(*H_((338, 368)), 52, 44, grey, None))
    for tri in ((10, 11, 12), (17, 18, 19)):                  # hooves
        c.poly([d[i] for i in tri], black, g.INK, 3)
    c.poly(curve, None, g.INK, 5)
    ear_in = [H_((600, 190)), d[6], (640, 215)]
    c.poly([(p[0] * 0.8 + d[6][0] * 0.2, p[1] * 0.8 + d[6][1] * 0.2) for p in ear_in], (255, 170, 185, 255), None)
    c.line([d[1], dots(2)[0] if nod == 0 else H_(dots(2)[0])], g.INK, 4)   # the jaw line
    c.ellipse(*H_((420, 272)), 20, 18, white, None)
    g.eye(c, *H_((420, 272)), 14, look=(-0.6, 0), blink=1.0 if 0.6 < t < 0.68 else 0.0)
    c.circle(*H_((334, 350)), 6, g.INK, None)
    g.smile(c, *H_((352, 400)), 26, 0.0, 3)
    cheek = H_((395, 330))
    g.cheeks(c, cheek[0], cheek[0], cheek[1], 10)


DRAW = (crocodile, seal, zebra)


def _paper():
    c = g.Canvas(1024, 768, PAPER)
    c.rrect(18, 18, 1006, 750, 30, None, (250, 180, 90, 255), 8)
    for x, y in ((60, 700), (964, 700), (964, 68)):
        g.sparkle(c, x, y, 14, (255, 215, 80, 255))
    return c


def dots_picture(p, out):
    c = _paper()
    DRAW[p](c, 0.0, printed=True)
    pts = dots(p)
    cx = sum(x for x, _ in pts) / len(pts)
    cy = sum(y for _, y in pts) / len(pts)
    labels = []
    for k, (x, y) in enumerate(pts):
        # the spot round the dot farthest from every other dot and label,
        # leaning away from the middle of the drawing
        out_a = math.atan2(y - cy, x - cx)
        best = None
        for step in range(16):
            a = out_a + math.pi * 2 * step / 16
            lx, ly = x + 24 * math.cos(a), y + 24 * math.sin(a)
            room = min([math.hypot(lx - qx, ly - qy) for j, (qx, qy) in enumerate(pts) if j != k] +
                       [math.hypot(lx - qx, ly - qy) * 0.8 for qx, qy in labels] + [60.0])
            score = room - 6 * (1 - math.cos(a - out_a))
            if best is None or score > best[0]:
                best = (score, lx, ly)
        labels.append(best[1:])
        c.text(best[1], best[2], str(k + 1), 22, NUMBER, (255, 255, 255, 255), 3)
    for k, (x, y) in enumerate(pts):
        c.circle(x, y, 9 if k else 11, DOT, g.INK, 3)
    g.save(c.image(), out, "digitalRes/d_pic%d.png" % (p + 1))


def finished(p, out):
    c = _paper()
    DRAW[p](c, 0.0)
    g.save(c.image(), out, "digitalRes/d_pic%d_f.png" % (p + 1))


def _habitat(p):
    rng = random.Random(460 + p)
    if p == 0:                                   # a river bank
        c = g.Canvas(1024, 768, (160, 220, 255, 255))
        g.sun(c, 900, 90, 44)
        g.cloud(c, 200, 90, 30)
        c.poly([(0, 330), (1024, 300), (1024, 768), (0, 768)], (140, 205, 95, 255), g.INK, 4)
        c.poly([(0, 610), (1024, 580), (1024, 768), (0, 768)], (90, 170, 230, 255), g.INK, 4)
        for k in range(12):
            x, y = rng.uniform(20, 1000), rng.uniform(640, 750)
            c.line([(x - 20, y), (x - 10, y - 6), (x, y), (x + 10, y - 6), (x + 20, y)], (220, 240, 255, 255), 3)
        for x in (60, 110, 930, 975):            # reeds
            c.line([(x, 600), (x + 6, 420)], (90, 140, 60, 255), 6)
            c.ellipse(x + 6, 420, 8, 26, (150, 100, 60, 255), g.INK, 3)
        g.bush(c, 150, 330, 40)
        g.bush(c, 880, 310, 36)
    elif p == 1:                                 # sea and an ice floe
        c = g.Canvas(1024, 768, (175, 225, 255, 255))
        g.cloud(c, 180, 110, 34)
        g.cloud(c, 820, 80, 26)
        c.poly([(0, 420), (1024, 420), (1024, 768), (0, 768)], (70, 150, 225, 255), g.INK, 4)
        for k in range(16):
            x, y = rng.uniform(20, 1000), rng.uniform(450, 750)
            c.line([(x - 18, y), (x - 9, y - 5), (x, y), (x + 9, y - 5), (x + 18, y)], (200, 230, 255, 255), 3)
        c.poly(g.catmull([(250, 600), (520, 585), (820, 600), (860, 650), (760, 690), (300, 690), (220, 650)]),
               (245, 250, 255, 255), g.INK, 5)
        c.poly(g.catmull([(260, 660), (520, 650), (840, 660), (760, 690), (300, 690)]), (200, 225, 245, 255), None)
        c.poly([(880, 420), (940, 300), (1000, 420)], (245, 250, 255, 255), g.INK, 4)
    else:                                        # savanna
        c = g.Canvas(1024, 768, (255, 225, 170, 255))
        g.sun(c, 140, 110, 50)
        c.poly([(0, 420), (1024, 400), (1024, 768), (0, 768)], (215, 205, 95, 255), g.INK, 4)
        for k in range(60):
            x, y = rng.uniform(0, 1024), rng.uniform(450, 768)
            c.line([(x, y), (x + 4, y - 14)], (170, 160, 60, 255), 3)
        c.rrect(880, 240, 900, 440, 6, (150, 100, 60, 255), g.INK, 4)      # acacia
        c.ellipse(890, 230, 120, 36, (110, 170, 70, 255), g.INK, 4)
        c.ellipse(120, 470, 90, 14, (190, 180, 80, 255), None)
    return c


def background(p, out):
    g.save(_habitat(p).image(), out, "digitalRes/d_bg%d.png" % (p + 1))


def frame(p, i, total):
    w, h = FRAME_SIZE[p]
    x, y = ANIMAL_POS[p]
    c = g.Canvas(w, h)
    c.ox, c.oy = x - w / 2, (H - y) - h / 2
    DRAW[p](c, (i - 1) / total)
    return c.image()


def animation(p, out):
    g.save_frames(out, "digitalRes/d_dw%d/d_dw%d_" % (p + 1, p + 1), FRAMES[p], functools.partial(frame, p))


def tasks():
    t = []
    for p in range(3):
        t += [("dots %d" % (p + 1), functools.partial(dots_picture, p)),
              ("dots %d finished" % (p + 1), functools.partial(finished, p)),
              ("dots %d home" % (p + 1), functools.partial(background, p)),
              ("dots %d animal" % (p + 1), functools.partial(animation, p))]
    return t
