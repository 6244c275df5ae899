"""Drawing for the movies: Pendaru and his family as posable figures (front and side views), the
places of the story, and the caption boxes and titles. Pure cairo; 800 x 480 frames.

The palette, the paint and lettering helpers and the people's parts (heads front-on and in
profile, outfits, shirt emblems) are the pictures' own, from tools/art/style.py and
tools/art/people.py, so a movie and a picture draw alike; this module only poses and places them.

Conventions: y grows downwards; a figure is placed by the point between its feet (or, seated,
the floor under it); `s` scales it (1.0 = a child about 186 px tall, as in the game's pictures).
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import people  # noqa: E402
from style import (P, hexrgb, col, mix, light, dark, fill, stroke, star_path, heart_path, vgrad,  # noqa: E402,F401
                   set_font, text, wrap, limb, seg, ellipse, poly, rrect, smooth, body, path_extents,
                   soft_glow as glow, glint as twinkle)

W, H = 800, 480
LW = 3.0


def ease(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def lerp(a, b, t):
    return a + (b - a) * t


def clamp01(x):
    return min(1.0, max(0.0, x))


def shape(ctx, path_fn, c, lw=LW, shade=True):
    """A flat shape with the pictures' soft shadow band along its bottom and the brown outline."""
    x1, y1, x2, y2 = path_extents(ctx, path_fn)
    body(ctx, path_fn, c, lw=lw, hi=False, sh=shade, bbox=(x1, y1, x2 - x1, y2 - y1))


# ---------------------------------------------------------------- what no title may cover

# The important art of the frame being drawn, as (x1, y1, x2, y2, what) in frame pixels; the
# renderer empties it before each frame and lays titles out around it.
KEEP = []


def keep(ctx, x, y, w, h, what):
    """Marks a box of the current drawing (a face, the mosque's dome) as one no title may cover."""
    pts = [ctx.user_to_device(px, py) for px, py in ((x, y), (x + w, y), (x, y + h), (x + w, y + h))]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    KEEP.append((min(xs), min(ys), max(xs), max(ys), what))


def overlaps(a, b, margin=0.0):
    return a[0] < b[2] + margin and b[0] < a[2] + margin and a[1] < b[3] + margin and b[1] < a[3] + margin


# ---------------------------------------------------------------- lettering

def caption_box(ctx, s, y_bottom=466, size=26, max_w=700):
    """Lines, letter size and (x1, y1, x2, y2) of the caption card for s."""
    lines = wrap(ctx, s, size, max_w)
    while len(lines) > 3 and size > 18:
        size -= 1
        lines = wrap(ctx, s, size, max_w)
    lh = size * 1.28
    set_font(ctx, size)
    bw = max(ctx.text_extents(ln).x_advance for ln in lines) + 48
    bh = lh * len(lines) + 22
    x, y = (W - bw) / 2, y_bottom - bh
    return lines, size, (x, y, x + bw, y + bh)


def caption(ctx, s, a=1.0, style="cream"):
    """The caption box at the foot of the frame: cream card, brown border, dark brown letters.
    Long texts wrap; the font shrinks a little rather than pass three lines."""
    if not s or a <= 0:
        return
    lines, size, (x, y, x2, y2) = caption_box(ctx, s)
    bw, bh = x2 - x, y2 - y
    lh = size * 1.28
    fillc, edge, ink = {"cream": ("cream", "wood", "out"), "night": ("night", "lilac", "cream")}[style]
    rrect(ctx, x + 3, y + 5, bw, bh, 18)
    fill(ctx, "out", 0.25 * a)
    rrect(ctx, x, y, bw, bh, 18)
    fill(ctx, fillc, 0.94 * a)
    rrect(ctx, x, y, bw, bh, 18)
    stroke(ctx, edge, 4, a)
    for i, ln in enumerate(lines):
        text(ctx, ln, W / 2, y + 11 + lh * (i + 0.5), size, ink, alpha=a)


# Where a title may stand, in order of preference: across the top, then in the sky to the right
# or the left of whatever tall thing (the mosque's dome) stands in the middle.
TITLE_AREAS = ((30, 14, 770, 110), (468, 4, 786, 112), (14, 4, 336, 112))
TITLE_OW = 9


def _title_box(ctx, lines, size, cx, cy):
    """(x1, y1, x2, y2) the title's inked letters, edge and drop shadow cover."""
    set_font(ctx, size)
    fe = ctx.font_extents()
    lh = size * 1.15
    y0 = cy - lh * (len(lines) - 1) / 2
    x1 = y1 = float("inf")
    x2 = y2 = float("-inf")
    for i, ln in enumerate(lines):
        e = ctx.text_extents(ln)
        base = y0 + lh * i + (fe[0] - fe[1]) / 2 * 0.92
        x1, x2 = min(x1, cx - e.x_advance / 2 + e.x_bearing), max(x2, cx - e.x_advance / 2 + e.x_bearing + e.width)
        y1, y2 = min(y1, base + e.y_bearing), max(y2, base + e.y_bearing + e.height)
    m = TITLE_OW / 2
    return (x1 - m, y1 - m, x2 + m, y2 + m + 3)


def title_layout(ctx, s, size, keeps):
    """The first place of TITLE_AREAS where the title fits on one line (letters shrunk to 32 px
    at the least), or else on two (down to 30 px), and covers none of `keeps`:
    (lines, size, cx, cy, box), or None when there is no such place."""
    for ax1, ay1, ax2, ay2 in TITLE_AREAS:
        cx, cy = (ax1 + ax2) / 2, (ay1 + ay2) / 2
        fits = None
        for most, least in ((1, 32), (2, 30)):
            for sz in range(int(size), least - 1, -2):
                lines = wrap(ctx, s, sz, ax2 - ax1 - TITLE_OW)
                if len(lines) > most:
                    continue
                box = _title_box(ctx, lines, sz, cx, cy)
                if box[0] >= ax1 and box[2] <= ax2 and box[1] >= ay1 and box[3] <= ay2:
                    fits = (lines, sz, cx, cy, box)
                    break
            if fits:
                break
        if fits and not any(overlaps(fits[4], k) for k in keeps):
            return fits
    return None


def title(ctx, layout, a=1.0, c="cream", outline="out"):
    """Big sticker lettering where title_layout put it: cream letters with a thick brown edge."""
    lines, size, cx, cy, _ = layout
    lh = size * 1.15
    y0 = cy - lh * (len(lines) - 1) / 2
    for i, ln in enumerate(lines):
        text(ctx, ln, cx, y0 + lh * i + 3, size, "out", outline="out", ow=TITLE_OW, alpha=a * 0.35)
        text(ctx, ln, cx, y0 + lh * i, size, c, outline=outline, ow=TITLE_OW, alpha=a)
