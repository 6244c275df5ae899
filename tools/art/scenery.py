"""Pieces of scenery shared by the backgrounds and the figures: sky, sun, clouds, hills, trees,
bushes, flowers, houses, the mosque, windows, wallpaper and floors."""
import math
import random

import cairo

from style import (P, col, dark, light, mix, rrect, ellipse, poly, smooth, star_path, rounded_star, heart_path,
                   paint, fill, stroke, body, text, glint, soft_glow, clip_do, vgrad)


def sky(ctx, w, h, top="sky", bottom=None):
    vgrad(ctx, 0, 0, w, h, [(0, light(col(top), 0.0)), (1, light(col(bottom or top), 0.55))])


def sun(ctx, x, y, r, face=True):
    soft_glow(ctx, x, y, r * 2.2, "gold", 0.55)
    for i in range(12):
        a = i * math.pi / 6
        poly(ctx, [(x + math.cos(a - 0.12) * r * 1.15, y + math.sin(a - 0.12) * r * 1.15),
                   (x + math.cos(a) * r * 1.55, y + math.sin(a) * r * 1.55),
                   (x + math.cos(a + 0.12) * r * 1.15, y + math.sin(a + 0.12) * r * 1.15)])
        fill(ctx, "gold")
    ellipse(ctx, x, y, r, r)
    paint(ctx, "gold", "orange", 3)
    if face:
        for sx in (-1, 1):
            ctx.move_to(x + sx * r * 0.35 - r * 0.12, y - r * 0.1)
            ctx.curve_to(x + sx * r * 0.35 - r * 0.05, y - r * 0.22, x + sx * r * 0.35 + r * 0.05, y - r * 0.22,
                         x + sx * r * 0.35 + r * 0.12, y - r * 0.1)
            stroke(ctx, "out", max(2, r * 0.08))
        ctx.move_to(x - r * 0.3, y + r * 0.2)
        ctx.curve_to(x - r * 0.15, y + r * 0.42, x + r * 0.15, y + r * 0.42, x + r * 0.3, y + r * 0.2)
        stroke(ctx, "out", max(2, r * 0.08))
        for sx in (-1, 1):
            ellipse(ctx, x + sx * r * 0.55, y + r * 0.18, r * 0.14, r * 0.09)
            fill(ctx, "coral", 0.6)


def cloud(ctx, x, y, s, alpha=1.0):
    def cl():
        ctx.new_sub_path()
        for dx, dy, r in ((-30, 6, 20), (-8, -8, 26), (20, -2, 22), (38, 10, 16), (0, 12, 20)):
            ctx.new_sub_path()
            ctx.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
    cl()
    ctx.set_source_rgba(*P["out"], 0.35 * alpha)
    ctx.set_line_width(5 * s)
    ctx.stroke()
    cl()
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()
    ellipse(ctx, x - 4 * s, y + 16 * s, 40 * s, 8 * s)
    fill(ctx, light(P["sky"], 0.6), 0.8 * alpha)


def hill(ctx, w, h, base_y, amp, c, phase=0.0, waves=1.5, lw=3):
    pts = [(-20, h + 20)]
    for i in range(0, 41):
        x = -20 + (w + 40) * i / 40
        y = base_y - amp * (0.5 + 0.5 * math.sin(phase + waves * 2 * math.pi * i / 40))
        pts.append((x, y))
    pts.append((w + 20, h + 20))
    smooth(ctx, pts, tension=0.5)
    paint(ctx, c, lw=lw)


