"""Things: fruit, rubbish, metal hazards, clothes, tiles, cards. Each function draws its thing
centred in a w x h box, so one drawing serves every size it is needed at."""
import math
import random

from style import (P, col, dark, light, mix, rrect, ellipse, poly, smooth, star_path, rounded_star, heart_path,
                   paint, fill, stroke, body, text, paragraph, glint, soft_glow, clip_do)

LW = 3.0


# ---------------------------------------------------------------- fruit (fresh: bright, glossy, a sparkle)

def fruit(ctx, kind, w, h, fresh_halo=True, whole=False):
    s = min(w, h) / 100.0
    cx, cy = w / 2, h / 2 + 4 * s
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s, s)
    if fresh_halo:
        soft_glow(ctx, 0, -2, 52, "gold", 0.45)
    lw = LW / s * max(s, 0.75)
    if kind == "apel":
        def ap():
            ctx.move_to(0, -26)
            ctx.curve_to(18, -40, 46, -30, 42, 2)
            ctx.curve_to(40, 30, 20, 42, 0, 36)
            ctx.curve_to(-20, 42, -40, 30, -42, 2)
            ctx.curve_to(-46, -30, -18, -40, 0, -26)
            ctx.close_path()
        body(ctx, ap, "red", lw=lw, bbox=(-44, -36, 88, 76))
        ctx.move_to(0, -26)
        ctx.curve_to(2, -36, 4, -42, 8, -46)
        stroke(ctx, "dkwood", lw * 1.4)
        leaf(ctx, 10, -40, 22, 12, -20, lw)
        glint(ctx, -20, -12, 9)
    elif kind == "jeruk":
        body(ctx, lambda: ellipse(ctx, 0, 2, 40, 38), "orange", lw=lw, bbox=(-40, -36, 80, 76))
        for i in range(6):
            ellipse(ctx, -14 + (i % 3) * 14, 8 + (i // 3) * 12, 1.6, 1.6)
            fill(ctx, dark(P["orange"], 0.2))
        ellipse(ctx, 0, -34, 5, 3)
        fill(ctx, "dkgreen")
        leaf(ctx, 6, -36, 24, 11, -15, lw)
        glint(ctx, -18, -14, 9)
    elif kind == "pisang":
        for i, (dx, rot) in enumerate(((-12, -18), (2, -4), (14, 10))):
            ctx.save()
            ctx.translate(dx, 0)
            ctx.rotate(math.radians(rot))

            def ban():
                ctx.move_to(-6, -38)
                ctx.curve_to(-26, -10, -22, 26, 12, 40)
                ctx.curve_to(20, 42, 22, 34, 14, 30)
                ctx.curve_to(-4, 18, -6, -10, 4, -34)
                ctx.close_path()
            body(ctx, ban, "gold", lw=lw, hi=False, bbox=(-24, -38, 46, 80))
            ctx.restore()
        rrect(ctx, -8, -46, 16, 12, 4)
        paint(ctx, "leaf", lw=lw)
        glint(ctx, -14, -4, 7)
    elif kind == "anggur":
        ctx.move_to(0, -40)
        ctx.curve_to(2, -46, 6, -48, 10, -50)
        stroke(ctx, "dkwood", lw * 1.4)
        leaf(ctx, 8, -44, 24, 12, 10, lw)
        pts = [(0, -28), (-14, -24), (14, -24), (-22, -10), (-7, -10), (8, -10), (22, -10),
               (-15, 4), (0, 4), (15, 4), (-8, 18), (8, 18), (0, 31)]
        for x, y in pts:
            body(ctx, lambda x=x, y=y: ellipse(ctx, x, y, 11, 11), "purple", lw=lw * 0.8, sh=False,
                 bbox=(x - 11, y - 11, 22, 22))
            ellipse(ctx, x - 4, y - 4, 3, 2.5)
            fill(ctx, "white", 0.7)
    elif kind == "semangka":
        def wedge():
            ctx.move_to(-44, -14)
            ctx.curve_to(-40, 34, 40, 34, 44, -14)
            ctx.close_path()
        wedge()
        fill(ctx, "green")
        ctx.move_to(-38, -14)
        ctx.curve_to(-34, 24, 34, 24, 38, -14)
        ctx.close_path()
        fill(ctx, "cream")
        ctx.move_to(-34, -14)
        ctx.curve_to(-30, 18, 30, 18, 34, -14)
        ctx.close_path()
        fill(ctx, "coral")
        for x, y in ((-16, -4), (0, 2), (16, -4), (-8, 8), (8, 8)):
            ellipse(ctx, x, y, 2.6, 4)
            fill(ctx, "hair")
        wedge()
        stroke(ctx, "out", lw)
        glint(ctx, -20, -8, 8)
    elif kind == "durian":
        body(ctx, lambda: ellipse(ctx, 0, 4, 40, 36), "leaf", lw=lw, bbox=(-40, -32, 80, 72))
        for i in range(22):
            a = i * 2 * math.pi / 22
            x, y = math.cos(a) * 36, 4 + math.sin(a) * 32
            poly(ctx, [(x - 5 * math.sin(a), y + 5 * math.cos(a)), (x + 9 * math.cos(a), y + 9 * math.sin(a)),
                       (x + 5 * math.sin(a), y - 5 * math.cos(a))])
            paint(ctx, "green", lw=lw * 0.6)
        for x, y in ((-14, -6), (6, -14), (18, 8), (-4, 14), (-22, 14), (10, 22)):
            poly(ctx, [(x - 4, y + 3), (x, y - 5), (x + 4, y + 3)])
            paint(ctx, "dkgreen", None)
        rrect(ctx, -4, -44, 8, 14, 3)
        paint(ctx, "dkwood", lw=lw * 0.8)
        glint(ctx, -18, -12, 8)
    ctx.restore()


def leaf(ctx, x, y, l, wd, rot, lw):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(rot))
    ctx.move_to(0, 0)
    ctx.curve_to(l * 0.3, -wd, l * 0.8, -wd, l, 0)
    ctx.curve_to(l * 0.8, wd * 0.8, l * 0.3, wd * 0.8, 0, 0)
    ctx.close_path()
    paint(ctx, "leaf", lw=lw)
    ctx.move_to(2, 0)
    ctx.line_to(l * 0.8, 0)
    stroke(ctx, "green", lw * 0.6)
    ctx.restore()


# ---------------------------------------------------------------- rubbish (dull, with stink lines and a fly)

def stink(ctx, lw, flies=True):
    for dx in (-16, 0, 16):
        ctx.move_to(dx, -40)
        ctx.curve_to(dx - 6, -46, dx + 6, -50, dx, -56)
        ctx.curve_to(dx - 6, -60, dx + 4, -64, dx, -68)
        stroke(ctx, (0.55, 0.66, 0.36), lw * 0.8, 0.85)
    if flies:
        fx, fy = 30, -46
        for sx in (-1, 1):
            ellipse(ctx, fx + sx * 5, fy - 5, 5, 3.5)
            paint(ctx, (0.85, 0.93, 1.0), lw=lw * 0.5)
        ellipse(ctx, fx, fy, 4, 3.2)
        fill(ctx, "hair")
        ctx.move_to(fx + 8, fy + 2)
        ctx.curve_to(fx + 14, fy + 8, fx + 18, fy - 2, fx + 22, fy + 4)
        ctx.set_dash([2, 3])
        stroke(ctx, "out", lw * 0.4, 0.6)
        ctx.set_dash([])


def rubbish(ctx, kind, w, h, smelly=True):
    s = min(w, h) / 100.0
    ctx.save()
    ctx.translate(w / 2, h / 2 + 10 * s)
    ctx.scale(s, s)
    lw = LW / s * max(s, 0.75)
    dull_brown = (0.62, 0.46, 0.30)
    if kind == "Apel":  # apple core
        def core():
            ctx.move_to(-18, -30)
            ctx.curve_to(-4, -22, 4, -22, 18, -30)
            ctx.curve_to(8, -14, 8, 14, 18, 30)
            ctx.curve_to(4, 24, -4, 24, -18, 30)
            ctx.curve_to(-8, 14, -8, -14, -18, -30)
            ctx.close_path()
        body(ctx, core, (0.93, 0.86, 0.68), lw=lw, hi=False, bbox=(-18, -30, 36, 60))
        for sy in (-1, 1):
            ctx.move_to(-18, sy * 30)
            ctx.curve_to(-26, sy * 26, -26, sy * 20, -16, sy * 18)
            ctx.move_to(18, sy * 30)
            ctx.curve_to(26, sy * 26, 26, sy * 20, 16, sy * 18)
            stroke(ctx, (0.66, 0.22, 0.18), lw * 1.4)
        for y in (-4, 6):
            ellipse(ctx, 0, y, 2.5, 4)
            fill(ctx, "hair")
        ctx.move_to(0, -26)
        ctx.line_to(2, -38)
        stroke(ctx, "dkwood", lw * 1.3)
    elif kind == "aqua":  # crushed water bottle
        def bottle():
            poly(ctx, [(-10, -38), (10, -38), (10, -30), (18, -20), (14, -4), (20, 8), (16, 36), (-16, 36), (-20, 12),
                       (-13, -2), (-18, -20), (-10, -30)])
        body(ctx, bottle, (0.72, 0.86, 0.93), lw=lw, hi=False, bbox=(-20, -38, 40, 74))
        rrect(ctx, -11, -46, 22, 10, 3)
        paint(ctx, "blue", lw=lw)
        poly(ctx, [(-17, 6), (18, 2), (17, 18), (-18, 22)])
        paint(ctx, (0.4, 0.62, 0.86), lw=lw * 0.7)
        ctx.move_to(-8, -18)
        ctx.line_to(4, -10)
        ctx.move_to(-4, 26)
        ctx.line_to(8, 30)
        stroke(ctx, "white", lw * 0.8)
    elif kind == "daun":  # dry leaves
        for x, y, r in ((-10, 6, -30), (12, -2, 25), (0, 18, 80)):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(r))
            ctx.move_to(-26, 0)
            ctx.curve_to(-14, -18, 14, -18, 26, 0)
            ctx.curve_to(14, 18, -14, 18, -26, 0)
            ctx.close_path()
            paint(ctx, mix(dull_brown, (0.8, 0.6, 0.3), 0.4), lw=lw)
            ctx.move_to(-24, 0)
            ctx.line_to(24, 0)
            for t in (-12, 0, 12):
                ctx.move_to(t, 0)
                ctx.line_to(t + 7, -8)
                ctx.move_to(t, 0)
                ctx.line_to(t + 7, 8)
            stroke(ctx, dark(dull_brown, 0.3), lw * 0.6)
            ctx.restore()
    elif kind == "gelas":  # crushed plastic cup with straw
        ctx.move_to(6, -28)
        ctx.line_to(20, -52)
        stroke(ctx, "out", lw * 3)
        ctx.move_to(6, -28)
        ctx.line_to(20, -52)
        stroke(ctx, "coral", lw * 1.6)
        poly(ctx, [(-24, -28), (24, -28), (16, 0), (20, 12), (14, 34), (-14, 34), (-18, 8), (-14, -2)])
        paint(ctx, (0.88, 0.9, 0.92), lw=lw)
        poly(ctx, [(-21, -18), (21, -18), (19, -10), (-19, -10)])
        fill(ctx, "coral", 0.7)
        ctx.move_to(-12, 0)
        ctx.line_to(6, 6)
        stroke(ctx, "grey", lw * 0.8)
    elif kind == "ikan":  # fish bones
        ctx.move_to(-30, 0)
        ctx.line_to(24, 0)
        stroke(ctx, "out", lw * 2.6)
        ctx.move_to(-30, 0)
        ctx.line_to(24, 0)
        stroke(ctx, (0.95, 0.93, 0.86), lw * 1.3)
        for x in (-18, -8, 2, 12):
            ctx.move_to(x, 0)
            ctx.curve_to(x + 4, -10, x + 2, -16, x - 2, -20)
            ctx.move_to(x, 0)
            ctx.curve_to(x + 4, 10, x + 2, 16, x - 2, 20)
        stroke(ctx, (0.95, 0.93, 0.86), lw)
        body(ctx, lambda: (ctx.move_to(22, -14), ctx.curve_to(46, -16, 46, 16, 22, 14), ctx.close_path()),
             (0.9, 0.88, 0.8), lw=lw, hi=False, sh=False)
        ellipse(ctx, 32, -3, 3.5, 3.5)
        fill(ctx, "hair")
        poly(ctx, [(-30, 0), (-44, -14), (-40, 0), (-44, 14)])
        paint(ctx, (0.9, 0.88, 0.8), lw=lw)
    elif kind == "kaleng":  # dented can
        def can():
            poly(ctx, [(-18, -32), (18, -32), (20, -8), (12, 4), (20, 14), (18, 34), (-18, 34), (-20, 10), (-14, 0), (-20, -10)])
        body(ctx, can, (0.72, 0.74, 0.78), lw=lw, hi=False, bbox=(-20, -32, 40, 66))
        poly(ctx, [(-19, -16), (19, -16), (16, 0), (19, 20), (-19, 20), (-16, 4)])
        fill(ctx, (0.78, 0.3, 0.26), 0.85)
        ellipse(ctx, 0, -32, 18, 5)
        paint(ctx, (0.85, 0.86, 0.88), lw=lw)
        ellipse(ctx, 4, -32, 4, 2)
        fill(ctx, "steel")
    elif kind == "kertas":  # crumpled paper ball
        pts = []
        for i in range(14):
            a = i * 2 * math.pi / 14
            r = 30 + (6 if i % 2 else -3)
            pts.append((math.cos(a) * r, math.sin(a) * r))
        poly(ctx, pts)
        paint(ctx, (0.94, 0.92, 0.86), lw=lw)
        for a, b in (((-18, -10), (6, -2)), ((-6, 12), (16, 4)), ((-12, 20), (-2, 6)), ((4, -22), (10, -6))):
            ctx.move_to(*a)
            ctx.line_to(*b)
        stroke(ctx, "grey", lw * 0.7)
    elif kind == "kertasLembar":  # a torn sheet with scribbles
        poly(ctx, [(-26, -34), (22, -34), (26, -12), (20, 0), (28, 14), (22, 34), (-26, 34)])
        paint(ctx, (0.96, 0.95, 0.9), lw=lw)
        for y in (-22, -12, -2, 8, 18):
            ctx.move_to(-18, y)
            ctx.line_to(14, y)
        stroke(ctx, (0.6, 0.75, 0.9), lw * 0.6)
        ctx.move_to(-14, -16)
        ctx.curve_to(-4, -26, 4, -6, 12, -16)
        stroke(ctx, "coral", lw * 0.8)
        ctx.move_to(-26, 20)
        ctx.line_to(-12, 34)
        stroke(ctx, "grey", lw * 0.6)
    elif kind == "pisang":  # brown banana peel
        for rot in (-50, 0, 50):
            ctx.save()
            ctx.rotate(math.radians(rot))
            ctx.move_to(-6, 6)
            ctx.curve_to(-14, 20, -8, 34, 0, 38)
            ctx.curve_to(8, 34, 12, 20, 6, 6)
            ctx.close_path()
            paint(ctx, (0.85, 0.72, 0.32), lw=lw)
            ellipse(ctx, 0, 24, 2.5, 3)
            fill(ctx, dark(dull_brown, 0.3))
            ctx.restore()
        ctx.move_to(-8, 8)
        ctx.curve_to(-10, -10, 10, -10, 8, 8)
        ctx.close_path()
        paint(ctx, (0.8, 0.66, 0.28), lw=lw)
        rrect(ctx, -4, -22, 8, 14, 3)
        paint(ctx, dark(dull_brown, 0.2), lw=lw * 0.8)
    elif kind == "tanaman":  # wilted weeds with roots and soil
        ellipse(ctx, 0, 26, 22, 8)
        paint(ctx, dull_brown, lw=lw)
        for dx, rot in ((-10, -30), (0, 5), (10, 35)):
            ctx.save()
            ctx.translate(dx, 22)
            ctx.rotate(math.radians(rot))
            ctx.move_to(0, 0)
            ctx.curve_to(4, -20, 10, -30, 20, -34)
            stroke(ctx, "out", lw * 2.2)
            ctx.move_to(0, 0)
            ctx.curve_to(4, -20, 10, -30, 20, -34)
            stroke(ctx, (0.58, 0.6, 0.3), lw * 1.0)
            ctx.move_to(12, -30)
            ctx.curve_to(22, -30, 26, -22, 22, -14)
            ctx.curve_to(16, -20, 12, -24, 12, -30)
            paint(ctx, (0.62, 0.62, 0.32), lw=lw * 0.8)
            ctx.restore()
        for dx in (-8, 0, 8):
            ctx.move_to(dx, 30)
            ctx.line_to(dx * 1.6, 42)
        stroke(ctx, dark(dull_brown, 0.2), lw * 0.7)
    elif kind == "telur":  # cracked eggshell halves
        for sx in (-1, 1):
            ctx.save()
            ctx.translate(sx * 14, 4)
            ctx.rotate(math.radians(sx * 18))
            ctx.move_to(-18, 0)
            ctx.curve_to(-18, 28, 18, 28, 18, 0)
            ctx.line_to(12, -6)
            ctx.line_to(6, 2)
            ctx.line_to(0, -8)
            ctx.line_to(-6, 2)
            ctx.line_to(-12, -6)
            ctx.close_path()
            paint(ctx, (0.96, 0.9, 0.8), lw=lw)
            ellipse(ctx, 0, 12, 9, 5)
            fill(ctx, (0.98, 0.85, 0.5), 0.5)
            ctx.restore()
    elif kind == "tulang":  # a bone
        def bone():
            for sx in (-1, 1):
                for sy in (-1, 1):
                    ellipse(ctx, sx * 28, sy * 8, 10, 10)
            rrect(ctx, -28, -7, 56, 14, 5)
        ctx.save()
        ctx.rotate(math.radians(-20))
        bone()
        ctx.set_source_rgb(*P["out"])
        ctx.set_line_width(lw * 2)
        ctx.stroke()
        bone()
        fill(ctx, (0.95, 0.92, 0.84))
        ctx.restore()
    if smelly:
        stink(ctx, lw)
    ctx.restore()