# ---------------------------------------------------------------- people

OUTFITS = people.OUTFITS


class Person:
    """A posable figure. Angles are degrees.

    Front view: arms[side] = (upper, bend): upper 0 hangs down, +90 points straight out sideways;
    bend turns the forearm further up (inwards over the chest when the upper arm hangs down).
    Side view (facing right): torso 0 upright, +90 bowed level; arm angles 0 down, +90 forward;
    thigh 0 down, +90 forward; knee is the bend behind the knee (shin = thigh - knee).
    """

    def __init__(self, outfit="biasa", s=1.0, hair="boy", adult=False):
        self.o = OUTFITS[outfit]
        self.s = s
        self.hair = hair
        self.adult = adult
        # pose
        self.view = "front"
        self.arms = {"L": (8.0, 10.0), "R": (8.0, 10.0)}
        self.side = dict(torso=0.0, head=0.0, arm_far=(5.0, 10.0), arm_near=(5.0, 10.0), thigh_far=0.0,
                         knee_far=0.0, thigh_near=0.0, knee_near=0.0)
        self.mood = "smile"
        self.eyes = "open"
        self.look = 0.0  # front view: -1 turned to the screen's left .. 1 right
        self.seated = False
        self.finger = False
        self.hands = "open"  # front view: 'open', 'pray' (palms up before the chest)
        self.legs = 0.0  # front view walking swing, -1..1

    def long_pants(self):
        return self.o["pants_len"] == "long"

    # sizes at scale 1 (child); adults are taller in body and legs
    def dims(self):
        if self.adult:
            return dict(head=29, torso=78, tw=58, leg=88, arm=(34, 38), limb=17, hip=15)
        return dict(head=31, torso=56, tw=54, leg=68, arm=(28, 32), limb=16, hip=12)

    def draw(self, ctx, x, y):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(self.s, self.s)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        if self.view == "front":
            self._front(ctx)
        else:
            self._side(ctx)
        ctx.restore()

    # ------------------------------------------------------------ front view
    def _front(self, ctx):
        d = self.dims()
        o = self.o
        leg = d["leg"]
        hip_y = -leg
        top = hip_y - d["torso"]
        tw = d["tw"]
        if self.seated:
            # cross-legged: a lap of trousers with two feet peeking out
            def lap():
                ctx.move_to(-tw * 0.95, hip_y + 8)
                ctx.curve_to(-tw * 1.05, hip_y + 34, tw * 1.05, hip_y + 34, tw * 0.95, hip_y + 8)
                ctx.curve_to(tw * 0.7, hip_y - 8, -tw * 0.7, hip_y - 8, -tw * 0.95, hip_y + 8)
                ctx.close_path()
            for sx in (-1, 1):
                ellipse(ctx, sx * tw * 0.32, hip_y + 26, 14, 8)
                fill(ctx, "skin")
                ellipse(ctx, sx * tw * 0.32, hip_y + 26, 14, 8)
                stroke(ctx)
            shape(ctx, lap, o["pants"])
        elif o["emblem"] != "dress":
            for sx in (-1, 1):
                swing = self.legs * sx * 10
                hx, hy = sx * d["hip"], hip_y + 4
                kx, ky = hx + swing * 0.4, hip_y + leg * 0.48
                ax, ay = hx + swing, -8
                limb(ctx, [(hx, hy), (kx, ky), (ax, ay)], d["limb"] + 2, "skin")
                if self.long_pants():
                    limb(ctx, [(hx, hy), (kx, ky), (ax, ay - 6)], d["limb"] + 4, o["pants"])
                else:
                    limb(ctx, [(hx, hy), seg((hx, hy), (kx, ky), 0.75)], d["limb"] + 6, o["pants"])
                self._shoe(ctx, ax + sx * 2, 0, sx)
            # shorts / trousers top
            rrect(ctx, -tw * 0.46, hip_y - 6, tw * 0.92, 22, 8)
            fill(ctx, o["pants"])
            rrect(ctx, -tw * 0.46, hip_y - 6, tw * 0.92, 22, 8)
            stroke(ctx)
        # arms behind the body when hanging
        arm_back = all(self.arms[k][0] < 40 and self.hands == "open" for k in "LR")
        if arm_back:
            self._front_arms(ctx, d, top)
        self._front_torso(ctx, d, top, hip_y)
        self._front_head(ctx, 0, top - d["head"] * 0.85, d["head"])
        if not arm_back:
            self._front_arms(ctx, d, top)

    def _shoe(self, ctx, x, y, sx):
        o = self.o
        if o["shoe"]:
            def sh():
                rrect(ctx, x - 13 + sx * 3, y - 12, 26, 13, 6)
            shape(ctx, sh, o["shoe"], shade=False)
            ctx.move_to(x - 10 + sx * 3, y - 3)
            ctx.line_to(x + 10 + sx * 3, y - 3)
            stroke(ctx, "white", 2.5)
        else:
            ellipse(ctx, x + sx * 3, y - 5, 12, 6)
            fill(ctx, "skin")
            ellipse(ctx, x + sx * 3, y - 5, 12, 6)
            stroke(ctx)

    def _front_torso(self, ctx, d, top, hip_y):
        o = self.o
        tw = d["tw"]
        h = hip_y - top + 8
        if o["emblem"] == "dress":
            def dr():
                ctx.move_to(-tw * 0.36, top + 2)
                ctx.curve_to(-tw * 0.1, top - 6, tw * 0.1, top - 6, tw * 0.36, top + 2)
                ctx.curve_to(tw * 0.6, top + h * 0.6, tw * 0.8, -30, tw * 0.78, -6)
                ctx.line_to(-tw * 0.78, -6)
                ctx.curve_to(-tw * 0.8, -30, -tw * 0.6, top + h * 0.6, -tw * 0.36, top + 2)
                ctx.close_path()
            shape(ctx, dr, o["shirt"])
            for i in range(3):
                yy = top + h * 0.5 + i * 28
                ctx.move_to(-tw * (0.45 + i * 0.1), yy)
                ctx.curve_to(-tw * 0.2, yy + 6, tw * 0.2, yy + 6, tw * (0.45 + i * 0.1), yy)
                stroke(ctx, o["trim"], 3)
            for sx in (-1, 1):
                self._shoe(ctx, sx * 12, 0, sx)
            return

        def tp():
            ctx.move_to(-tw * 0.36, top + 2)
            ctx.curve_to(-tw * 0.1, top - 4, tw * 0.1, top - 4, tw * 0.36, top + 2)
            ctx.curve_to(tw * 0.5, top + h * 0.4, tw * 0.5, top + h * 0.75, tw * 0.46, top + h)
            ctx.line_to(-tw * 0.46, top + h)
            ctx.curve_to(-tw * 0.5, top + h * 0.75, -tw * 0.5, top + h * 0.4, -tw * 0.36, top + 2)
            ctx.close_path()
        shape(ctx, tp, o["shirt"])
        # the pictures' emblem, in a frame as wide as the shirt
        ctx.save()
        ctx.translate(-tw / 2, top)
        people.shirt_emblem(ctx, tw, h, 1.0, o)
        ctx.restore()

    def _front_arms(self, ctx, d, top):
        o = self.o
        tw = d["tw"]
        ua, fa = d["arm"]
        for side, sx in (("R", -1), ("L", 1)):
            up, bend = self.arms[side]
            sh = (sx * tw * 0.36, top + 9)
            if self.hands == "pray":
                up, bend = 18, 118
            a1 = math.radians(up)
            el = (sh[0] + sx * math.sin(a1) * ua, sh[1] + math.cos(a1) * ua)
            a2 = math.radians(up + bend)
            wr = (el[0] + sx * math.sin(a2) * fa, el[1] + math.cos(a2) * fa)
            if self.hands == "pray":
                wr = (sx * 11, top + 36)
            limb(ctx, [sh, el, wr], d["limb"], "skin")
            if o["sleeve"] == "long":
                limb(ctx, [sh, el, seg(el, wr, 0.7)], d["limb"] + 3, o["shirt"])
                ctx.move_to(*seg(el, wr, 0.72))
                ctx.line_to(*seg(el, wr, 0.73))
                stroke(ctx, o["trim"], d["limb"] + 1)
            else:
                limb(ctx, [sh, seg(sh, el, 0.65)], d["limb"] + 5, o["shirt"])
            rx, ry = (10, 8) if self.hands == "pray" else (9, 9)
            ellipse(ctx, wr[0], wr[1], rx, ry)
            fill(ctx, "skin")
            ellipse(ctx, wr[0], wr[1], rx, ry)
            stroke(ctx)

    def _front_head(self, ctx, cx, fy, r):
        rx, ry = r * 1.04, r
        keep(ctx, cx - rx * 1.2, fy - ry * 1.4, rx * 2.4, ry * 2.6, "a face")

        def neck():
            rrect(ctx, cx - 8, fy + ry * 0.6, 16, ry * 0.5, 4)
            fill(ctx, "skinsh")
        people.head(ctx, cx, fy, rx, ry, LW, mood=self.mood, eyes=self.eyes, cap=self.o["cap"], hair=self.hair,
                    turn=self.look, neck=neck, hijab="purple" if self.adult else "pink",
                    moustache=self.adult and self.hair != "hijab")

    # ------------------------------------------------------------ side view (facing right)
    NECK = 7  # the neck that shows between the collar and the chin, in profile

    def side_points(self):
        """Joint positions with the hip at (0, 0), before the figure is set on the floor."""
        d = self.dims()
        p = self.side
        tl = d["torso"]
        ta = math.radians(p["torso"])
        up = (math.sin(ta), -math.cos(ta))
        fw = (math.cos(ta), math.sin(ta))
        hip = (0.0, 0.0)
        sh = (up[0] * tl * 0.84 - fw[0] * 2, up[1] * tl * 0.84 - fw[1] * 2)
        neck = (up[0] * tl, up[1] * tl)
        ha = ta + math.radians(p["head"])
        r = d["head"]
        reach = r * 0.95 + self.NECK
        head = (neck[0] + math.sin(ha) * reach, neck[1] - math.cos(ha) * reach)
        pts = {"hip": hip, "sh": sh, "neck": neck, "head": head}
        ua, fa = d["arm"]
        for k in ("far", "near"):
            a, b = p["arm_" + k]
            a1 = math.radians(a)
            el = (sh[0] + math.sin(a1) * ua, sh[1] + math.cos(a1) * ua)
            a2 = math.radians(a + b)
            wr = (el[0] + math.sin(a2) * fa, el[1] + math.cos(a2) * fa)
            pts["el_" + k], pts["wr_" + k] = el, wr
            th = math.radians(p["thigh_" + k])
            half = d["leg"] / 2
            kn = (math.sin(th) * half, math.cos(th) * half)
            sa = math.radians(p["thigh_" + k] - p["knee_" + k])
            an = (kn[0] + math.sin(sa) * (half - 4), kn[1] + math.cos(sa) * (half - 4))
            pts["kn_" + k], pts["an_" + k] = kn, an
            pts["toe_" + k] = (an[0] + math.cos(sa) * 13, an[1] - math.sin(sa) * 13)
            pts["heel_" + k] = (an[0] - math.cos(sa) * 3, an[1] + math.sin(sa) * 3)
        return pts

    def floor_offset(self):
        """How far below the hip the lowest point of the figure lies."""
        pts = self.side_points()
        d = self.dims()
        low = max(q[1] for k, q in pts.items() if k != "head") + d["limb"] / 2 + LW
        low = max(low, pts["head"][1] + d["head"] * 0.95)
        return low

    def _side(self, ctx):
        d = self.dims()
        o = self.o
        pts = self.side_points()
        ctx.translate(0, -self.floor_offset())
        ww = d["limb"]
        tl = d["torso"]
        ta = math.radians(self.side["torso"])
        up = (math.sin(ta), -math.cos(ta))
        fw = (math.cos(ta), math.sin(ta))

        def at(u, v):
            """A point u along the spine from the hip and v towards the chest."""
            return (up[0] * u + fw[0] * v, up[1] * u + fw[1] * v)

        def leg(k, shade):
            pc = dark(o["pants"], 0.22) if shade else col(o["pants"])
            sk = dark("skin", 0.2) if shade else col("skin")
            hp, kn, an, toe, heel = pts["hip"], pts["kn_" + k], pts["an_" + k], pts["toe_" + k], pts["heel_" + k]
            if o["shoe"]:
                limb(ctx, [heel, toe], 14, dark(o["shoe"], 0.2) if shade else o["shoe"])
            else:
                limb(ctx, [heel, toe], 11, sk)
            if self.long_pants():
                limb(ctx, [hp, kn, seg(kn, an, 0.92)], ww + 5, pc)
            else:
                limb(ctx, [hp, kn, an], ww, sk)
                limb(ctx, [hp, seg(hp, kn, 0.8)], ww + 7, pc)

        def arm(k, shade):
            sc = dark(o["shirt"], 0.2) if shade else col(o["shirt"])
            sk = dark("skin", 0.2) if shade else col("skin")
            sh, el, wr = pts["sh"], pts["el_" + k], pts["wr_" + k]
            limb(ctx, [sh, el, wr], ww - 2, sk)
            if o["sleeve"] == "long":
                limb(ctx, [sh, el, seg(el, wr, 0.7)], ww + 2, sc)
                ctx.move_to(*seg(el, wr, 0.71))
                ctx.line_to(*seg(el, wr, 0.72))
                stroke(ctx, dark(o["trim"], 0.2) if shade else o["trim"], ww + 2)
            else:
                limb(ctx, [sh, seg(sh, el, 0.6)], ww + 4, sc)
            # the hand, longer than wide, along the forearm
            a = math.atan2(wr[1] - el[1], wr[0] - el[0])
            ctx.save()
            ctx.translate(wr[0] + math.cos(a) * 3, wr[1] + math.sin(a) * 3)
            ctx.rotate(a)
            ellipse(ctx, 0, 0, 9.5, 7)
            fill(ctx, sk)
            ellipse(ctx, 0, 0, 9.5, 7)
            stroke(ctx)
            ctx.restore()
            if self.finger and k == "near":
                tip = (wr[0] + math.cos(a) * 20, wr[1] + math.sin(a) * 20)
                limb(ctx, [(wr[0] + math.cos(a) * 9, wr[1] + math.sin(a) * 9), tip], 4, sk, lw=2)

        arm("far", True)
        leg("far", True)
        leg("near", False)
        # neck, under the collar and the chin
        hd = pts["head"]
        limb(ctx, [at(tl * 0.9, 2), seg(at(tl * 0.9, 2), hd, 0.7)], 13, "skinsh")
        # the shirt in profile: a rounded back, the shoulder, the chest, and a hem over the trousers
        hem = -9 if o["sleeve"] == "long" else -4
        outline_pts = [at(hem, -15), at(tl * 0.45, -14.5), at(tl * 0.86, -12), at(tl * 1.0, -4), at(tl * 0.99, 7),
                       at(tl * 0.8, 13), at(tl * 0.42, 15.5), at(hem, 16.5)]
        shape(ctx, lambda: smooth(ctx, outline_pts, tension=0.35), o["shirt"])
        trim = o["trim"]
        if o["emblem"] == "koko":
            ctx.move_to(*at(hem + 5, -14.5))
            ctx.line_to(*at(hem + 5, 15.5))
            stroke(ctx, trim, 2.6)
            ctx.move_to(*at(tl * 0.93, 10))
            ctx.line_to(*at(tl * 0.5, 14))
            stroke(ctx, trim, 4)
            for u in (0.82, 0.66):
                ellipse(ctx, *at(tl * u, 11.2), 1.6, 1.6)
                fill(ctx, "white")
            ctx.move_to(*at(tl * 0.97, -5))
            ctx.curve_to(*at(tl * 0.92, -1), *at(tl * 0.92, 4), *at(tl * 0.96, 8))
            stroke(ctx, trim, 3.2)
        elif o["emblem"] == "sun":
            cx, cy = at(tl * 0.5, 8)
            ellipse(ctx, cx, cy, 6, 6)
            fill(ctx, trim)
            for i in range(5):
                a = ta + math.radians(-70 + i * 35)
                ctx.move_to(cx + math.cos(a) * 8.5, cy + math.sin(a) * 8.5)
                ctx.line_to(cx + math.cos(a) * 11.5, cy + math.sin(a) * 11.5)
                stroke(ctx, trim, 2.4)
        self._side_head(ctx, pts)
        arm("near", False)

    def _side_head(self, ctx, pts):
        d = self.dims()
        r = d["head"]
        hx, hy = pts["head"]
        ctx.save()
        ctx.translate(hx, hy)
        ctx.rotate(math.radians(self.side["torso"] + self.side["head"]))
        keep(ctx, -r * 1.2, -r * 1.35, r * 2.5, r * 2.5, "a face")
        people.head_profile(ctx, r, LW, mood=self.mood, eyes=self.eyes, cap=self.o["cap"])
        ctx.restore()


