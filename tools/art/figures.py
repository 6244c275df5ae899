"""Every skeletal figure of the game: parts drawn here, bones, and animations. Each figure's
origin is the top-left corner of its resting picture, as for a plain picture: the screens place
and size figures by formulas written for top-left positions (a catcher centred by half its width,
a place enlarged about its origin)."""
import math

import props
import pictures
import people
import ui
from rig import Frame, Skel, pose, bounds, draw_figure, bone_point
from style import (P, col, dark, light, mix, rrect, ellipse, poly, smooth, star_path, rounded_star, heart_path,
                   paint, fill, stroke, body, text, glint, soft_glow, clip_do, Pic)
from scenery import house, mosque, tree, bush, flower


def sign(ctx, cx, y, label, size=15, c="cream"):
    """A little wooden name board, centred on cx, its top at y."""
    from style import text_width
    w = text_width(ctx, label, size) + 20
    ctx.move_to(cx, y + 20)
    ctx.line_to(cx, y + 30)
    stroke(ctx, "dkwood", 4)
    rrect(ctx, cx - w / 2, y, w, size + 10, 6)
    paint(ctx, c, lw=2.5)
    text(ctx, label, cx, y + (size + 10) / 2, size, "dkwood")


# ---------------------------------------------------------------- shared parts

def sparkle_frame(name):
    return Frame(name, 30, 30, lambda ctx: (soft_glow(ctx, 15, 15, 15, "gold", 0.8), glint(ctx, 15, 15, 13)))


def glow_frame(name, w, h, c="gold"):
    def d(ctx):
        import cairo
        for i in range(10):  # soft rounded glow filling the canvas, brightest toward the middle
            k = i / 10.0
            rrect(ctx, w * 0.5 * k * 0.5, h * 0.5 * k * 0.5, w * (1 - 0.5 * k), h * (1 - 0.5 * k), min(w, h) * 0.3)
            ctx.set_source_rgba(*col(c), 0.09)
            ctx.fill()
    return Frame(name, w, h, d)


def lit_frame(name, src):
    """The body's silhouette in warm light: drawn over the body, it makes it shine."""
    def d(ctx):
        from style import from_image
        from PIL import Image
        img = src.image()
        a = img.getchannel("A")
        solid = Image.new("RGBA", img.size, (255, 244, 190, 255))
        solid.putalpha(a)
        ctx.set_source_surface(from_image(solid), 0, 0)
        ctx.paint()
    return Frame(name, src.w, src.h, d)


def glow_object(fig, prefix, w, h, draw, glow_name, idle_name, margin=14, sparkles=3, glow_c="gold",
                frames=None):
    """A figure that rests (idle: keeps still) or glows (pulses with light, sparkles)."""
    W, H = w + 2 * margin, h + 2 * margin
    sk = Skel(fig, (W, H))
    fr = frames if frames is not None else {}
    bodyf = Frame(prefix + "_body", W, H, lambda ctx: (ctx.translate(margin, margin), draw(ctx, w, h)))
    fr[bodyf.name] = bodyf
    fr[prefix + "_lit"] = lit_frame(prefix + "_lit", bodyf)
    fr[prefix + "_glow"] = glow_frame(prefix + "_glow", W, H, glow_c)
    fr["sparkle"] = fr.get("sparkle") or sparkle_frame("sparkle")
    sk.bone("root")
    sk.bone("glow", "root", x=W / 2, y=H / 2, frame=prefix + "_glow", pivotX=W / 2, pivotY=H / 2, alpha=0)
    sk.bone("body", "root", x=W / 2, y=H, frame=bodyf.name, pivotX=W / 2, pivotY=H)
    sk.bone("lit", "body", frame=prefix + "_lit", pivotX=W / 2, pivotY=H, alpha=0)
    spots = [(0.12, 0.15), (0.88, 0.22), (0.5, 0.06), (0.2, 0.7), (0.82, 0.72)][:sparkles]
    for i, (sx, sy) in enumerate(spots):
        sk.bone("sparkle%d" % i, "root", x=W * sx, y=H * sy, frame="sparkle", pivotX=15, pivotY=15, alpha=0, scaleX=0.3,
                scaleY=0.3)
    if idle_name:
        # At rest it keeps still: a place that is not the one to visit draws nothing new.
        idle = sk.anim(idle_name, 3.2, loop=0, fadeIn=0.25)
        idle.cycle("body", "scaleY", [1, 1])
        idle.cycle("body", "scaleX", [1, 1])
    if not glow_name:
        return sk, fr
    g = sk.anim(glow_name, 1.4, loop=0, fadeIn=0.2)
    g.cycle("glow", "alpha", [0.35, 1, 0.35])
    g.cycle("glow", "scaleX", [1, 1.07, 1])
    g.cycle("glow", "scaleY", [1, 1.07, 1])
    g.cycle("lit", "alpha", [0, 0.32, 0])
    g.cycle("body", "scaleX", [1, 1.035, 1])
    g.cycle("body", "scaleY", [1, 1.035, 1])
    for i in range(len(spots)):
        t0 = 1.4 * i / max(1, len(spots))
        b = "sparkle%d" % i
        # each sparkle twinkles once a cycle, at its own moment
        for j in range(9):
            t = 1.4 * j / 8
            d = ((t - t0) % 1.4)
            f = max(0.0, 1 - abs(d - 0.35) / 0.35)
            g.key(b, t, "linear" if j < 8 else None, alpha=round(f, 3), scale=round(0.3 + 0.7 * f, 3),
                  rotation=round(90 * d / 1.4, 2))
    return sk, fr


# ---------------------------------------------------------------- bedroom furniture

def draw_bed(ctx, w, h):
    # side view: headboard on the left, footboard on the right
    rrect(ctx, 0, h * 0.05, w * 0.1, h * 0.95, 10)
    paint(ctx, "dkwood", lw=3)
    heart_path(ctx, w * 0.05, h * 0.3, 9)
    fill(ctx, "coral")
    rrect(ctx, w * 0.9, h * 0.35, w * 0.1, h * 0.65, 10)
    paint(ctx, "dkwood", lw=3)
    rrect(ctx, w * 0.06, h * 0.5, w * 0.88, h * 0.3, 8)
    paint(ctx, "wood", lw=3)
    rrect(ctx, w * 0.08, h * 0.36, w * 0.84, h * 0.18, 10)
    paint(ctx, "white", lw=3)
    rrect(ctx, w * 0.1, h * 0.2, w * 0.22, h * 0.2, 14)
    paint(ctx, "lilac", lw=3)
    ctx.move_to(w * 0.13, h * 0.3)
    ctx.line_to(w * 0.29, h * 0.3)
    stroke(ctx, light(P["lilac"], 0.45), 3)
    ctx.move_to(w * 0.34, h * 0.4)
    ctx.curve_to(w * 0.4, h * 0.28, w * 0.55, h * 0.3, w * 0.62, h * 0.34)
    ctx.curve_to(w * 0.75, h * 0.3, w * 0.86, h * 0.32, w * 0.92, h * 0.38)
    ctx.line_to(w * 0.92, h * 0.62)
    ctx.curve_to(w * 0.7, h * 0.66, w * 0.5, h * 0.62, w * 0.34, h * 0.64)
    ctx.close_path()
    paint(ctx, "orange", lw=3)
    for x in (0.45, 0.6, 0.75):
        star_path(ctx, w * x, h * 0.48, 6, 2.5, 4)
        fill(ctx, light(P["orange"], 0.4))
    for x in (0.1, 0.86):
        rrect(ctx, w * x, h * 0.8, w * 0.04, h * 0.2, 3)
        paint(ctx, "dkwood", lw=2.5)