# ---------------------------------------------------------------- wet and dry rubbish for the sorting game

WET = ["pisang", "Apel", "ikan", "sayur", "telur", "daun", "nasi"]  # basah1..7: organic, wet
DRY = ["botol", "kaleng", "plastik", "gelasKaca", "sedotan"]      # kering1..5: non-organic, dry


def drop(ctx, x, y, r, lw):
    ctx.move_to(x, y - r * 1.6)
    ctx.curve_to(x + r * 0.4, y - r * 0.6, x + r, y - r * 0.2, x + r, y + r * 0.3)
    ctx.curve_to(x + r, y + r * 1.1, x - r, y + r * 1.1, x - r, y + r * 0.3)
    ctx.curve_to(x - r, y - r * 0.2, x - r * 0.4, y - r * 0.6, x, y - r * 1.6)
    ctx.close_path()
    paint(ctx, "blue", lw=lw * 0.7)
    ellipse(ctx, x - r * 0.35, y + r * 0.1, r * 0.2, r * 0.3)
    fill(ctx, "white", 0.8)


# The sorting game's items fall 7 px a frame and may stop up to 7 px past their floor line, below
# the screen's edge; the arithmetic tiles fall 5 px a frame. Their pictures keep that much clear.
ITEM_FLOOR_MARGIN = 7
TILE_FLOOR_MARGIN = 5