# Prayer poses, side view facing the qibla (to the right).
POSES = {
    "berdiri": dict(torso=0, head=0, arm_far=(8, 100), arm_near=(12, 96), thigh_far=0, knee_far=0,
                    thigh_near=0, knee_near=0),
    # hands raised beside the ears, so the face stays in sight
    "takbir": dict(torso=0, head=0, arm_far=(128, 100), arm_near=(120, 104), thigh_far=0, knee_far=0,
                   thigh_near=0, knee_near=0),
    "itidal": dict(torso=0, head=0, arm_far=(-2, 0), arm_near=(2, 0), thigh_far=0, knee_far=0,
                   thigh_near=0, knee_near=0),
    "rukuk": dict(torso=90, head=-8, arm_far=(-52, 0), arm_near=(-48, 0), thigh_far=-4, knee_far=0,
                  thigh_near=-2, knee_near=0),
    "sujud": dict(torso=104, head=-10, arm_far=(50, -30), arm_near=(54, -32), thigh_far=0, knee_far=90,
                  thigh_near=2, knee_near=92),
    "duduk": dict(torso=4, head=5, arm_far=(22, 60), arm_near=(26, 58), thigh_far=88, knee_far=176,
                  thigh_near=90, knee_near=178),
    "tasyahud": dict(torso=4, head=5, arm_far=(22, 60), arm_near=(30, 64), thigh_far=88, knee_far=176,
                     thigh_near=90, knee_near=178),
}