def draw_wardrobe(ctx, w, h):
    rrect(ctx, w * 0.04, 0, w * 0.92, h * 0.08, 6)
    paint(ctx, "dkwood", lw=3)
    body(ctx, lambda: rrect(ctx, w * 0.06, h * 0.06, w * 0.88, h * 0.86, 8), "wood", lw=3,
         bbox=(w * 0.06, h * 0.06, w * 0.88, h * 0.86), hi=False)
    for x in (0.1, 0.52):
        rrect(ctx, w * x, h * 0.1, w * 0.38, h * 0.6, 6)
        paint(ctx, light(P["wood"], 0.15), lw=2.5)
        rrect(ctx, w * x + 10, h * 0.14, w * 0.38 - 20, h * 0.22, 5)
        paint(ctx, light(P["sky"], 0.3), lw=2)
    for x in (0.44, 0.56):
        ellipse(ctx, w * x, h * 0.42, 4, 4)
        paint(ctx, "gold", lw=2)
    rrect(ctx, w * 0.1, h * 0.74, w * 0.8, h * 0.14, 5)
    paint(ctx, light(P["wood"], 0.15), lw=2.5)
    rrect(ctx, w * 0.42, h * 0.79, w * 0.16, h * 0.04, 3)
    paint(ctx, "gold", lw=2)
    for x in (0.12, 0.82):
        rrect(ctx, w * x, h * 0.92, w * 0.06, h * 0.08, 2)
        paint(ctx, "dkwood", lw=2.5)
    # a shirt sleeve peeping out of the door: clothes are inside
    poly(ctx, [(w * 0.5, h * 0.5), (w * 0.58, h * 0.52), (w * 0.56, h * 0.6), (w * 0.5, h * 0.6)])
    paint(ctx, "cream", lw=2)


def draw_door(ctx, w, h):
    rrect(ctx, 0, 0, w, h, 8)
    paint(ctx, "cream", lw=3)
    body(ctx, lambda: rrect(ctx, w * 0.08, h * 0.04, w * 0.84, h * 0.96, 6), "dkwood", lw=3,
         bbox=(w * 0.08, h * 0.04, w * 0.84, h * 0.96), hi=False)
    rrect(ctx, w * 0.2, h * 0.1, w * 0.6, h * 0.26, 30)
    paint(ctx, "sky", lw=2.5)
    ctx.move_to(w * 0.5, h * 0.1)
    ctx.line_to(w * 0.5, h * 0.36)
    stroke(ctx, "out", 2)
    rrect(ctx, w * 0.2, h * 0.44, w * 0.6, h * 0.46, 5)
    paint(ctx, light(P["dkwood"], 0.2), lw=2.5)
    ellipse(ctx, w * 0.78, h * 0.58, 5, 5)
    paint(ctx, "gold", lw=2)
    star_path(ctx, w * 0.5, h * 0.62, 9, 4, 5)
    paint(ctx, "gold", lw=2)


# ---------------------------------------------------------------- map places

def draw_rumah(ctx, w, h):
    house(ctx, 6, 0, w - 12, h - 32, "cream", "coral")
    sign(ctx, w / 2, h - 28, "Rumah Pendaru", 13)


def draw_rumah_tovira(ctx, w, h):
    house(ctx, 6, 0, w - 12, h - 32, light(P["pink"], 0.4), "purple", "berry")
    ellipse(ctx, w - 24, h - 46, 12, 8)
    fill(ctx, "pink")
    sign(ctx, w / 2, h - 28, "Rumah Tovira", 13)


def draw_masjid(ctx, w, h):
    mosque(ctx, 0, 0, w, h - 30)
    sign(ctx, w * 0.45, h - 28, "Masjid", 14)


def draw_kebun(ctx, w, h):
    ctx.rectangle(6, h * 0.55, w - 12, h * 0.2)
    fill(ctx, "leaf")
    tree(ctx, w * 0.25, h * 0.62, 0.42, "round", fruit="red")
    tree(ctx, w * 0.62, h * 0.6, 0.45, "round", fruit="orange")
    bush(ctx, w * 0.85, h * 0.7, 0.5, "green", "gold")
    for x in range(8, int(w) - 8, 14):
        rrect(ctx, x, h * 0.56, 9, h * 0.18, 3)
        paint(ctx, "cream", lw=1.8)
    rrect(ctx, 4, h * 0.6, w - 8, 5, 2)
    paint(ctx, "cream", lw=1.8)
    sign(ctx, w / 2, h - 28, "Kebun", 14)


def draw_batu(ctx, w, h):
    # a stretch of road with a big stone and nails on it: the street to clean
    rrect(ctx, 4, h * 0.42, w - 8, h * 0.26, 8)
    paint(ctx, (0.45, 0.47, 0.53), lw=2.5)
    for x in range(12, int(w) - 12, 26):
        rrect(ctx, x, h * 0.54, 14, 3, 1.5)
        fill(ctx, "white")
    smooth(ctx, [(w * 0.3, h * 0.6), (w * 0.34, h * 0.22), (w * 0.55, h * 0.08), (w * 0.74, h * 0.24), (w * 0.78, h * 0.6)],
           tension=0.4)
    body(ctx, lambda: smooth(ctx, [(w * 0.3, h * 0.6), (w * 0.34, h * 0.22), (w * 0.55, h * 0.08), (w * 0.74, h * 0.24),
                                   (w * 0.78, h * 0.6)], tension=0.4), "grey", lw=3, bbox=(w * 0.3, h * 0.08, w * 0.48, h * 0.52))
    for x, y, r in ((0.16, 0.5, 30), (0.86, 0.52, -40), (0.22, 0.62, 80)):
        ctx.save()
        ctx.translate(w * x, h * y)
        ctx.rotate(math.radians(r))
        poly(ctx, [(-2, -9), (2, -9), (1.5, 6), (0, 10), (-1.5, 6)])
        paint(ctx, "steel", lw=1.5)
        ctx.restore()
    sign(ctx, w / 2, h - 28, "Jalan", 14)


def draw_ending_button(ctx, w, h):
    ui.pill_button(ctx, w, h, "AKHIR CERITA", "purple", icon="star", size=h * 0.3)