def _clear_bottom(ctx, w, h, margin):
    """Shrinks what follows about the top centre so that the lowest `margin` px stay clear."""
    k = (h - margin) / float(h)
    ctx.translate(w * (1 - k) / 2, 0)
    ctx.scale(k, k)


def wet_item(ctx, i, w, h):
    """basah1..7: organic leftovers, moist, on a green tray, with water drops."""
    s = min(w, h) / 100.0
    kind = WET[i - 1]
    ctx.save()
    _clear_bottom(ctx, w, h, ITEM_FLOOR_MARGIN)
    rrect(ctx, 4 * s, 4 * s, w - 8 * s, h - 8 * s, 16 * s)
    fill(ctx, light(P["leaf"], 0.55), 0.9)
    rrect(ctx, 4 * s, 4 * s, w - 8 * s, h - 8 * s, 16 * s)
    stroke(ctx, "green", 2.5)
    if kind in ("pisang", "Apel", "ikan", "telur", "daun"):
        ctx.save()
        ctx.translate(w * 0.04, h * 0.0)
        rubbish(ctx, kind, w * 0.92, h * 0.92, smelly=False)
        ctx.restore()
    elif kind == "sayur":  # cabbage leaf scraps
        ctx.save()
        ctx.translate(w / 2, h / 2 + 4 * s)
        ctx.scale(s, s)
        for x, y, r in ((-12, 2, -20), (10, -4, 30), (0, 14, 0)):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(r))
            smooth(ctx, [(-20, 0), (-12, -18), (4, -22), (20, -10), (18, 10), (0, 18), (-16, 12)])
            paint(ctx, "leaf", lw=LW)
            ctx.move_to(-14, 8)
            ctx.line_to(10, -10)
            stroke(ctx, light(P["leaf"], 0.5), 2.4)
            ctx.restore()
        ctx.restore()
    elif kind == "nasi":  # leftover rice in a banana leaf
        ctx.save()
        ctx.translate(w / 2, h / 2 + 6 * s)
        ctx.scale(s, s)
        poly(ctx, [(-36, 10), (0, -10), (36, 10), (0, 24)])
        paint(ctx, "green", lw=LW)
        smooth(ctx, [(-20, 6), (-14, -10), (0, -16), (14, -10), (20, 6), (0, 12)])
        paint(ctx, "white", lw=LW)
        for x, y in ((-8, -4), (2, -8), (8, 0), (-2, 4)):
            ellipse(ctx, x, y, 2.4, 1.4)
            fill(ctx, "grey")
        ctx.restore()
    for x, y, r in ((0.2, 0.24, 5), (0.82, 0.3, 4), (0.78, 0.8, 4.5)):
        drop(ctx, w * x, h * y, r * s * 1.3, 2.2)
    ctx.restore()