def blend_pose(a, b, t):
    out = {}
    for k in a:
        if isinstance(a[k], tuple):
            out[k] = tuple(lerp(x, y, t) for x, y in zip(a[k], b[k]))
        else:
            out[k] = lerp(a[k], b[k], t)
    return out


# ---------------------------------------------------------------- places

def sky(ctx, tod, t=0.0, h=H):
    """tod: 'dawn', 'day', 'sunset', 'night'."""
    stops = {"dawn": [(0, "#8fb6e8"), (0.6, "#f9c9a4"), (1, "#fde8b8")],
             "day": [(0, "#7fcdef"), (1, "#d9f1fa")],
             "sunset": [(0, "#6b6fb8"), (0.45, "#f08a6a"), (1, "#fbd38a")],
             "night": [(0, "#1f1a3a"), (1, "#40406e")]}[tod]
    vgrad(ctx, 0, 0, W, h, stops)


def stars(ctx, t, n=40, seed=3, a=1.0, ymax=300):
    import random
    rnd = random.Random(seed)
    for i in range(n):
        x, y = rnd.uniform(10, W - 10), rnd.uniform(10, ymax)
        r = rnd.uniform(2, 5)
        tw = 0.55 + 0.45 * math.sin(t * rnd.uniform(1.5, 3.0) + i)
        twinkle(ctx, x, y, r * (0.8 + 0.3 * tw), a * (0.5 + 0.5 * tw), "cream")