def ending_figure():
    """The map's ending button: always shining, calling to be pressed."""
    return glow_object("TombolEnding", "ending", 180, 60, draw_ending_button, "TombolEnding", None, margin=10)


# ---------------------------------------------------------------- mosque places

def draw_tempat_wudhu(ctx, w, h):
    rrect(ctx, 0, 0, w, h * 0.78, 14)
    paint(ctx, light(P["teal"], 0.5), lw=3)
    ctx.save()
    rrect(ctx, 0, 0, w, h * 0.78, 14)
    ctx.clip()
    for x in range(0, int(w), 26):
        for y in range(0, int(h), 26):
            rrect(ctx, x + 2, y + 2, 22, 22, 3)
            fill(ctx, light(P["teal"], 0.65))
    ctx.restore()
    for i in range(3):
        x = w * (0.2 + 0.3 * i)
        rrect(ctx, x - 16, h * 0.24, 32, 12, 5)
        paint(ctx, "grey", lw=2.5)
        rrect(ctx, x - 5, h * 0.17, 10, 12, 3)
        paint(ctx, "steel", lw=2)
        rrect(ctx, x + 6, h * 0.31, 8, 10, 3)
        paint(ctx, "grey", lw=2)
        rrect(ctx, x + 7, h * 0.4, 6, h * 0.32, 3)
        fill(ctx, (0.55, 0.8, 0.96), 0.9)
        for k in range(3):
            ellipse(ctx, x + 10 + (k - 1) * 8, h * 0.74, 3, 2)
            fill(ctx, "white", 0.9)
    rrect(ctx, -2, h * 0.7, w + 4, h * 0.1, 5)
    paint(ctx, (0.5, 0.72, 0.88), lw=3)
    rrect(ctx, w / 2 - 70, h * 0.82, 140, 28, 8)
    paint(ctx, "teal", lw=2.5)
    text(ctx, "Tempat Wudhu", w / 2, h * 0.82 + 14, 17, "white", "out", 3)


def draw_tempat_sholat(ctx, w, h):
    # the mihrab: an arched niche, a hanging lamp and prayer mats in a row
    ctx.move_to(w * 0.1, h * 0.72)
    ctx.line_to(w * 0.1, h * 0.3)
    ctx.curve_to(w * 0.1, h * 0.08, w * 0.5, h * 0.02, w * 0.5, 0)
    ctx.curve_to(w * 0.5, h * 0.02, w * 0.9, h * 0.08, w * 0.9, h * 0.3)
    ctx.line_to(w * 0.9, h * 0.72)
    ctx.close_path()
    paint(ctx, "teal", lw=3)
    ctx.move_to(w * 0.2, h * 0.72)
    ctx.line_to(w * 0.2, h * 0.34)
    ctx.curve_to(w * 0.2, h * 0.16, w * 0.5, h * 0.1, w * 0.5, h * 0.09)
    ctx.curve_to(w * 0.5, h * 0.1, w * 0.8, h * 0.16, w * 0.8, h * 0.34)
    ctx.line_to(w * 0.8, h * 0.72)
    ctx.close_path()
    paint(ctx, light(P["sand"], 0.4), "gold", 3)
    from scenery import wallpaper
    ctx.save()
    ctx.move_to(w * 0.2, h * 0.72)
    ctx.line_to(w * 0.2, h * 0.34)
    ctx.curve_to(w * 0.2, h * 0.16, w * 0.5, h * 0.1, w * 0.5, h * 0.09)
    ctx.curve_to(w * 0.5, h * 0.1, w * 0.8, h * 0.16, w * 0.8, h * 0.34)
    ctx.line_to(w * 0.8, h * 0.72)
    ctx.close_path()
    ctx.clip()
    wallpaper(ctx, 0, 0, w, h, light(P["sand"], 0.4), light(P["sand"], 0.15), "geo", 34)
    ctx.restore()
    ctx.move_to(w * 0.5, h * 0.1)
    ctx.line_to(w * 0.5, h * 0.26)
    stroke(ctx, "out", 2)
    poly(ctx, [(w * 0.44, h * 0.26), (w * 0.56, h * 0.26), (w * 0.53, h * 0.36), (w * 0.47, h * 0.36)])
    paint(ctx, "gold", lw=2.5)
    soft_glow(ctx, w * 0.5, h * 0.33, 34, "gold", 0.6)
    # prayer mats on the floor, in perspective
    for i, c in enumerate(("red", "green", "blue")):
        x0 = w * (0.08 + 0.3 * i)
        poly(ctx, [(x0 + 14, h * 0.72), (x0 + w * 0.26 - 14, h * 0.72), (x0 + w * 0.26, h * 0.92), (x0, h * 0.92)])
        paint(ctx, c, lw=3)
        poly(ctx, [(x0 + 22, h * 0.75), (x0 + w * 0.26 - 22, h * 0.75), (x0 + w * 0.26 - 10, h * 0.89), (x0 + 10, h * 0.89)])
        stroke(ctx, "gold", 2)
        star_path(ctx, x0 + w * 0.13, h * 0.8, 7, 3, 8)
        fill(ctx, "gold")
    rrect(ctx, w / 2 - 80, h * 0.93 - 6, 160, 26, 8)
    paint(ctx, "teal", lw=2.5)
    text(ctx, "Tempat Shalat", w / 2, h * 0.93 + 7, 17, "white", "out", 3)


# ---------------------------------------------------------------- Tovira's house objects

def draw_tempat_sampah(ctx, w, h):
    pictures._bin(ctx, w * 0.04, h * 0.12, w * 0.44, h * 0.7, "green", "leaf")
    pictures._bin(ctx, w * 0.52, h * 0.12, w * 0.44, h * 0.7, "honey", "bottle")
    sign(ctx, w / 2, h - 26, "Tempat Sampah", 13)


def draw_papan(ctx, w, h):
    for x0, x1 in ((0.2, 0.1), (0.8, 0.9)):
        ctx.move_to(w * x0, h * 0.3)
        ctx.line_to(w * x1, h * 0.95)
        stroke(ctx, "out", 9)
        ctx.move_to(w * x0, h * 0.3)
        ctx.line_to(w * x1, h * 0.95)
        stroke(ctx, "wood", 5)
    rrect(ctx, 0, 0, w, h * 0.72, 10)
    paint(ctx, "dkwood", lw=3)
    rrect(ctx, w * 0.05, h * 0.06, w * 0.9, h * 0.58, 6)
    fill(ctx, (0.2, 0.42, 0.33))
    text(ctx, "2 + 3 = ?", w / 2, h * 0.3, 34, "white")
    text(ctx, "Matematika", w / 2, h * 0.52, 16, light(P["gold"], 0.3))
    rrect(ctx, w * 0.1, h * 0.66, w * 0.8, 8, 3)
    paint(ctx, "wood", lw=2)
    rrect(ctx, w * 0.6, h * 0.62, 22, 6, 2)
    paint(ctx, "white", lw=1.5)