def dry_item(ctx, i, w, h):
    """kering1..5: non-organic, crisp and dry, on a yellow tray."""
    s = min(w, h) / 100.0
    kind = DRY[i - 1]
    ctx.save()
    _clear_bottom(ctx, w, h, ITEM_FLOOR_MARGIN)
    rrect(ctx, 4 * s, 4 * s, w - 8 * s, h - 8 * s, 16 * s)
    fill(ctx, light(P["gold"], 0.55), 0.9)
    rrect(ctx, 4 * s, 4 * s, w - 8 * s, h - 8 * s, 16 * s)
    stroke(ctx, "honey", 2.5)
    ctx.save()
    ctx.translate(w / 2, h / 2 + 2 * s)
    ctx.scale(s, s)
    lw = LW / s * max(s, 0.75)
    if kind == "botol":
        def bt():
            poly(ctx, [(-9, -36), (9, -36), (9, -26), (18, -14), (18, 34), (-18, 34), (-18, -14), (-9, -26)])
        body(ctx, bt, (0.72, 0.88, 0.96), lw=lw, bbox=(-18, -36, 36, 70))
        rrect(ctx, -10, -44, 20, 10, 3)
        paint(ctx, "blue", lw=lw)
        rrect(ctx, -18, 0, 36, 16, 2)
        paint(ctx, "blue", lw=lw * 0.7)
        text(ctx, "AIR", 0, 8, 10, "white")
    elif kind == "kaleng":
        body(ctx, lambda: rrect(ctx, -18, -32, 36, 64, 6), "red", lw=lw, bbox=(-18, -32, 36, 64))
        rrect(ctx, -18, -10, 36, 14, 2)
        fill(ctx, "white")
        ellipse(ctx, 0, -32, 18, 5)
        paint(ctx, "grey", lw=lw)
        ellipse(ctx, 0, 32, 18, 5)
        stroke(ctx, "out", lw)
    elif kind == "plastik":  # a plastic bag
        def bag():
            ctx.move_to(-26, -14)
            ctx.line_to(26, -14)
            ctx.curve_to(30, 10, 28, 30, 20, 34)
            ctx.line_to(-20, 34)
            ctx.curve_to(-28, 30, -30, 10, -26, -14)
            ctx.close_path()
        body(ctx, bag, (0.96, 0.96, 0.98), lw=lw, bbox=(-28, -14, 56, 48))
        for sx in (-1, 1):
            ctx.new_path()
            ctx.arc(sx * 14, -16, 9, math.pi, 2 * math.pi)
            stroke(ctx, "out", lw * 2.2)
            ctx.new_path()
            ctx.arc(sx * 14, -16, 9, math.pi, 2 * math.pi)
            stroke(ctx, (0.96, 0.96, 0.98), lw)
        ctx.move_to(-10, 6)
        ctx.line_to(-4, 24)
        ctx.move_to(8, 2)
        ctx.line_to(12, 20)
        stroke(ctx, "grey", lw * 0.6)
    elif kind == "gelasKaca":  # a glass jar
        body(ctx, lambda: rrect(ctx, -20, -22, 40, 56, 10), (0.78, 0.93, 0.9), lw=lw, bbox=(-20, -22, 40, 56))
        rrect(ctx, -16, -34, 32, 12, 3)
        paint(ctx, "steel", lw=lw)
        ctx.move_to(-12, -12)
        ctx.line_to(-12, 18)
        stroke(ctx, "white", lw * 1.2)
    elif kind == "sedotan":  # plastic cup and straw
        ctx.move_to(4, -26)
        ctx.line_to(16, -48)
        stroke(ctx, "out", lw * 3)
        ctx.move_to(4, -26)
        ctx.line_to(16, -48)
        stroke(ctx, "purple", lw * 1.6)
        poly(ctx, [(-22, -26), (22, -26), (16, 34), (-16, 34)])
        paint(ctx, (0.94, 0.95, 0.97), lw=lw)
        ellipse(ctx, 0, -26, 22, 5)
        paint(ctx, "white", lw=lw)
        text(ctx, "ES", 0, 6, 14, "coral")
    ctx.restore()
    ctx.restore()