def sun(ctx, x, y, r=40, c="gold", face=True):
    glow(ctx, x, y, r * 2.4, c, 0.55)
    ellipse(ctx, x, y, r, r)
    fill(ctx, c)
    ellipse(ctx, x, y, r, r)
    stroke(ctx, "orange", 3)
    if face:
        for sx in (-1, 1):
            ctx.move_to(x + sx * r * 0.35 - 5, y - r * 0.1)
            ctx.curve_to(x + sx * r * 0.35 - 2, y - r * 0.25, x + sx * r * 0.35 + 2, y - r * 0.25, x + sx * r * 0.35 + 5, y - r * 0.1)
            stroke(ctx, "out", 2.6)
        ctx.move_to(x - r * 0.25, y + r * 0.2)
        ctx.curve_to(x - r * 0.1, y + r * 0.4, x + r * 0.1, y + r * 0.4, x + r * 0.25, y + r * 0.2)
        stroke(ctx, "out", 2.6)
        for sx in (-1, 1):
            ellipse(ctx, x + sx * r * 0.55, y + r * 0.18, r * 0.13, r * 0.09)
            fill(ctx, "coral", 0.6)


def moon(ctx, x, y, r=34):
    glow(ctx, x, y, r * 2.6, "cream", 0.35)
    ctx.new_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc_negative(x + r * 0.45, y - r * 0.2, r * 0.85, 2 * math.pi, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source_rgb(*col("cream"))
    ctx.fill_preserve()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.new_path()


def cloud(ctx, x, y, s=1.0, a=0.95):
    def cp():
        for dx, dy, r in ((-34, 6, 22), (-10, -8, 28), (20, -4, 24), (42, 8, 18), (0, 12, 22), (-26, 14, 16)):
            ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s * 0.85)
    cp()
    fill(ctx, "white", a)


def hills(ctx, tod="day", y=300):
    tint = {"dawn": 0.12, "day": 0.0, "sunset": 0.25, "night": 0.55}[tod]
    for k, (yy, c, amp) in enumerate(((y - 40, "leaf", 30), (y, "green", 22))):
        cc = dark(c, tint) if tint else col(c)
        ctx.move_to(0, H)
        ctx.line_to(0, yy)
        for i in range(0, W + 41, 40):
            ctx.line_to(i, yy - amp * math.sin(i / (130 + 40 * k) + k * 2))
        ctx.line_to(W, H)
        ctx.close_path()
        fill(ctx, cc)


def house(ctx, x, y, s=1.0, wall="paper", roof="coral", lit=False):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    shape(ctx, lambda: rrect(ctx, -50, -70, 100, 70, 6), wall)
    shape(ctx, lambda: poly(ctx, [(-62, -66), (0, -118), (62, -66)]), roof)
    shape(ctx, lambda: rrect(ctx, -12, -42, 24, 42, 5), "dkwood", shade=False)
    for sx in (-1, 1):
        shape(ctx, lambda sx=sx: rrect(ctx, sx * 32 - 11, -52, 22, 20, 4), "gold" if lit else "sky", shade=False)
        if lit:
            glow(ctx, sx * 32, -42, 30, "gold", 0.4)
    ctx.restore()


def mosque(ctx, x, y, s=1.0, lit=False):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    keep(ctx, -52, -160, 104, 82, "the mosque's dome")
    # minaret
    shape(ctx, lambda: rrect(ctx, 66, -150, 22, 150, 4), "cream")
    shape(ctx, lambda: poly(ctx, [(62, -150), (77, -182), (92, -150)]), "teal")
    ellipse(ctx, 77, -188, 4, 4)
    fill(ctx, "gold")
    # hall and dome
    shape(ctx, lambda: rrect(ctx, -70, -80, 140, 80, 6), "cream")

    def dome():
        ctx.move_to(-46, -80)
        ctx.curve_to(-50, -140, 50, -140, 46, -80)
        ctx.close_path()
    shape(ctx, dome, "teal")
    ctx.move_to(0, -128)
    ctx.line_to(0, -146)
    stroke(ctx, "gold", 3)
    moon_tip = (0, -152)
    ellipse(ctx, moon_tip[0], moon_tip[1], 6, 6)
    fill(ctx, "gold")
    # arched door and windows
    for dx, w, h in ((0, 30, 46), (-44, 18, 28), (44, 18, 28)):
        def arch(dx=dx, w=w, h=h):
            ctx.move_to(dx - w / 2, 0 if h > 40 else -20)
            ctx.line_to(dx - w / 2, (0 if h > 40 else -20) - h + w / 2)
            ctx.arc(dx, (0 if h > 40 else -20) - h + w / 2, w / 2, math.pi, 2 * math.pi)
            ctx.line_to(dx + w / 2, 0 if h > 40 else -20)
            ctx.close_path()
        shape(ctx, arch, "gold" if lit else ("dkgreen" if h > 40 else "sky"), shade=False)
    ctx.restore()


def tree(ctx, x, y, s=1.0, fruit=False):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    shape(ctx, lambda: rrect(ctx, -9, -60, 18, 60, 6), "dkwood", shade=False)

    def crown():
        for dx, dy, r in ((0, -96, 38), (-30, -74, 28), (30, -74, 28), (0, -70, 30)):
            ellipse(ctx, dx, dy, r, r)
    crown()
    fill(ctx, "green")
    ctx.save()
    crown()
    ctx.clip()
    ellipse(ctx, -12, -108, 26, 18)
    fill(ctx, "leaf", 0.7)
    ctx.restore()
    if fruit:
        for fx, fy in ((-20, -80), (14, -100), (24, -70), (-4, -64)):
            ellipse(ctx, fx, fy, 7, 7)
            fill(ctx, "orange")
            ellipse(ctx, fx, fy, 7, 7)
            stroke(ctx, "out", 2)
    ctx.restore()