# ---------------------------------------------------------------- bins of the sorting game

def bin_figure(fig, prefix, c, icon):
    W, H = 120, 128
    sk = Skel(fig, (W, H))
    fr = {}
    fr[prefix + "_can"] = Frame(prefix + "_can", 110, 100, lambda ctx: _bin_can(ctx, 110, 100, c, icon))
    fr[prefix + "_lid"] = Frame(prefix + "_lid", 116, 30, lambda ctx: _bin_lid(ctx, 116, 30, c))
    fr[prefix + "_ok"] = Frame(prefix + "_ok", 44, 44, lambda ctx: (ellipse(ctx, 22, 22, 19, 19), paint(ctx, "green", lw=3),
                                                                    ui.draw_icon(ctx, "check", 22, 23, 12, "white")))
    fr[prefix + "_no"] = Frame(prefix + "_no", 44, 44, lambda ctx: (ellipse(ctx, 22, 22, 19, 19), paint(ctx, "red", lw=3),
                                                                    ui.draw_icon(ctx, "cross", 22, 22, 11, "white")))
    fr[prefix + "_glow"] = glow_frame(prefix + "_glow", W, H, "gold")
    sk.bone("root")
    sk.bone("glow", "root", x=W / 2, y=H / 2, frame=prefix + "_glow", pivotX=W / 2, pivotY=H / 2, alpha=0)
    sk.bone("can", "root", x=W / 2, y=H, frame=prefix + "_can", pivotX=55, pivotY=100)
    sk.bone("lid", "can", x=-55, y=-100, frame=prefix + "_lid", pivotX=3, pivotY=22)  # hinged at the left
    sk.bone("badge", "root", x=W - 22, y=22, frame=prefix + "_ok", pivotX=22, pivotY=22, alpha=0, scaleX=0.3, scaleY=0.3)
    _fit_origin(sk, fr)
    a = sk.anim("idle", 3.0, loop=0, fadeIn=0.2)
    a.cycle("can", "scaleY", [1, 1.025, 1])
    a.cycle("can", "scaleX", [1, 0.99, 1])
    a = sk.anim("JawabanBenar", 0.6, loop=0, fadeIn=0.1)
    a.keys("lid", [(0, {"rotation": 0}), (0.12, {"rotation": -40}), (0.45, {"rotation": -40}), (0.6, {"rotation": 0})])
    a.keys("can", [(0, {"scaleX": 1, "scaleY": 1, "y": H}), (0.15, {"scaleX": 1.08, "scaleY": 0.92, "y": H}),
                   (0.3, {"scaleX": 0.96, "scaleY": 1.06, "y": H - 6}), (0.6, {"scaleX": 1, "scaleY": 1, "y": H})])
    a.keys("badge", [(0, {"alpha": 0, "scale": 0.3}), (0.12, {"alpha": 1, "scale": 1.15}), (0.3, {"alpha": 1, "scale": 1}),
                     (0.6, {"alpha": 1, "scale": 1})])
    a.key("badge", 0, frame=prefix + "_ok")
    a.keys("glow", [(0, {"alpha": 0.2}), (0.3, {"alpha": 0.9}), (0.6, {"alpha": 0.2})])
    a = sk.anim("JawabanSalah", 0.6, loop=0, fadeIn=0.1)
    a.keys("can", [(0, {"rotation": 0}), (0.1, {"rotation": -8}), (0.25, {"rotation": 8}), (0.4, {"rotation": -6}),
                   (0.5, {"rotation": 4}), (0.6, {"rotation": 0})])
    a.keys("badge", [(0, {"alpha": 0, "scale": 0.3}), (0.12, {"alpha": 1, "scale": 1.15}), (0.3, {"alpha": 1, "scale": 1}),
                     (0.6, {"alpha": 1, "scale": 1})])
    a.key("badge", 0, frame=prefix + "_no")
    return sk, fr


def _bin_can(ctx, w, h, c, icon):
    cc = col(c)
    poly(ctx, [(w * 0.06, 4), (w * 0.94, 4), (w * 0.84, h - 2), (w * 0.16, h - 2)])
    paint(ctx, cc, lw=3)
    for i in (1, 2, 3):
        ctx.move_to(w * (0.15 + 0.175 * i), 14)
        ctx.line_to(w * (0.17 + 0.165 * i), h - 10)
        stroke(ctx, dark(cc, 0.2), 2.5)
    ellipse(ctx, w / 2, h * 0.5, 20, 20)
    paint(ctx, "white", lw=2.5)
    if icon == "leaf":
        props.leaf(ctx, w / 2 - 13, h * 0.5, 26, 11, -30, 2)
    else:
        poly(ctx, [(w / 2 - 5, h * 0.5 - 12), (w / 2 + 5, h * 0.5 - 12), (w / 2 + 7, h * 0.5 + 12), (w / 2 - 7, h * 0.5 + 12)])
        paint(ctx, "blue", lw=2)


def _bin_lid(ctx, w, h, c):
    rrect(ctx, 3, h - 14, w - 6, 12, 6)
    paint(ctx, dark(col(c), 0.15), lw=3)
    rrect(ctx, w / 2 - 14, h - 22, 28, 10, 5)
    paint(ctx, dark(col(c), 0.3), lw=2.5)


# ---------------------------------------------------------------- collectors of the street game

def collector_figure(fig, prefix, kind):
    W, H = 150, 74
    sk = Skel(fig, (W, H))
    fr = {}
    fr[prefix + "_box"] = Frame(prefix + "_box", W, 54, lambda ctx: _collector_box(ctx, W, 54, kind))
    fr[prefix + "_top"] = Frame(prefix + "_top", 70, 40, lambda ctx: _collector_top(ctx, 70, 40, kind))
    fr[prefix + "_ok"] = Frame(prefix + "_ok", 40, 40, lambda ctx: (ellipse(ctx, 20, 20, 17, 17), paint(ctx, "green", lw=3),
                                                                    ui.draw_icon(ctx, "check", 20, 21, 11, "white")))
    fr[prefix + "_no"] = Frame(prefix + "_no", 40, 40, lambda ctx: (ellipse(ctx, 20, 20, 17, 17), paint(ctx, "red", lw=3),
                                                                    ui.draw_icon(ctx, "cross", 20, 20, 10, "white")))
    sk.bone("root")
    sk.bone("box", "root", x=W / 2, y=H, frame=prefix + "_box", pivotX=W / 2, pivotY=54)
    sk.bone("top", "box", x=-W * 0.3, y=-48, frame=prefix + "_top", pivotX=35, pivotY=32)
    sk.bone("badge", "root", x=W - 20, y=20, frame=prefix + "_ok", pivotX=20, pivotY=20, alpha=0, scale=0.3)
    _fit_origin(sk, fr)
    a = sk.anim("idle", 2.6, loop=0, fadeIn=0.2)
    a.cycle("box", "scaleY", [1, 1.03, 1])
    a.cycle("top", "rotation", [0, 4, 0, -4, 0])
    a = sk.anim("animate", 0.5, loop=0, fadeIn=0.1)
    a.keys("box", [(0, {"scaleX": 1, "scaleY": 1}), (0.1, {"scaleX": 1.1, "scaleY": 0.9}), (0.25, {"scaleX": 0.95, "scaleY": 1.08}),
                   (0.5, {"scaleX": 1, "scaleY": 1})])
    a.keys("top", [(0, {"y": -48}), (0.15, {"y": -62}), (0.5, {"y": -48})])
    a.keys("badge", [(0, {"alpha": 0, "scale": 0.3}), (0.1, {"alpha": 1, "scale": 1.2}), (0.25, {"alpha": 1, "scale": 1}),
                     (0.5, {"alpha": 1, "scale": 1})])
    a.key("badge", 0, frame=prefix + "_ok")
    a = sk.anim("Wrong", 0.5, loop=0, fadeIn=0.1)
    a.keys("box", [(0, {"rotation": 0}), (0.08, {"rotation": -7}), (0.2, {"rotation": 7}), (0.32, {"rotation": -5}),
                   (0.42, {"rotation": 3}), (0.5, {"rotation": 0})])
    a.keys("badge", [(0, {"alpha": 0, "scale": 0.3}), (0.1, {"alpha": 1, "scale": 1.2}), (0.25, {"alpha": 1, "scale": 1}),
                     (0.5, {"alpha": 1, "scale": 1})])
    a.key("badge", 0, frame=prefix + "_no")
    return sk, fr