# ---------------------------------------------------------------- metal hazards for the street

def metal(ctx, kind, w, h):
    s = min(w, h) / 100.0
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(s, s)
    lw = LW / s * max(s, 0.75)
    steel, hi = P["steel"], light(P["steel"], 0.55)
    # a red warning ring on the road under each hazard
    ellipse(ctx, 0, 24, 44, 14)
    fill(ctx, "red", 0.25)
    ellipse(ctx, 0, 24, 44, 14)
    ctx.set_dash([6, 5])
    stroke(ctx, "red", lw * 0.8, 0.8)
    ctx.set_dash([])
    if kind == "paku":  # loose nails
        for x, y, r in ((-16, 6, -35), (8, 0, 20), (20, 14, 75), (-4, 20, 100)):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(r))
            poly(ctx, [(-3, -26), (3, -26), (2.5, 16), (0, 26), (-2.5, 16)])
            paint(ctx, steel, lw=lw * 0.9)
            rrect(ctx, -9, -32, 18, 7, 2)
            paint(ctx, hi, lw=lw * 0.9)
            ctx.restore()
    elif kind == "PakuPayung":  # umbrella-headed roofing nails
        for x, y, r in ((-14, 4, -15), (16, 10, 25)):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(math.radians(r))
            poly(ctx, [(-3.5, -14), (3.5, -14), (3, 24), (0, 34), (-3, 24)])
            paint(ctx, steel, lw=lw)
            for yy in (-4, 6, 16):
                ctx.move_to(-3.5, yy)
                ctx.line_to(3.5, yy + 3)
            stroke(ctx, "dksteel", lw * 0.6)
            ctx.move_to(-18, -12)
            ctx.curve_to(-16, -30, 16, -30, 18, -12)
            ctx.close_path()
            body(ctx, lambda: (ctx.move_to(-18, -12), ctx.curve_to(-16, -30, 16, -30, 18, -12), ctx.close_path()),
                 hi, lw=lw, sh=False, bbox=(-18, -28, 36, 16))
            ctx.restore()
    elif kind == "ranjau":  # a caltrop: four spikes, always one pointing up
        ctx.translate(0, 6)
        for a, ln in ((-90, 38), (150, 30), (30, 30), (90, 20)):
            ctx.save()
            ctx.rotate(math.radians(a + 90))
            poly(ctx, [(-8, 0), (8, 0), (0, -ln)])
            paint(ctx, steel if a != -90 else hi, lw=lw)
            ctx.restore()
        ellipse(ctx, 0, 0, 8, 8)
        paint(ctx, "dksteel", lw=lw)
    glint(ctx, -10, -16, 6)
    ctx.restore()