def village(ctx, t, tod="day", sun_y=None, people=True):
    sky(ctx, tod)
    if tod == "night":
        stars(ctx, t, 45)
        moon(ctx, 640, 90)
    elif tod in ("dawn", "day", "sunset"):
        sy = sun_y if sun_y is not None else {"dawn": 210, "day": 90, "sunset": 230}[tod]
        sun(ctx, 600 if tod != "sunset" else 200, sy, 44, "gold" if tod != "sunset" else "orange")
    if tod != "night":
        for i, (cx, cy, s) in enumerate(((120, 80, 1.0), (430, 60, 0.8), (720, 120, 0.9))):
            cloud(ctx, (cx + t * (6 + 3 * i)) % (W + 160) - 80, cy, s, 0.9 if tod == "day" else 0.6)
    hills(ctx, tod, 300)
    shade = {"dawn": 0.1, "day": 0.0, "sunset": 0.2, "night": 0.5}[tod]
    lit = tod in ("night", "sunset")
    mosque(ctx, 600, 330, 1.0, lit=lit)
    house(ctx, 170, 345, 0.9, "paper", "coral", lit=lit)
    house(ctx, 330, 330, 0.75, "sand", "orange", lit=lit)
    tree(ctx, 60, 350, 0.9)
    tree(ctx, 455, 340, 0.8)
    tree(ctx, 760, 360, 0.85)
    # ground and path
    ctx.rectangle(0, 350, W, H - 350)
    fill(ctx, dark("leaf", shade) if shade else "leaf")
    ctx.move_to(0, 420)
    ctx.curve_to(250, 380, 520, 400, W, 372)
    ctx.line_to(W, 400)
    ctx.curve_to(520, 430, 250, 410, 0, 460)
    ctx.close_path()
    fill(ctx, dark("sand", shade) if shade else "sand")
    if shade:
        ctx.rectangle(0, 0, W, H)
        fill(ctx, "night", shade * 0.35)


def bedroom(ctx, t, light_level=1.0, window_tod="day", bed_made=False):
    """Pendaru's bedroom: wardrobe at the upper left, bed lower left of centre, door at the right."""
    vgrad(ctx, 0, 0, W, 330, [(0, "#fde7bd"), (1, "#f8d9a0")])
    for i in range(0, W, 40):
        ctx.rectangle(i, 0, 16, 330)
        fill(ctx, "sand", 0.35)
    # floor
    vgrad(ctx, 0, 330, W, H - 330, [(0, "#d49a5f"), (1, "#b97d45")])
    for i in range(0, W, 90):
        ctx.move_to(i, 330)
        ctx.line_to(i - 30, H)
        stroke(ctx, "dkwood", 2, 0.35)
    ctx.move_to(0, 330)
    ctx.line_to(W, 330)
    stroke(ctx, "dkwood", 4)
    # window with the sky outside
    ctx.save()
    rrect(ctx, 300, 60, 170, 130, 10)
    ctx.clip()
    if window_tod == "night":
        vgrad(ctx, 300, 60, 170, 130, [(0, "#1f1a3a"), (1, "#40406e")])
        moon(ctx, 420, 100, 18)
        for sx, sy in ((330, 90), (360, 150), (450, 160), (390, 80)):
            twinkle(ctx, sx, sy, 4, 0.9, "cream")
    else:
        vgrad(ctx, 300, 60, 170, 130, [(0, "#8fb6e8"), (1, "#fde8b8")] if window_tod == "dawn"
              else ([(0, "#6b6fb8"), (0.6, "#f08a6a"), (1, "#fbd38a")] if window_tod == "sunset"
                    else [(0, "#7fcdef"), (1, "#d9f1fa")]))
        sun(ctx, 430, 150 if window_tod == "dawn" else 105, 20, face=False)
        cloud(ctx, 340 + (t * 4) % 60, 100, 0.55)
    ctx.restore()
    rrect(ctx, 300, 60, 170, 130, 10)
    stroke(ctx, "dkwood", 7)
    ctx.move_to(385, 60)
    ctx.line_to(385, 190)
    ctx.move_to(300, 125)
    ctx.line_to(470, 125)
    stroke(ctx, "dkwood", 5)
    # curtains
    for x0, sgn in ((292, 1), (478, -1)):
        def cur(x0=x0, sgn=sgn):
            ctx.move_to(x0, 52)
            ctx.line_to(x0 + sgn * 40, 52)
            ctx.curve_to(x0 + sgn * 20, 120, x0 + sgn * 36, 170, x0 + sgn * 24, 205)
            ctx.line_to(x0 - sgn * 6, 205)
            ctx.close_path()
        shape(ctx, cur, "teal")
    # wardrobe (upper left)
    shape(ctx, lambda: rrect(ctx, 30, 60, 150, 270, 10), "wood")
    for dx in (38, 108):
        shape(ctx, lambda dx=dx: rrect(ctx, dx, 72, 64, 236, 8), light("wood", 0.12), shade=False)
    for kx in (96, 114):
        ellipse(ctx, kx, 190, 5, 5)
        fill(ctx, "gold")
        ellipse(ctx, kx, 190, 5, 5)
        stroke(ctx, "out", 2)
    # door (right edge)
    shape(ctx, lambda: rrect(ctx, 660, 90, 120, 240, 10), "dkwood")
    for yy in (110, 220):
        shape(ctx, lambda yy=yy: rrect(ctx, 678, yy, 84, 90, 8), "wood", shade=False)
    ellipse(ctx, 676, 215, 7, 7)
    fill(ctx, "gold")
    ellipse(ctx, 676, 215, 7, 7)
    stroke(ctx, "out", 2)
    # rug
    ellipse(ctx, 470, 425, 150, 34)
    fill(ctx, "coral")
    ellipse(ctx, 470, 425, 120, 24)
    stroke(ctx, "gold", 4)
    # picture of the family on the wall
    shape(ctx, lambda: rrect(ctx, 530, 90, 80, 64, 6), "gold", shade=False)
    rrect(ctx, 538, 98, 64, 48, 4)
    fill(ctx, "sky")
    for hx, hr, c in ((556, 9, "skin"), (572, 7, "skin"), (588, 9, "skin")):
        ellipse(ctx, hx, 126, hr, hr)
        fill(ctx, c)
    ctx.rectangle(538, 136, 64, 10)
    fill(ctx, "leaf")
    if light_level < 1.0:
        ctx.rectangle(0, 0, W, H)
        fill(ctx, "night", (1 - light_level) * 0.6)


def bed(ctx, x=200, y=410, blanket="blue", made=False, cover=None):
    """The bed, lower left of centre; `cover`: None, or (x0, x1) of a sleeper under the blanket."""
    shape(ctx, lambda: rrect(ctx, x - 10, y - 150, 26, 160, 8), "dkwood")
    shape(ctx, lambda: rrect(ctx, x + 304, y - 96, 22, 106, 8), "dkwood")
    shape(ctx, lambda: rrect(ctx, x, y - 62, 320, 44, 10), "wood")
    shape(ctx, lambda: rrect(ctx, x + 6, y - 86, 308, 30, 12), "cream", shade=False)
    shape(ctx, lambda: rrect(ctx, x + 14, y - 118, 84, 40, 18), "white")