def _collector_box(ctx, w, h, kind):
    if kind == "besi":
        body(ctx, lambda: rrect(ctx, 3, 3, w - 6, h - 6, 8), "steel", lw=3, bbox=(3, 3, w - 6, h - 6))
        for x in (14, w - 14):
            for y in (12, h - 12):
                ellipse(ctx, x, y, 3, 3)
                fill(ctx, "dksteel")
        rrect(ctx, w * 0.42, 14, w * 0.52, h - 28, 6)
        paint(ctx, "cream", lw=2.5)
        text(ctx, "BESI", w * 0.68, h / 2, 20, "dksteel")
    else:
        poly(ctx, [(3, 4), (w - 3, 4), (w - 14, h - 3), (14, h - 3)])
        paint(ctx, "honey", lw=3)
        ctx.save()
        poly(ctx, [(3, 4), (w - 3, 4), (w - 14, h - 3), (14, h - 3)])
        ctx.clip()
        for y in range(12, int(h), 10):
            ctx.move_to(0, y)
            ctx.line_to(w, y)
        for x in range(10, int(w), 14):
            ctx.move_to(x, 0)
            ctx.line_to(x + 4, h)
        stroke(ctx, dark(P["honey"], 0.25), 2)
        ctx.restore()
        rrect(ctx, w * 0.42, 14, w * 0.5, h - 28, 6)
        paint(ctx, "cream", lw=2.5)
        text(ctx, "BUAH", w * 0.67, h / 2, 20, "orange")


def _collector_top(ctx, w, h, kind):
    if kind == "besi":  # a magnet that pulls the metal up
        ctx.new_path()
        ctx.arc(w / 2, h * 0.55, 26, math.pi, 2 * math.pi)
        stroke(ctx, "out", 20)
        ctx.new_path()
        ctx.arc(w / 2, h * 0.55, 26, math.pi, 2 * math.pi)
        stroke(ctx, "red", 14)
        for sx in (-1, 1):
            rrect(ctx, w / 2 + sx * 26 - 8, h * 0.55, 16, 14, 2)
            paint(ctx, "grey", lw=2.5)
    else:  # fruit peeking out of the basket
        ctx.save()
        ctx.translate(2, 4)
        props.fruit(ctx, "apel", 36, 36, fresh_halo=False)
        ctx.restore()
        ctx.save()
        ctx.translate(30, 2)
        props.fruit(ctx, "jeruk", 38, 38, fresh_halo=False)
        ctx.restore()


# ---------------------------------------------------------------- the butterfly of the title menu

def butterfly():
    """Seen from above, head first: a slim dark body with antennae between two pairs of bright
    wings. The wings beat by narrowing to under half their span and back, so every frame still
    shows their shape, never an edge."""
    S = 1.28  # drawn larger than its parts' design size, so it shows well beside the titles
    sk = Skel("Kupu2", (0, 0), "flaps its wings")
    fr = {}
    WW, WH = 50, 72  # one side's wings; the joint with the body is at (0, 30)

    def wing(ctx):
        # the hind wing under the fore wing, each rimmed dark with light spots, like a monarch's
        hind = [(2, 34), (20, 38), (36, 50), (36, 64), (24, 70), (10, 64), (3, 50)]
        fore = [(2, 28), (10, 12), (26, 3), (44, 2), (48, 12), (44, 28), (30, 38), (12, 38), (2, 34)]
        for pts, inset in ((hind, 0.78), (fore, 0.74)):
            smooth(ctx, pts, tension=0.45)
            paint(ctx, "hair", lw=3)
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            smooth(ctx, [(cx + (x - cx) * inset, cy + (y - cy) * inset) for x, y in pts], tension=0.45)
            fill(ctx, "orange")
        for x0, y0, x1, y1 in ((4, 31, 40, 10), (4, 32, 34, 30), (4, 36, 26, 60)):  # veins
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            stroke(ctx, dark(P["orange"], 0.3), 1.6)
        for x, y, r in ((44, 8, 2.4), (45, 18, 2.0), (38, 3.6, 1.8), (30, 66, 2.0), (34, 57, 1.8), (18, 68, 1.8)):
            ellipse(ctx, x, y, r, r)
            fill(ctx, "cream")
        ellipse(ctx, 24, 20, 6.5, 5)
        fill(ctx, "gold")
        ellipse(ctx, 20, 52, 5, 4.5)
        fill(ctx, "gold")

    fr["kupu_wing"] = Frame("kupu_wing", WW * S, WH * S, lambda ctx: (ctx.scale(S, S), wing(ctx)))

    BW, BH = 22, 66  # the body, head at the top, antennae curling out above it

    def bodyd(ctx):
        for sx in (-1, 1):
            ctx.move_to(BW / 2 + sx * 2, 14)
            ctx.curve_to(BW / 2 + sx * 4, 6, BW / 2 + sx * 7, 3, BW / 2 + sx * 9, 3)
            stroke(ctx, "hair", 2.2)
            ellipse(ctx, BW / 2 + sx * 9, 3.2, 2.4, 2.4)
            fill(ctx, "hair")
        rrect(ctx, BW / 2 - 4.5, 22, 9, 42, 4.5)
        paint(ctx, "hair", lw=2)
        ellipse(ctx, BW / 2, 22, 5.5, 7)
        paint(ctx, "hair", lw=2)
        ellipse(ctx, BW / 2, 14, 5, 4.5)
        paint(ctx, "hair", lw=2)
        for sx in (-1, 1):
            ellipse(ctx, BW / 2 + sx * 2.2, 13.5, 1.2, 1.2)
            fill(ctx, "white")
        for y in (34, 42, 50):
            ctx.move_to(BW / 2 - 4, y)
            ctx.line_to(BW / 2 + 4, y)
            stroke(ctx, light(P["hair"], 0.25), 1.4)

    fr["kupu_body"] = Frame("kupu_body", BW * S, BH * S, lambda ctx: (ctx.scale(S, S), bodyd(ctx)))
    sk.bone("root")
    sk.bone("body", "root", x=0, y=0, frame="kupu_body", pivotX=BW / 2 * S, pivotY=22 * S)
    for side, sx in (("R", 1), ("L", -1)):
        sk.bone("wing" + side, "body", x=sx * 2 * S, y=0, frame="kupu_wing", pivotX=0, pivotY=30 * S,
                scaleX=sx, behind=True)
    _fit_origin(sk, fr)
    a = sk.anim("AnimasiKupu2", 0.4, loop=0, fadeIn=0.1)
    a.cycle("wingR", "scaleX", [1, 0.45, 1])
    a.cycle("wingL", "scaleX", [-1, -0.45, -1])
    a.cycle("wingR", "scaleY", [1, 0.94, 1])
    a.cycle("wingL", "scaleY", [1, 0.94, 1])
    by = sk.find("body").y
    a.cycle("body", "y", [by, by - 6, by])
    return sk, fr