# ---------------------------------------------------------------- clothes for the memory cards

def clothes(ctx, kind, w, h):
    s = min(w, h) / 100.0
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(s, s)
    lw = LW / s * max(s, 0.8)
    if kind in ("Baju", "BajuTaqwa"):
        c = "orange" if kind == "Baju" else "cream"

        def shirt():
            poly(ctx, [(-16, -38), (-40, -26), (-46, -4), (-30, 2), (-26, -10), (-26, 38), (26, 38), (26, -10), (30, 2),
                       (46, -4), (40, -26), (16, -38), (8, -30), (-8, -30)])
        body(ctx, shirt, c, lw=lw, bbox=(-46, -38, 92, 76))
        if kind == "Baju":
            ellipse(ctx, 0, 4, 9, 9)
            fill(ctx, "gold")
            for i in range(8):
                a = i * math.pi / 4
                ctx.move_to(math.cos(a) * 12, 4 + math.sin(a) * 12)
                ctx.line_to(math.cos(a) * 16, 4 + math.sin(a) * 16)
            stroke(ctx, "gold", lw)
        else:
            rrect(ctx, -4, -30, 8, 40, 2)
            fill(ctx, "teal")
            for y in (-20, -8, 4):
                ellipse(ctx, 0, y, 1.8, 1.8)
                fill(ctx, "white")
            ctx.move_to(-26, 30)
            ctx.line_to(26, 30)
            ctx.move_to(-42, -12)
            ctx.line_to(-30, -8)
            ctx.move_to(42, -12)
            ctx.line_to(30, -8)
            stroke(ctx, "teal", lw)
            for x in (-16, 16):
                for y in (-12, 2, 16):
                    star_path(ctx, x, y, 3, 1.3, 4)
                    fill(ctx, "teal", 0.6)
    elif kind == "Celana":
        def pants():
            poly(ctx, [(-26, -38), (26, -38), (30, 38), (8, 38), (0, -8), (-8, 38), (-30, 38)])
        body(ctx, pants, "navy", lw=lw, bbox=(-30, -38, 60, 76))
        rrect(ctx, -26, -38, 52, 10, 3)
        paint(ctx, dark(P["navy"], 0.2), lw=lw)
        ctx.move_to(-14, -26)
        ctx.line_to(-18, -6)
        ctx.move_to(14, -26)
        ctx.line_to(18, -6)
        stroke(ctx, light(P["navy"], 0.3), lw * 0.8)
    elif kind == "Kupluk":  # a white knitted prayer cap
        def cap():
            ctx.move_to(-36, 14)
            ctx.curve_to(-38, -30, 38, -30, 36, 14)
            ctx.close_path()
        body(ctx, cap, "white", lw=lw, bbox=(-36, -20, 72, 34))
        rrect(ctx, -38, 8, 76, 14, 5)
        paint(ctx, "cream", lw=lw)
        for x in range(-28, 30, 8):
            for y in (-8, 2):
                ellipse(ctx, x + (4 if y < 0 else 0), y, 2, 2)
                fill(ctx, "grey")
    elif kind == "Sajadah":  # prayer mat with an arch
        body(ctx, lambda: rrect(ctx, -30, -40, 60, 80, 4), "red", lw=lw, bbox=(-30, -40, 60, 80))
        rrect(ctx, -24, -34, 48, 68, 3)
        stroke(ctx, "gold", lw)
        ctx.move_to(-16, 30)
        ctx.line_to(-16, -8)
        ctx.curve_to(-16, -30, 16, -30, 16, -8)
        ctx.line_to(16, 30)
        ctx.close_path()
        paint(ctx, "berry", "gold", lw=lw * 0.8)
        star_path(ctx, 0, -10, 5, 2.2, 8)
        fill(ctx, "gold")
        for x in range(-26, 28, 6):
            ctx.move_to(x, 40)
            ctx.line_to(x, 46)
        stroke(ctx, "gold", lw * 0.6)
    elif kind == "Sarung":  # a checked sarong, folded
        body(ctx, lambda: rrect(ctx, -38, -30, 76, 60, 6), "green", lw=lw, bbox=(-38, -30, 76, 60))
        ctx.save()
        rrect(ctx, -38, -30, 76, 60, 6)
        ctx.clip()
        for x in range(-38, 40, 14):
            ctx.rectangle(x, -30, 6, 60)
        fill(ctx, "dkgreen", 0.6)
        for y in range(-30, 32, 14):
            ctx.rectangle(-38, y, 76, 6)
        fill(ctx, "gold", 0.45)
        ctx.restore()
        rrect(ctx, -38, -6, 76, 16, 2)
        paint(ctx, "navy", lw=lw)
        rrect(ctx, -38, -30, 76, 60, 6)
        stroke(ctx, "out", lw)
    ctx.restore()


CLOTH_LABEL = {"Baju": "Baju", "BajuTaqwa": "Baju Taqwa", "Celana": "Celana", "Kupluk": "Kupluk",
               "Sajadah": "Sajadah", "Sarung": "Sarung"}


def card_face(ctx, kind, w, h):
    rrect(ctx, 3, 3, w - 6, h - 6, 14)
    paint(ctx, "cream", lw=3)
    rrect(ctx, 9, 9, w - 18, h - 40, 10)
    fill(ctx, light(P["sky"], 0.4))
    ctx.save()
    ctx.translate(9, 9)
    clothes(ctx, kind, w - 18, h - 40)
    ctx.restore()
    text(ctx, CLOTH_LABEL[kind], w / 2, h - 18, 17, "out", max_w=w - 16)