def tree(ctx, x, y, s, kind="round", fruit=None, c="leaf"):
    """A tree standing at (x, y) (bottom of the trunk)."""
    lw = max(2.0, 3 * s)
    if kind == "palm":
        ctx.move_to(x, y)
        ctx.curve_to(x + 10 * s, y - 50 * s, x - 6 * s, y - 90 * s, x + 8 * s, y - 120 * s)
        stroke(ctx, "out", 14 * s + lw)
        ctx.move_to(x, y)
        ctx.curve_to(x + 10 * s, y - 50 * s, x - 6 * s, y - 90 * s, x + 8 * s, y - 120 * s)
        stroke(ctx, "wood", 14 * s)
        tx, ty = x + 8 * s, y - 120 * s
        for a in (-160, -120, -70, -20, 20, -95):
            ar = math.radians(a)
            ex, ey = tx + math.cos(ar) * 58 * s, ty + math.sin(ar) * 40 * s + 18 * s
            ctx.move_to(tx, ty)
            ctx.curve_to(tx + math.cos(ar) * 30 * s, ty + math.sin(ar) * 40 * s - 10 * s, ex, ey - 12 * s, ex, ey)
            ctx.curve_to(ex - math.cos(ar) * 12 * s, ey - 2 * s, tx + math.cos(ar) * 20 * s, ty + 6 * s, tx, ty)
            paint(ctx, "green", lw=lw)
        for dx in (-6, 6, 0):
            ellipse(ctx, tx + dx * s, ty + 8 * s + abs(dx) * 0.3 * s, 6 * s, 6 * s)
            paint(ctx, "dkwood", lw=lw * 0.7)
        return
    rrect(ctx, x - 8 * s, y - 60 * s, 16 * s, 62 * s, 5 * s)
    paint(ctx, "dkwood", lw=lw)
    cc = col(c)

    def crown():
        for dx, dy, r in ((0, -96, 38), (-30, -74, 28), (30, -74, 28), (-16, -118, 26), (18, -116, 26)):
            ctx.new_sub_path()
            ctx.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
    crown()
    ctx.set_source_rgb(*P["out"])
    ctx.set_line_width(lw * 2)
    ctx.stroke()
    crown()
    fill(ctx, cc)

    def hl():
        ellipse(ctx, x - 14 * s, y - 118 * s, 26 * s, 16 * s)
        fill(ctx, light(cc, 0.3), 0.8)
        ellipse(ctx, x + 20 * s, y - 62 * s, 40 * s, 18 * s)
        fill(ctx, dark(cc, 0.15), 0.7)
    clip_do(ctx, crown, hl)
    if fruit:
        rnd = random.Random(int(x * 7 + y))
        for _ in range(7):
            fx = x + rnd.uniform(-36, 36) * s
            fy = y + rnd.uniform(-122, -66) * s
            ellipse(ctx, fx, fy, 6 * s, 6 * s)
            paint(ctx, fruit, lw=lw * 0.6)
            ellipse(ctx, fx - 2 * s, fy - 2 * s, 1.8 * s, 1.8 * s)
            fill(ctx, "white", 0.8)


def bush(ctx, x, y, s, c="green", berries=None):
    lw = max(2.0, 3 * s)

    def b():
        for dx, dy, r in ((-22, -12, 18), (0, -22, 22), (22, -12, 18), (-10, -6, 16), (12, -6, 16)):
            ctx.new_sub_path()
            ctx.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.rectangle(x - 40 * s, y - 10 * s, 80 * s, 10 * s)
    b()
    ctx.set_source_rgb(*P["out"])
    ctx.set_line_width(lw * 2)
    ctx.stroke()
    b()
    fill(ctx, c)
    ellipse(ctx, x - 6 * s, y - 28 * s, 12 * s, 6 * s)
    fill(ctx, light(col(c), 0.3), 0.8)
    if berries:
        for dx, dy in ((-20, -14), (4, -24), (20, -10), (-4, -10)):
            ellipse(ctx, x + dx * s, y + dy * s, 4 * s, 4 * s)
            paint(ctx, berries, lw=lw * 0.5)


def flower(ctx, x, y, s, c="pink"):
    ctx.move_to(x, y)
    ctx.line_to(x, y - 14 * s)
    stroke(ctx, "green", 2.5 * s)
    for i in range(5):
        a = i * 2 * math.pi / 5
        ellipse(ctx, x + math.cos(a) * 5 * s, y - 16 * s + math.sin(a) * 5 * s, 4 * s, 4 * s)
        fill(ctx, c)
    ellipse(ctx, x, y - 16 * s, 3 * s, 3 * s)
    fill(ctx, "gold")