# ---------------------------------------------------------------- Pendaru standing in his room

def _fit_origin(sk, fr):
    """Shifts the root so the resting picture's top-left is the origin; returns the size."""
    v = pose(sk)
    x0, y0, x1, y1 = bounds(sk, fr, v)
    root = sk.bones[0]
    root.x, root.y = -x0, -y0
    sk.size = (int(math.ceil(x1 - x0)), int(math.ceil(y1 - y0)))
    return sk.size


def pendaru_standing():
    sk = Skel("Pendaru_bajuBiasa", (0, 0), "Pendaru in his everyday clothes")
    fr = people.person_frames("pb_", "biasa", 1.0, heads=("smile",))
    sk.bone("root")
    people.person_bones(sk, "pb_", fr, (0, 0), 1.0)
    _fit_origin(sk, fr)
    a = sk.anim("berdiri", 3.2, loop=0, fadeIn=0.2)
    a.cycle("pb_torso", "scaleY", [1, 1.03, 1])
    a.cycle("pb_uparmR", "rotation", [8, 11, 8])
    a.cycle("pb_uparmL", "rotation", [-8, -11, -8])
    a.cycle("pb_head", "rotation", [0, 2, 0, -2, 0])
    hd = "pb_head_smile"
    a.key("pb_head", 0, frame=hd).key("pb_head", 2.5, frame=hd + "_blink").key("pb_head", 2.65, frame=hd)
    return sk, fr


# ---------------------------------------------------------------- the fruit catcher

def catcher():
    sk = Skel("AnimasiMenangkapBuah", (0, 0), "Pendaru with a basket; menangkapBuah stands, gerak walks")
    fr = people.person_frames("pc_", "biasa", 1.0, heads=("smile",), look=0.6)
    fr["pc_basket"] = Frame("pc_basket", 96, 62, lambda ctx: pictures.basket(ctx, 6, 4, 84, 54))
    sk.bone("root")
    people.person_bones(sk, "pc_", fr, (0, 0), 1.0)
    for side, sx in (("R", -1), ("L", 1)):
        sk.find("pc_uparm" + side).rotation = sx * 30
        sk.find("pc_forearm" + side).rotation = sx * -85
    sk.bone("pc_basket", "pc_torso", x=0, y=-12, frame="pc_basket", pivotX=48, pivotY=20)
    _fit_origin(sk, fr)
    hip = sk.find("pc_hips")
    a = sk.anim("menangkapBuah", 1.2, loop=0, fadeIn=0.15)
    a.cycle("pc_hips", "y", [hip.y, hip.y - 3, hip.y])
    a.cycle("pc_basket", "rotation", [0, -3, 0, 3, 0])
    a.cycle("pc_head", "rotation", [0, -3, 0])
    a = sk.anim("gerak", 0.6, loop=0, fadeIn=0.1)
    a.cycle("pc_thighR", "rotation", [-24, 24, -24])
    a.cycle("pc_thighL", "rotation", [24, -24, 24])
    a.cycle("pc_shinR", "rotation", [10, 0, 10])
    a.cycle("pc_shinL", "rotation", [0, 10, 0])
    a.cycle("pc_hips", "y", [hip.y, hip.y - 4, hip.y, hip.y - 4, hip.y])
    a.cycle("pc_basket", "rotation", [-4, 4, -4])
    a.cycle("pc_torso", "rotation", [2, -2, 2])
    return sk, fr


# ---------------------------------------------------------------- the ablution figure

WSC = 2.0  # Pendaru drawn twice as large for the ablution game