def card_back(ctx, w, h):
    rrect(ctx, 3, 3, w - 6, h - 6, 14)
    paint(ctx, "teal", lw=3)
    ctx.save()
    rrect(ctx, 10, 10, w - 20, h - 20, 9)
    ctx.clip()
    ctx.set_source_rgb(*light(P["teal"], 0.15))
    ctx.paint()
    for j in range(-1, 8):
        for i in range(-1, 8):
            x, y = 10 + i * 22 + (11 if j % 2 else 0), 10 + j * 22
            star_path(ctx, x, y, 5, 2.2, 4)
            fill(ctx, light(P["teal"], 0.35))
    ctx.restore()
    rrect(ctx, 10, 10, w - 20, h - 20, 9)
    stroke(ctx, "cream", 2.5)
    ellipse(ctx, w / 2, h / 2, 28, 28)
    paint(ctx, "cream", lw=3)
    text(ctx, "?", w / 2, h / 2 + 1, 38, "teal")


# ---------------------------------------------------------------- arithmetic tiles

def math_tile(ctx, sym, w, h):
    op = sym in "+-x/"
    c = "orange" if op else "cream"
    b = h - TILE_FLOOR_MARGIN  # the tile's drawn bottom edge, its shadow included
    rrect(ctx, 3, 6, w - 6, b - 6, 10)
    fill(ctx, dark(col(c), 0.3))
    rrect(ctx, 3, 3, w - 6, b - 8, 10)
    fill(ctx, c)
    rrect(ctx, 8, 8, w - 16, (b - 18) * 0.42, 7)
    fill(ctx, light(col(c), 0.4), 0.6)
    rrect(ctx, 3, 3, w - 6, b - 5, 10)
    stroke(ctx, "out", 3)
    glyph = {"x": "\u00d7", "/": ":", "-": "\u2212"}.get(sym, sym)
    text(ctx, glyph, w / 2, b / 2 - 1, 50 if not op else 54, "white" if op else "navy",
         "out" if op else None, 6 if op else 0)


# ---------------------------------------------------------------- the bed, in six steps of being made