def blanket(ctx, x=200, y=410, c="blue", bump=0.0):
    def bl():
        ctx.move_to(x + 70, y - 84)
        ctx.curve_to(x + 120, y - 100 - bump, x + 230, y - 98 - bump * 0.6, x + 312, y - 86)
        ctx.line_to(x + 316, y - 40)
        ctx.curve_to(x + 220, y - 30, x + 140, y - 32, x + 66, y - 40)
        ctx.close_path()
    shape(ctx, bl, c)
    for i in range(4):
        star_path(ctx, x + 120 + i * 50, y - 62 - (i % 2) * 10, 7, 3)
        fill(ctx, "gold", 0.8)


def clock(ctx, x, y, ring=0.0, t=0.0):
    """A red alarm clock on its little table; ring shakes it."""
    shape(ctx, lambda: rrect(ctx, x - 36, y, 72, 60, 8), "wood")
    dx = math.sin(t * 60) * 3 * ring
    ctx.save()
    ctx.translate(x + dx, y - 26)
    ctx.rotate(math.sin(t * 45) * 0.08 * ring)
    for sx in (-1, 1):
        ellipse(ctx, sx * 16, -22, 9, 8)
        fill(ctx, "gold")
        ellipse(ctx, sx * 16, -22, 9, 8)
        stroke(ctx)
    shape(ctx, lambda: ellipse(ctx, 0, 0, 26, 26), "red")
    ellipse(ctx, 0, 0, 19, 19)
    fill(ctx, "cream")
    ctx.move_to(0, 0)
    ctx.line_to(0, -13)
    ctx.move_to(0, 0)
    ctx.line_to(9, 3)
    stroke(ctx, "out", 3)
    ctx.restore()
    if ring > 0:
        for i in range(3):
            a = 0.5 + 0.5 * math.sin(t * 12 + i)
            r = 36 + i * 10
            for sx in (-1, 1):
                ctx.new_path()
                ctx.arc(x, y - 30, r, math.pi * (0.5 - sx * 0.25) - 0.35 if sx < 0 else -0.35,
                        (math.pi * (0.5 - sx * 0.25) + 0.35) if sx < 0 else 0.35)
                stroke(ctx, "coral", 3, a * ring)


def mosque_inside(ctx, t, lit=1.0):
    vgrad(ctx, 0, 0, W, 340, [(0, "#fbf1dc"), (1, "#f3dfb6")])
    # arches along the wall
    for i, cx in enumerate((90, 250, 550, 710)):
        def ar(cx=cx):
            ctx.move_to(cx - 50, 330)
            ctx.line_to(cx - 50, 150)
            ctx.curve_to(cx - 50, 90, cx, 70, cx, 60)
            ctx.curve_to(cx, 70, cx + 50, 90, cx + 50, 150)
            ctx.line_to(cx + 50, 330)
            ctx.close_path()
        shape(ctx, ar, light("sky", 0.2), shade=False)
        ctx.save()
        ar()
        ctx.clip()
        vgrad(ctx, cx - 50, 60, 100, 270, [(0, "#bfe6f5"), (1, "#e9f6fb")])
        for k in range(4):
            ctx.rectangle(cx - 50 + k * 28, 60, 3, 270)
            fill(ctx, "white", 0.6)
        ctx.restore()
        ar()
        stroke(ctx, "teal", 6)
    # the mihrab in the middle
    def mih():
        ctx.move_to(330, 340)
        ctx.line_to(330, 160)
        ctx.curve_to(330, 90, 400, 60, 400, 40)
        ctx.curve_to(400, 60, 470, 90, 470, 160)
        ctx.line_to(470, 340)
        ctx.close_path()
    shape(ctx, mih, "teal")
    ctx.save()
    mih()
    ctx.clip()
    ctx.translate(400, 200)
    for k in range(6):
        star_path(ctx, 0, -60 + k * 40, 10, 5, 8)
        fill(ctx, "gold", 0.5)
    ctx.restore()
    mih()
    stroke(ctx, "gold", 5)
    # lamps
    for lx in (170, 630):
        ctx.move_to(lx, 0)
        ctx.line_to(lx, 50)
        stroke(ctx, "out", 2)
        glow(ctx, lx, 64, 40 + 6 * math.sin(t * 2), "gold", 0.45 * lit)
        shape(ctx, lambda lx=lx: ellipse(ctx, lx, 64, 16, 14), "gold", shade=False)
    # carpet with prayer rows
    vgrad(ctx, 0, 330, W, H - 330, [(0, "#b8386a"), (1, "#93294f")])
    for k in range(3):
        yy = 350 + k * 45
        ctx.move_to(0, yy)
        ctx.line_to(W, yy)
        stroke(ctx, "gold", 3, 0.8)
    ctx.move_to(0, 330)
    ctx.line_to(W, 330)
    stroke(ctx, "out", 3)


def prayer_mat(ctx, x, y, w=250, h=30):
    """A prayer mat seen from the side, under a praying figure (perspective flattened)."""
    def mat():
        ctx.move_to(x - w / 2, y + h / 2)
        ctx.line_to(x - w / 2 + 18, y - h / 2)
        ctx.line_to(x + w / 2 + 18, y - h / 2)
        ctx.line_to(x + w / 2, y + h / 2)
        ctx.close_path()
    shape(ctx, mat, "green", shade=False)
    ctx.move_to(x - w / 2 + 12, y)
    ctx.line_to(x + w / 2 + 8, y)
    stroke(ctx, "gold", 2.5)
    ctx.move_to(x + w / 2 - 20, y + h / 2 - 3)
    ctx.line_to(x + w / 2 - 4, y - h / 2 + 3)
    stroke(ctx, "gold", 3)


def pattern_bg(ctx, t, c1="#fff1d6", c2="#fbdca8", star_c="honey"):
    """Soft card background with a gentle eight-point star pattern drifting slowly."""
    vgrad(ctx, 0, 0, W, H, [(0, c1), (1, c2)])
    off = (t * 6) % 80
    for j in range(-1, 8):
        for i in range(-1, 12):
            x = i * 80 + (40 if j % 2 else 0) - off
            y = j * 70 + off * 0.5
            star_path(ctx, x, y, 16, 9, 8, rot=0)
            fill(ctx, star_c, 0.18)