def arm_ik(target, side, sc=WSC):
    """Rotations (upper arm, forearm) that put the hand at `target`, given relative to the torso's
    joint, for the arm on `side` ('R' is the screen's left). Elbows bend outward."""
    sx = -1 if side == "R" else 1
    shx, shy = sx * people.G["shoulder"][0] * sc, people.G["shoulder"][1] * sc
    l1 = people.G["elbow"] * sc
    l2 = (0.8 * people.G["forearm"][1] + 3 - 5) * sc
    tx, ty = target[0] - shx, target[1] - shy
    d = min(math.hypot(tx, ty), l1 + l2 - 0.5)
    d = max(d, abs(l1 - l2) + 0.5)
    th = math.degrees(math.atan2(-tx, ty))
    al = math.degrees(math.acos((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
    be = 180 - math.degrees(math.acos((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2)))
    if side == "R":
        return round(th + al, 2), round(-be, 2)
    return round(th - al, 2), round(be, 2)


def arm_keys(a, side, seq, ease="easeInOut"):
    """Keys of one arm from (time, hand target) pairs."""
    up, fo = "pw_uparm" + side, "pw_forearm" + side
    for i, (t, tgt) in enumerate(seq):
        r1, r2 = arm_ik(tgt, side) if tgt is not None else ((8, 4) if side == "R" else (-8, -4))
        e = ease if i < len(seq) - 1 else None
        a.key(up, t, e, rotation=r1)
        a.key(fo, t, e, rotation=r2)


def wudhu_figure():
    sk = Skel("Orang Wudhu", (0, 0), "Pendaru at the tap acting out the steps of ablution")
    fr = people.person_frames("pw_", "koko", WSC, heads=("smile", "puff", "spit"))

    def tap(ctx):
        rrect(ctx, 0, 18, 70, 22, 8)
        paint(ctx, "grey", lw=3)
        rrect(ctx, 52, 30, 18, 26, 5)
        paint(ctx, "grey", lw=3)
        rrect(ctx, 18, 2, 16, 20, 5)
        paint(ctx, "steel", lw=3)
        rrect(ctx, 8, 0, 36, 9, 4)
        paint(ctx, "red", lw=2.5)
    fr["pw_tap"] = Frame("pw_tap", 74, 60, tap)

    def stream(ctx, k):
        w, h = 22, 150
        rrect(ctx, 5, 0, 12, h - 12, 6)
        ctx.set_source_rgba(0.62, 0.85, 0.98, 0.9)
        ctx.fill()
        for i in range(6):
            y = (i * 26 + k * 13) % (h - 20)
            ctx.move_to(9, y)
            ctx.line_to(9, y + 10)
            stroke(ctx, "white", 2.5, 0.9)
        for dx in (-1, 1):
            ellipse(ctx, 11 + dx * 6, h - 8, 5, 3)
            ctx.set_source_rgba(0.62, 0.85, 0.98, 0.9)
            ctx.fill()
    fr["pw_stream0"] = Frame("pw_stream0", 22, 150, lambda ctx: stream(ctx, 0))
    fr["pw_stream1"] = Frame("pw_stream1", 22, 150, lambda ctx: stream(ctx, 1))

    def drops(ctx, k):
        import random
        rnd = random.Random(7 + k)
        for _ in range(6):
            x, y = rnd.uniform(8, 52), rnd.uniform(10, 52)
            props.drop(ctx, x, y, rnd.uniform(3.5, 5.5), 2.2)
    fr["pw_drops0"] = Frame("pw_drops0", 60, 60, lambda ctx: drops(ctx, 0))
    fr["pw_drops1"] = Frame("pw_drops1", 60, 60, lambda ctx: drops(ctx, 1))
    fr["pw_drops2"] = Frame("pw_drops2", 60, 60, lambda ctx: drops(ctx, 2))

    def basin(ctx):
        rrect(ctx, 2, 8, 150, 22, 8)
        paint(ctx, (0.52, 0.74, 0.9), lw=3)
        rrect(ctx, 10, 2, 134, 12, 5)
        paint(ctx, (0.7, 0.86, 0.96), lw=2.5)
    fr["pw_basin"] = Frame("pw_basin", 154, 32, basin)

    sk.bone("root")
    # the setting: a tap on the wall with running water falling into the gutter at the feet
    sk.bone("basin", "root", x=40, y=386, frame="pw_basin", pivotX=0, pivotY=0)
    sk.bone("stream", "root", x=94, y=96, frame="pw_stream0", pivotX=11, pivotY=0, scaleY=1.95)
    sk.bone("tap", "root", x=40, y=50, frame="pw_tap", pivotX=0, pivotY=0)
    hip = (250, 262)
    people.person_bones(sk, "pw_", fr, hip, WSC)
    sk.find("pw_head").frame = "pw_head_smile"
    for b, parent, x, y in (("dropsHandR", "pw_forearmR", 0, 70), ("dropsHandL", "pw_forearmL", 0, 70),
                            ("dropsFace", "pw_head", 0, -60), ("dropsFootR", "pw_shinR", 0, 62),
                            ("dropsFootL", "pw_shinL", 0, 62), ("dropsMouth", "pw_head", 0, -22)):
        sk.bone(b, parent, x=x, y=y, frame="pw_drops0", pivotX=30, pivotY=30, alpha=0)
    _fit_origin(sk, fr)
    R, L = "pw_uparmR", "pw_uparmL"
    FR, FL = "pw_forearmR", "pw_forearmL"
    hipb = sk.find("pw_hips")
    hy = hipb.y

    def water(a, bones, dur, period=0.3):
        """Drops that sparkle on the washed part for the whole animation."""
        n = int(round(dur / period))
        for b in bones:
            a.key(b, 0, alpha=1)
            a.key(b, dur, alpha=1)
            for i in range(n):
                a.timelines[b].append({"time": round(i * period, 4), "frame": "pw_drops%d" % (i % 3)})
            a.timelines[b].sort(key=lambda k: k["time"])
            merged = {}
            for k in a.timelines[b]:
                merged.setdefault(k["time"], {}).update(k)
            a.timelines[b] = [merged[t] for t in sorted(merged)]

    def stream_flow(a, dur):
        n = int(round(dur / 0.15))
        for i in range(n + 1):
            a._merge("stream", min(i * 0.15, dur), "frame", "pw_stream%d" % (i % 2), None)

    # 1. washing the hands under the tap: both hands reach to the stream and rub
    a = sk.anim("CuciTangan", 1.2, loop=0, fadeIn=0.2)
    a.keys(R, [(0, {"rotation": 8}), (0.25, {"rotation": 62}), (0.95, {"rotation": 62}), (1.2, {"rotation": 62})])
    a.keys(FR, [(0, {"rotation": 4}), (0.25, {"rotation": 22}), (0.45, {"rotation": 32}), (0.65, {"rotation": 22}),
                (0.85, {"rotation": 32}), (1.2, {"rotation": 22})])
    a.keys(L, [(0, {"rotation": -8}), (0.25, {"rotation": 70}), (1.2, {"rotation": 70})])
    a.keys(FL, [(0, {"rotation": -4}), (0.25, {"rotation": 10}), (0.45, {"rotation": 0}), (0.65, {"rotation": 10}),
                (0.85, {"rotation": 0}), (1.2, {"rotation": 10})])
    a.keys("pw_torso", [(0, {"rotation": 0}), (0.25, {"rotation": -6}), (1.2, {"rotation": -6})])
    water(a, ["dropsHandR", "dropsHandL"], 1.2)
    for b in ("dropsHandR", "dropsHandL"):  # dry hands in the still first pose the game halts on
        a.key(b, 0, alpha=0)
        a.key(b, 0.25, alpha=1)
    stream_flow(a, 1.2)

    # 2. rinsing the mouth: a cupped hand to the mouth, cheeks full of water
    a = sk.anim("kumur2", 1.0, loop=0, fadeIn=0.2)
    arm_keys(a, "R", [(0, (-6, -122)), (0.5, (-2, -128)), (1.0, (-6, -122))])
    a.key("pw_head", 0, frame="pw_head_puff").key("pw_head", 0.5, frame="pw_head_smile").key("pw_head", 0.6, frame="pw_head_puff")
    a.cycle("pw_head", "rotation", [0, -5, 0, 5, 0])
    water(a, ["dropsMouth"], 1.0, 0.25)
    stream_flow(a, 1.0)

    # 2b. after rinsing: bending to spit the water out into the gutter
    a = sk.anim("kumur3", 1.2, loop=0, fadeIn=0.2)
    a.keys("pw_torso", [(0, {"rotation": 0}), (0.3, {"rotation": -14}), (0.9, {"rotation": -14}), (1.2, {"rotation": 0})])
    a.keys("pw_head", [(0, {"rotation": 0}), (0.3, {"rotation": -10}), (0.9, {"rotation": -10}), (1.2, {"rotation": 0})])
    a.key("pw_head", 0, frame="pw_head_puff").key("pw_head", 0.3, frame="pw_head_spit").key("pw_head", 0.9, frame="pw_head_smile")
    a.keys("dropsMouth", [(0, {"alpha": 0}), (0.3, {"alpha": 1, "y": -22}), (0.9, {"alpha": 0, "y": 10}), (1.2, {"alpha": 0, "y": -22})])
    a.keys(R, [(0, {"rotation": 8}), (1.2, {"rotation": 8})])
    stream_flow(a, 1.2)

    # 3. washing the face: both hands up, sweeping over the face, eyes shut
    a = sk.anim("UsapWajah", 1.0, loop=0, fadeIn=0.2)
    arm_keys(a, "R", [(0, (-16, -168)), (0.5, (-16, -130)), (1.0, (-16, -168))])
    arm_keys(a, "L", [(0, (16, -168)), (0.5, (16, -130)), (1.0, (16, -168))])
    a.key("pw_head", 0, frame="pw_head_smile_blink")
    water(a, ["dropsFace"], 1.0, 0.25)
    stream_flow(a, 1.0)

    # 4. washing the arms up to the elbows: one hand rubs the other forearm, then sides swap
    a = sk.anim("BasuhTangan", 1.6, loop=0, fadeIn=0.2)
    # first the right arm is held across the body and the left hand rubs it from wrist to elbow,
    # then the sides swap
    arm_keys(a, "R", [(0, (60, -40)), (0.8, (60, -40)), (0.9, (-10, -38)), (1.2, (-48, -52)), (1.4, (-10, -38)),
                      (1.6, (-10, -38))])
    arm_keys(a, "L", [(0, (10, -38)), (0.2, (48, -52)), (0.4, (10, -38)), (0.6, (48, -52)), (0.8, (10, -38)),
                      (0.9, (-60, -40)), (1.6, (-60, -40))])
    water(a, ["dropsHandR", "dropsHandL"], 1.6, 0.2)
    stream_flow(a, 1.6)

    # 5. wiping the head: both hands on top of the head, front to back
    a = sk.anim("BasuhRambut", 1.0, loop=0, fadeIn=0.2)
    arm_keys(a, "R", [(0, (-30, -206)), (0.5, (-50, -182)), (1.0, (-30, -206))])
    arm_keys(a, "L", [(0, (30, -206)), (0.5, (50, -182)), (1.0, (30, -206))])
    a.cycle("pw_head", "rotation", [0, 4, 0])
    water(a, ["dropsFace"], 1.0, 0.25)
    stream_flow(a, 1.0)

    # 6. washing the right foot, then the left: lift the foot, scoop water over it
    for name, thigh, shin, fb, arm, fa, sx in (("BasuhKakiKanan", "pw_thighR", "pw_shinR", "dropsFootR", R, FR, 1),
                                               ("BasuhKakiKiri", "pw_thighL", "pw_shinL", "dropsFootL", L, FL, -1)):
        a = sk.anim(name, 1.2, loop=0, fadeIn=0.2)
        a.keys(thigh, [(0, {"rotation": 0}), (0.3, {"rotation": sx * 28}), (1.2, {"rotation": sx * 28})])
        a.keys(shin, [(0, {"rotation": 0}), (0.3, {"rotation": sx * -40}), (1.2, {"rotation": sx * -40})])
        a.keys("pw_hips", [(0, {"y": hy}), (0.3, {"y": hy - 6}), (1.2, {"y": hy - 6})])
        a.keys("pw_torso", [(0, {"rotation": 0}), (0.3, {"rotation": sx * 10}), (1.2, {"rotation": sx * 10})])
        a.keys(arm, [(0, {"rotation": sx * 8}), (0.3, {"rotation": sx * -6}), (0.6, {"rotation": sx * -14}),
                     (0.9, {"rotation": sx * -6}), (1.2, {"rotation": sx * -6})])
        a.keys(fa, [(0, {"rotation": sx * 4}), (0.3, {"rotation": sx * 20}), (0.6, {"rotation": sx * 34}),
                    (0.9, {"rotation": sx * 20}), (1.2, {"rotation": sx * 20})])
        water(a, [fb], 1.2, 0.2)
        stream_flow(a, 1.2)
    return sk, fr


STEP_ANIM = {1: ("CuciTangan", 0.5), 2: ("kumur2", 0.2), 3: ("UsapWajah", 0.3), 4: ("BasuhTangan", 0.3),
             5: ("BasuhRambut", 0.3), 6: ("BasuhKakiKanan", 0.6)}
_WUDHU = None


def _feet_card_pose(sk, v):
    """The feet step for its card: the whole child leaning to one foot raised into the tap's
    stream, a hand reaching down to it, so the card reads as washing the feet at a glance."""
    v["pw_thighR"]["rotation"] = 95
    v["pw_shinR"]["rotation"] = -20
    v["pw_torso"]["rotation"] = -25
    v["pw_head"]["rotation"] = -15
    v["pw_uparmR"]["rotation"], v["pw_forearmR"]["rotation"] = arm_ik((-100, 40), "R")
    # the tap comes down beside the head, its stream ending on the raised foot, the gutter below
    fx, fy = bone_point(sk, v, "pw_shinR", (0, 60))
    spout = v["stream"]["x"] - v["tap"]["x"]
    v["stream"]["x"] = fx + 4
    v["tap"]["x"] = v["stream"]["x"] - spout
    v["tap"]["y"] = fy - 120
    v["stream"]["y"] = v["tap"]["y"] + 46
    v["stream"]["scaleY"] = (fy - 12 - v["stream"]["y"]) / 150
    v["basin"]["x"] = fx - 60
    v["dropsFootR"]["alpha"] = 1
    v["dropsFootR"]["scaleX"] = v["dropsFootR"]["scaleY"] = 1.8


def draw_wudhu_step(ctx, n, x, y, w, h):
    """The ablution figure in the pose of step n, fitted into the box (for the step cards)."""
    global _WUDHU
    if _WUDHU is None:
        _WUDHU = wudhu_figure()
    sk, fr = _WUDHU
    name, t = STEP_ANIM[n]
    an = [a for a in sk.anims if a.name == name][0]
    v = pose(sk, an, t)
    if n == 6:
        _feet_card_pose(sk, v)
    # upper body for the hand and head steps, the whole child from cap to soles for the feet
    crop = (100, 10, 300, 260) if n in (2, 3, 5) else ((20, 30, 380, 330) if n in (1, 4) else (-12, -20, 332, 404))
    cx0, cy0, cx1, cy1 = crop
    s = min(w / (cx1 - cx0), h / (cy1 - cy0))
    ctx.save()
    ctx.translate(x + w / 2 - (cx0 + cx1) / 2 * s, y + h / 2 - (cy0 + cy1) / 2 * s)
    ctx.scale(s, s)
    draw_figure(ctx, sk, fr, v)
    ctx.restore()