def grass_tufts(ctx, w, y0, y1, n, seed=1, c="green"):
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(y0, y1)
        for dx in (-4, 0, 4):
            ctx.move_to(x + dx, y)
            ctx.line_to(x + dx * 1.8, y - 9)
        stroke(ctx, c, 2)


def house(ctx, x, y, w, h, wall="cream", roof="coral", door="dkwood", sign=None, lw=3):
    """A house whose bottom-left is (x, y + h)."""
    wy = y + h * 0.42
    rrect(ctx, x + w * 0.08, wy, w * 0.84, h * 0.58, 6)
    body(ctx, lambda: rrect(ctx, x + w * 0.08, wy, w * 0.84, h * 0.58, 6), wall, lw=lw,
         bbox=(x + w * 0.08, wy, w * 0.84, h * 0.58), hi=False)
    # roof
    def rf():
        poly(ctx, [(x, wy + 6), (x + w * 0.5, y), (x + w, wy + 6)])
    body(ctx, rf, roof, lw=lw, bbox=(x, y, w, wy - y), hi=False)
    for i in range(1, 4):
        yy = y + (wy - y) * i / 4
        half = w * 0.5 * i / 4
        ctx.move_to(x + w * 0.5 - half + 6, yy)
        ctx.line_to(x + w * 0.5 + half - 6, yy)
        stroke(ctx, dark(col(roof), 0.2), lw * 0.7)
    # chimney
    # door and windows
    dw, dh = w * 0.2, h * 0.34
    rrect(ctx, x + w * 0.5 - dw / 2, y + h - dh, dw, dh, dw * 0.4)
    paint(ctx, door, lw=lw)
    ellipse(ctx, x + w * 0.5 + dw * 0.25, y + h - dh * 0.45, 2.2, 2.2)
    fill(ctx, "gold")
    for sx in (-1, 1):
        wx = x + w * 0.5 + sx * w * 0.26
        rrect(ctx, wx - w * 0.09, wy + h * 0.1, w * 0.18, h * 0.17, 4)
        paint(ctx, "sky", lw=lw)
        ctx.move_to(wx, wy + h * 0.1)
        ctx.line_to(wx, wy + h * 0.27)
        stroke(ctx, "out", lw * 0.7)
        ctx.rectangle(wx - w * 0.11, wy + h * 0.27, w * 0.22, 4)
        paint(ctx, "wood", lw=lw * 0.6)