def frame_border(ctx, a=1.0):
    rrect(ctx, 12, 12, W - 24, H - 24, 26)
    stroke(ctx, "wood", 6, a)
    rrect(ctx, 22, 22, W - 44, H - 44, 20)
    stroke(ctx, "gold", 2.5, a * 0.9)


# ---------------------------------------------------------------- deed icons (for lists and recaps)

def icon(ctx, kind, x, y, s=1.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    shape(ctx, lambda: ellipse(ctx, 0, 0, 40, 40), "cream")
    if kind == "kasur":
        shape(ctx, lambda: rrect(ctx, -26, -2, 52, 16, 5), "blue", shade=False)
        shape(ctx, lambda: rrect(ctx, -24, -12, 18, 11, 5), "white", shade=False)
        ctx.move_to(-28, 14)
        ctx.line_to(-28, 22)
        ctx.move_to(28, -8)
        ctx.line_to(28, 22)
        stroke(ctx, "dkwood", 5)
    elif kind == "baju":
        def shirt():
            poly(ctx, [(-10, -22), (-28, -12), (-22, 0), (-14, -4), (-14, 22), (14, 22), (14, -4), (22, 0), (28, -12),
                       (10, -22), (5, -16), (-5, -16)])
        shape(ctx, shirt, "orange", shade=False)
        ellipse(ctx, 0, 4, 5, 5)
        fill(ctx, "gold")
    elif kind == "wudhu":
        shape(ctx, lambda: rrect(ctx, -22, -24, 28, 10, 4), "steel", shade=False)
        ctx.move_to(4, -19)
        ctx.line_to(12, -19)
        ctx.line_to(12, -10)
        stroke(ctx, "dksteel", 6)
        for k, (dx, dy) in enumerate(((12, -2), (6, 12), (17, 16))):
            # a falling drop: round bottom, pointed top
            ctx.move_to(dx, dy - 7)
            ctx.curve_to(dx + 2, dy - 3, dx + 5, dy, dx + 5, dy + 2)
            ctx.arc(dx, dy + 2, 5, 0, math.pi)
            ctx.curve_to(dx - 5, dy, dx - 2, dy - 3, dx, dy - 7)
            ctx.close_path()
            fill(ctx, "blue")
    elif kind == "shalat":
        mosque(ctx, 0, 24, 0.28)
    elif kind == "buah":
        for fx, c in ((-12, "red"), (12, "orange")):
            shape(ctx, lambda fx=fx: ellipse(ctx, fx, 6, 14, 14), c, shade=False)
        ctx.move_to(0, -8)
        ctx.curve_to(4, -18, 12, -22, 18, -20)
        stroke(ctx, "green", 4)
    elif kind == "sampah":
        shape(ctx, lambda: poly(ctx, [(-18, -12), (18, -12), (14, 24), (-14, 24)]), "green", shade=False)
        shape(ctx, lambda: rrect(ctx, -22, -20, 44, 9, 4), "dkgreen", shade=False)
        for dx in (-7, 0, 7):
            ctx.move_to(dx, -4)
            ctx.line_to(dx * 0.8, 18)
            stroke(ctx, "dkgreen", 2.5)
    elif kind == "hitung":
        shape(ctx, lambda: rrect(ctx, -28, -20, 56, 40, 5), "dkgreen", shade=False)
        text(ctx, "1+2", 0, 0, 18, "cream")
    elif kind == "jalan":
        shape(ctx, lambda: poly(ctx, [(-8, -26), (8, -26), (26, 26), (-26, 26)]), "grey", shade=False)
        for k in range(3):
            ctx.move_to(0, -20 + k * 16)
            ctx.line_to(0, -12 + k * 16)
            stroke(ctx, "white", 3)
    elif kind == "check":
        ctx.move_to(-16, 0)
        ctx.line_to(-4, 14)
        ctx.line_to(18, -14)
        stroke(ctx, "green", 9)
    ctx.restore()


def check_badge(ctx, x, y, a=1.0, s=1.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    ellipse(ctx, 0, 0, 15, 15)
    fill(ctx, "green", a)
    ellipse(ctx, 0, 0, 15, 15)
    stroke(ctx, "out", 2.5, a)
    ctx.move_to(-7, 0)
    ctx.line_to(-2, 6)
    ctx.line_to(8, -6)
    stroke(ctx, "white", 4, a)
    ctx.restore()


# ---------------------------------------------------------------- the game's own pictures

class GameArt:
    """Pictures and atlas frames of the game (assets/app/embed, assets/compiled), used as the
    movies' sets where they exist. Anything missing is None and the scene draws its own."""

    def __init__(self, root=None):
        self.root = root
        self._cache = {}

    def picture(self, rel):
        if self.root is None:
            return None
        if rel not in self._cache:
            path = self.root / "assets" / rel
            self._cache[rel] = cairo.ImageSurface.create_from_png(str(path)) if path.exists() else None
            if self._cache[rel] is None:
                print(f"movie: game picture {rel} not found, drawing my own", flush=True)
        return self._cache[rel]

    def frame(self, xml_rel, name):
        """(surface, x, y, w, h) of an atlas frame, or None."""
        key = (xml_rel, name)
        if key not in self._cache:
            self._cache[key] = None
            path = self.root / "assets" / xml_rel if self.root else None
            if path and path.exists():
                import xml.etree.ElementTree as ET
                doc = ET.parse(path).getroot()
                tex = self.picture(str(pathlib_parent(xml_rel) / doc.get("imagePath")))
                for st in doc.iter("SubTexture"):
                    if st.get("name") == name and tex is not None:
                        self._cache[key] = (tex, int(st.get("x")), int(st.get("y")), int(st.get("width")),
                                            int(st.get("height")))
        return self._cache[key]

    def paint(self, ctx, rel, x=0, y=0, a=1.0):
        pic = self.picture(rel)
        if pic is None:
            return False
        ctx.save()
        ctx.set_source_surface(pic, x, y)
        ctx.paint_with_alpha(a)
        ctx.restore()
        return True

    def paint_frame(self, ctx, xml_rel, name, x, y, s=1.0, a=1.0, leave_out=None):
        """leave_out: (x, y, w, h) within the frame not to paint (a sign meant for the game)."""
        fr = self.frame(xml_rel, name)
        if fr is None:
            return False
        tex, fx, fy, fw, fh = fr
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(s, s)
        ctx.rectangle(0, 0, fw, fh)
        if leave_out:
            ctx.rectangle(*leave_out)
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.clip()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        ctx.set_source_surface(tex, -fx, -fy)
        ctx.paint_with_alpha(a)
        ctx.restore()
        return True


def pathlib_parent(rel):
    import pathlib
    return pathlib.PurePosixPath(rel).parent


GAME = GameArt()