def bed_scene(ctx, w, h, stage):
    """Stage 1: a messy bed ... stage 6: made, neat and shining. Seen from the foot of the bed,
    a little from above, so the whole mattress shows."""
    ctx.save()
    ctx.rectangle(0, 0, w, h)
    ctx.clip()
    # wall with stripes, floor boards
    ctx.set_source_rgb(*light(P["sky"], 0.35))
    ctx.paint()
    for x in range(0, int(w) + 40, 40):
        ctx.rectangle(x, 0, 18, h * 0.42)
        fill(ctx, light(P["sky"], 0.5))
    ctx.rectangle(0, h * 0.42, w, h * 0.58)
    fill(ctx, "wood")
    for y in (0.5, 0.62, 0.76, 0.9):
        ctx.move_to(0, h * y)
        ctx.line_to(w, h * y)
        stroke(ctx, "dkwood", 2, 0.45)
    # window and lamp on the wall
    rrect(ctx, w * 0.78, h * 0.05, w * 0.17, h * 0.22, 8)
    paint(ctx, "sky", lw=3.5)
    ctx.move_to(w * 0.865, h * 0.05)
    ctx.line_to(w * 0.865, h * 0.27)
    ctx.move_to(w * 0.78, h * 0.16)
    ctx.line_to(w * 0.95, h * 0.16)
    stroke(ctx, "out", 3)
    ellipse(ctx, w * 0.82, h * 0.1, 8, 8)
    fill(ctx, "gold")
    # the bed: headboard at the back, the mattress widening toward us
    top, bot = h * 0.30, h * 0.95
    tl, tr, bl, br = w * 0.17, w * 0.83, w * 0.05, w * 0.95
    rrect(ctx, w * 0.13, h * 0.06, w * 0.74, h * 0.32, 30)
    paint(ctx, "dkwood", lw=3.5)
    rrect(ctx, w * 0.17, h * 0.1, w * 0.66, h * 0.22, 20)
    fill(ctx, "wood")
    heart_path(ctx, w * 0.5, h * 0.2, 16)
    fill(ctx, "coral")
    # frame sides
    poly(ctx, [(tl - 8, top), (tr + 8, top), (br + 10, bot), (bl - 10, bot)])
    paint(ctx, "dkwood", lw=3.5)
    poly(ctx, [(bl - 10, bot - 4), (br + 10, bot - 4), (br + 10, h + 10), (bl - 10, h + 10)])
    paint(ctx, dark(P["dkwood"], 0.2), lw=3.5)

    def lerp_x(y, left=True):
        t = (y - top) / (bot - top)
        return (tl + (bl - tl) * t) if left else (tr + (br - tr) * t)

    def band(y0, y1, inset=0.0):
        return [(lerp_x(y0) + inset, y0), (lerp_x(y0, False) - inset, y0), (lerp_x(y1, False) - inset, y1),
                (lerp_x(y1) + inset, y1)]

    # sheet
    if stage == 1:
        pts = band(top + 4, bot - 10, 6)
        smooth(ctx, [pts[0], ((pts[0][0] + pts[1][0]) / 2, top - 6), pts[1], (pts[1][0] + 14, (top + bot) / 2), pts[2],
                     ((pts[2][0] + pts[3][0]) / 2, bot + 6), pts[3], (pts[3][0] - 16, (top + bot) / 2 + 20)], tension=0.35)
        paint(ctx, "white", lw=3)
        for i in range(6):
            x = w * (0.22 + 0.11 * i)
            ctx.move_to(x, top + 30)
            ctx.curve_to(x + 14, top + 70, x - 12, top + 110, x + 8, bot - 30)
            stroke(ctx, "grey", 2.5)
    else:
        poly(ctx, band(top + 4, bot - 10, 6))
        paint(ctx, "white", lw=3)
        if stage == 2:
            for i in range(3):
                x = w * (0.35 + 0.15 * i)
                ctx.move_to(x, top + 90)
                ctx.curve_to(x + 10, top + 120, x - 8, top + 150, x + 6, bot - 30)
                stroke(ctx, "grey", 2.5)
    # pillows
    pw, ph = w * 0.27, h * 0.13
    if stage > 1:
        xs = (w * 0.22, w * 0.51) if stage >= 5 else (w * 0.365,)
        for x in xs:
            rrect(ctx, x, top + 8, pw, ph, 22)
            paint(ctx, "lilac", lw=3)
            ctx.move_to(x + 18, top + 8 + ph / 2)
            ctx.line_to(x + pw - 18, top + 8 + ph / 2)
            stroke(ctx, light(P["lilac"], 0.45), 3)
        if stage >= 5:
            glint(ctx, xs[0] + 18, top + 16, 6)
    # bolster
    if stage == 2:
        ctx.save()
        ctx.translate(w * 0.78, h * 0.62)
        ctx.rotate(0.8)
        rrect(ctx, -62, -17, 124, 34, 17)
        paint(ctx, "sky", lw=3)
        ctx.move_to(-40, -17)
        ctx.line_to(-40, 17)
        ctx.move_to(40, -17)
        ctx.line_to(40, 17)
        stroke(ctx, "blue", 2.5)
        ctx.restore()
    elif stage >= 4:
        ctx.save()
        ctx.translate(w * 0.5, top + ph + 30)
        rrect(ctx, -w * 0.3, -16, w * 0.6, 32, 16)
        paint(ctx, "sky", lw=3)
        ctx.move_to(-w * 0.2, -16)
        ctx.line_to(-w * 0.2, 16)
        ctx.move_to(w * 0.2, -16)
        ctx.line_to(w * 0.2, 16)
        stroke(ctx, "blue", 2.5)
        ctx.restore()
    # blanket
    if stage in (1, 2):
        y0 = top + (h * 0.22 if stage == 2 else h * 0.12)
        smooth(ctx, [(lerp_x(y0) + 20, y0 + 20), (w * 0.4, y0 - 10), (w * 0.58, y0 + 30), (w * 0.8, y0 + 4),
                     (lerp_x(bot, False) + 6, bot - 20), (w * 0.6, bot + 14), (w * 0.3, bot - 2),
                     (lerp_x(bot) - 14, bot + 8)], tension=0.45)
        paint(ctx, "orange", lw=3)
        for i in range(5):
            x = w * (0.2 + 0.14 * i)
            ctx.move_to(x, y0 + 40)
            ctx.curve_to(x + 16, y0 + 70, x - 12, y0 + 100, x + 8, bot - 20)
            stroke(ctx, dark(P["orange"], 0.22), 3)
    elif stage == 3:  # spread, corner still folded back
        yb = top + h * 0.32
        poly(ctx, band(yb, bot - 6, 2))
        paint(ctx, "orange", lw=3)
        poly(ctx, [(lerp_x(yb, False) - 2, yb), (lerp_x(yb, False) - w * 0.28, yb), (lerp_x(yb + 80, False) - 4, yb + 80)])
        paint(ctx, light(P["orange"], 0.35), lw=3)
    else:
        yb = top + h * (0.3 if stage == 4 else 0.34)
        poly(ctx, band(yb, bot - 6, 2))
        paint(ctx, "orange", lw=3)
        poly(ctx, band(yb, yb + 22, 2))
        paint(ctx, "cream", lw=3)
        for i in range(1, 5):
            for j in range(1, 3):
                yy = yb + 22 + j * (bot - yb - 22) / 3.2
                xx = lerp_x(yy) + (lerp_x(yy, False) - lerp_x(yy)) * i / 5
                star_path(ctx, xx, yy, 9, 4, 4)
                fill(ctx, light(P["orange"], 0.4))
    if stage == 1:  # pillow and bolster fell on the floor
        ctx.save()
        ctx.translate(w * 0.13, h * 0.86)
        ctx.rotate(-0.45)
        rrect(ctx, -pw / 2, -ph / 2, pw, ph, 22)
        paint(ctx, "lilac", lw=3)
        ctx.restore()
        ctx.save()
        ctx.translate(w * 0.8, h * 0.93)
        ctx.rotate(0.12)
        rrect(ctx, -62, -17, 124, 34, 17)
        paint(ctx, "sky", lw=3)
        ctx.restore()
    if stage >= 5:  # the teddy bear has its place
        tx, ty = w * 0.8, top + ph + 4
        for sx in (-1, 1):
            ellipse(ctx, tx + sx * 15, ty - 20, 9, 9)
            paint(ctx, "honey", lw=2.5)
        ellipse(ctx, tx, ty + 14, 22, 20)
        paint(ctx, "honey", lw=2.5)
        ellipse(ctx, tx, ty - 6, 19, 17)
        paint(ctx, "honey", lw=2.5)
        for sx in (-1, 1):
            ellipse(ctx, tx + sx * 7, ty - 9, 2.2, 2.8)
            fill(ctx, "hair")
        ellipse(ctx, tx, ty, 6, 4)
        fill(ctx, "cream")
    if stage <= 2:  # things lying about
        ctx.save()
        ctx.translate(w * 0.88, h * 0.97)
        ctx.rotate(-0.3)
        rrect(ctx, -22, -12, 36, 16, 7)
        paint(ctx, "red", lw=2.5)
        ctx.restore()
    if stage == 6:
        for x, y, r in ((0.1, 0.2, 14), (0.92, 0.42, 11), (0.5, 0.04, 12), (0.06, 0.6, 10), (0.32, 0.5, 8), (0.7, 0.75, 9)):
            glint(ctx, w * x, h * y, r)
    # step number in a corner badge: six views of one task
    ellipse(ctx, 28, h - 28, 20, 20)
    paint(ctx, "gold", lw=3)
    text(ctx, str(stage), 28, h - 28, 22, "out")
    ctx.restore()


# ---------------------------------------------------------------- small helpers

def sparkle_frame(ctx, w, h, c="gold"):
    soft_glow(ctx, w / 2, h / 2, w / 2, c, 0.7)
    glint(ctx, w / 2, h / 2, w * 0.42)