def mosque(ctx, x, y, w, h, lw=3):
    """A mosque with a green dome, a crescent and a minaret, in the box (x, y, w, h)."""
    bx, by, bw, bh = x + w * 0.12, y + h * 0.5, w * 0.7, h * 0.5
    # minaret
    mx = x + w * 0.88
    rrect(ctx, mx - w * 0.06, y + h * 0.22, w * 0.12, h * 0.78, 4)
    paint(ctx, "cream", lw=lw)
    for yy in (0.4, 0.6):
        ctx.rectangle(mx - w * 0.075, y + h * yy, w * 0.15, h * 0.035)
        paint(ctx, "teal", lw=lw * 0.7)
    poly(ctx, [(mx - w * 0.07, y + h * 0.23), (mx, y + h * 0.08), (mx + w * 0.07, y + h * 0.23)])
    paint(ctx, "green", lw=lw)
    # hall
    body(ctx, lambda: rrect(ctx, bx, by, bw, bh, 5), "cream", lw=lw, bbox=(bx, by, bw, bh), hi=False)
    # dome
    dx, dy, dr = bx + bw / 2, by, bw * 0.34

    def dome():
        ctx.move_to(dx - dr, dy + 2)
        ctx.curve_to(dx - dr * 1.1, dy - dr * 1.0, dx - dr * 0.2, dy - dr * 1.25, dx, dy - dr * 1.45)
        ctx.curve_to(dx + dr * 0.2, dy - dr * 1.25, dx + dr * 1.1, dy - dr * 1.0, dx + dr, dy + 2)
        ctx.close_path()
    body(ctx, dome, "green", lw=lw, bbox=(dx - dr, dy - dr * 1.45, dr * 2, dr * 1.45))
    ctx.move_to(dx, dy - dr * 1.45)
    ctx.line_to(dx, dy - dr * 1.75)
    stroke(ctx, "out", lw)
    # crescent
    cy = dy - dr * 1.88
    ellipse(ctx, dx, cy, dr * 0.2, dr * 0.2)
    fill(ctx, "gold")
    ellipse(ctx, dx + dr * 0.09, cy - dr * 0.04, dr * 0.17, dr * 0.17)
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    fill(ctx, "gold")
    ctx.restore()
    # arched door and windows
    def arch(ax, ay, aw, ah):
        ctx.move_to(ax - aw / 2, ay + ah)
        ctx.line_to(ax - aw / 2, ay + aw / 2)
        ctx.curve_to(ax - aw / 2, ay, ax, ay - aw * 0.2, ax, ay - aw * 0.25)
        ctx.curve_to(ax, ay - aw * 0.2, ax + aw / 2, ay, ax + aw / 2, ay + aw / 2)
        ctx.line_to(ax + aw / 2, ay + ah)
        ctx.close_path()
    arch(dx, by + bh * 0.35, bw * 0.2, bh * 0.65)
    paint(ctx, "teal", lw=lw)
    for sx in (-1, 1):
        arch(dx + sx * bw * 0.32, by + bh * 0.3, bw * 0.12, bh * 0.3)
        paint(ctx, "sky", lw=lw * 0.8)
    ctx.rectangle(bx - 4, by, bw + 8, bh * 0.1)
    paint(ctx, "teal", lw=lw * 0.8)


def window(ctx, x, y, w, h, curtain="coral", night=False, lw=3):
    rrect(ctx, x - 6, y - 6, w + 12, h + 12, 10)
    paint(ctx, "wood", lw=lw)
    rrect(ctx, x, y, w, h, 6)
    ctx.save()
    ctx.clip_preserve()
    vgrad(ctx, x, y, w, h, [(0, "sky"), (1, light(P["sky"], 0.6))])
    cloud(ctx, x + w * 0.65, y + h * 0.3, w / 260.0)
    ctx.restore()
    ctx.save()
    rrect(ctx, x, y, w, h, 6)
    ctx.clip()
    smooth(ctx, [(x - 10, y + h), (x + w * 0.3, y + h * 0.72), (x + w * 0.7, y + h * 0.8), (x + w + 10, y + h * 0.7),
                 (x + w + 10, y + h + 10)], close=True)
    fill(ctx, "leaf")
    ctx.restore()
    rrect(ctx, x, y, w, h, 6)
    stroke(ctx, "out", lw)
    ctx.move_to(x + w / 2, y)
    ctx.line_to(x + w / 2, y + h)
    ctx.move_to(x, y + h / 2)
    ctx.line_to(x + w, y + h / 2)
    stroke(ctx, "wood", 5)
    ctx.move_to(x + w / 2, y)
    ctx.line_to(x + w / 2, y + h)
    ctx.move_to(x, y + h / 2)
    ctx.line_to(x + w, y + h / 2)
    stroke(ctx, "out", 1.5)
    if curtain:
        for sx in (0, 1):
            cx0 = x - 14 if sx == 0 else x + w + 14
            cx1 = x + w * 0.18 if sx == 0 else x + w * 0.82
            smooth(ctx, [(cx0, y - 14), (cx1, y - 14), (cx1 - (8 if sx == 0 else -8), y + h * 0.45),
                         (cx1 + (6 if sx == 0 else -6), y + h + 10), (cx0, y + h + 14)], tension=0.3)
            paint(ctx, curtain, lw=lw)
        rrect(ctx, x - 22, y - 20, w + 44, 10, 5)
        paint(ctx, "dkwood", lw=lw)


def wallpaper(ctx, x, y, w, h, c1, c2, pattern="stripes", step=44):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(*col(c1))
    ctx.paint()
    if pattern == "stripes":
        for xx in range(int(x), int(x + w) + step, step):
            ctx.rectangle(xx, y, step * 0.42, h)
            fill(ctx, c2)
    elif pattern == "dots":
        for j, yy in enumerate(range(int(y), int(y + h) + step, step)):
            for xx in range(int(x) - step, int(x + w) + step, step):
                ellipse(ctx, xx + (step / 2 if j % 2 else 0), yy, step * 0.1, step * 0.1)
                fill(ctx, c2)
    elif pattern == "stars":
        for j, yy in enumerate(range(int(y), int(y + h) + step, step)):
            for xx in range(int(x) - step, int(x + w) + step, step):
                star_path(ctx, xx + (step / 2 if j % 2 else 0), yy, step * 0.14, step * 0.06, 4)
                fill(ctx, c2)
    elif pattern == "tiles":
        for yy in range(int(y), int(y + h) + step, step):
            for xx in range(int(x), int(x + w) + step, step):
                rrect(ctx, xx + 2, yy + 2, step - 4, step - 4, 4)
                fill(ctx, c2)
    elif pattern == "geo":  # an eight-point star lattice, as on mosque walls
        for j, yy in enumerate(range(int(y), int(y + h) + step, step)):
            for xx in range(int(x) - step, int(x + w) + step, step):
                star_path(ctx, xx + (step / 2 if j % 2 else 0), yy, step * 0.3, step * 0.2, 8, rot=0)
                fill(ctx, c2)
    ctx.restore()


def floor(ctx, y, w, h, kind="wood"):
    if kind == "wood":
        ctx.rectangle(0, y, w, h - y)
        fill(ctx, "wood")
        rnd = random.Random(5)
        yy = y
        row = 0
        while yy < h:
            ctx.move_to(0, yy)
            ctx.line_to(w, yy)
            stroke(ctx, "dkwood", 2, 0.6)
            off = rnd.uniform(0, 120)
            for xx in range(int(-off), int(w), 160):
                ctx.move_to(xx, yy)
                ctx.line_to(xx, yy + 22 + row * 3)
                stroke(ctx, "dkwood", 2, 0.5)
            yy += 22 + row * 3
            row += 1
        ctx.rectangle(0, y, w, 8)
        fill(ctx, dark(P["wood"], 0.25))
    elif kind == "tile":
        ctx.rectangle(0, y, w, h - y)
        fill(ctx, "cream")
        for xx in range(-40, int(w) + 40, 40):
            ctx.move_to(xx, y)
            ctx.line_to(xx + (xx - w / 2) * 0.6, h)
            stroke(ctx, "sand", 2)
        yy, step = y, 14
        while yy < h:
            ctx.move_to(0, yy)
            ctx.line_to(w, yy)
            stroke(ctx, "sand", 2)
            yy += step
            step *= 1.35
    elif kind == "carpet":
        ctx.rectangle(0, y, w, h - y)
        fill(ctx, "berry")
        for xx in range(0, int(w) + 100, 100):
            rrect(ctx, xx + 8, y + 14, 84, h - y - 10, 8)
            fill(ctx, "red")
            ctx.move_to(xx + 50, y + 24)
            ctx.line_to(xx + 30, y + 50)
            ctx.line_to(xx + 30, h)
            ctx.move_to(xx + 50, y + 24)
            ctx.line_to(xx + 70, y + 50)
            ctx.line_to(xx + 70, h)
            stroke(ctx, "gold", 3)
        ctx.rectangle(0, y, w, 8)
        fill(ctx, dark(P["berry"], 0.3))


def skirting(ctx, y, w, c="dkwood"):
    ctx.rectangle(0, y - 12, w, 14)
    paint(ctx, c, lw=2)
