"""Buttons, icons, panels and lettered boxes of the interface."""
import math

from style import (P, col, dark, light, rrect, ellipse, poly, smooth, star_path, rounded_star, paint, fill,
                   stroke, body, text, text_width, paragraph, glint, soft_glow, clip_do, heart_path)

BTN = {  # button colours by role
    "go": "green", "next": "orange", "stop": "coral", "info": "blue", "neutral": "honey", "purple": "purple",
}


def _lip_shape(ctx, x, y, w, h, r, c, lw=3):
    """A chunky button body: a darker lip under a face, one soft highlight, the soft outline."""
    c = col(c)
    lip = max(4, h * 0.1)
    rrect(ctx, x, y + lip, w, h - lip, r)
    fill(ctx, dark(c, 0.3))
    rrect(ctx, x, y, w, h - lip, r)
    fill(ctx, c)

    def hi():
        rrect(ctx, x + r * 0.35, y + (h - lip) * 0.1, w - r * 0.7, (h - lip) * 0.36, r * 0.6)
        fill(ctx, light(c, 0.38), 0.8)
    clip_do(ctx, lambda: rrect(ctx, x, y, w, h - lip, r), hi)
    rrect(ctx, x, y, w, h, r)
    stroke(ctx, "out", lw)
    return y + (h - lip) / 2


def pill_button(ctx, w, h, label, c="green", icon=None, size=None, pad=3):
    x, y, ww, hh = pad, pad, w - 2 * pad, h - 2 * pad
    cy = _lip_shape(ctx, x, y, ww, hh, hh / 2 * 0.9, c)
    size = size or hh * 0.44
    if icon:
        isz = hh * 0.36
        tw = text_width(ctx, label, size)
        total = isz * 2 + 8 + tw
        sx = w / 2 - total / 2
        draw_icon(ctx, icon, sx + isz, cy, isz, "white")
        text(ctx, label, sx + isz * 2 + 8, cy, size, "white", "out", size * 0.28, align="left",
             max_w=ww - isz * 2 - 30)
    else:
        text(ctx, label, w / 2, cy, size, "white", "out", size * 0.28, max_w=ww - hh * 0.6)


def round_button(ctx, w, h, icon, c="orange", pad=3, label=None):
    x, y, ww, hh = pad, pad, w - 2 * pad, h - 2 * pad
    cy = _lip_shape(ctx, x, y, ww, hh, min(ww, hh) / 2, c)
    if label:
        draw_icon(ctx, icon, w / 2, cy - hh * 0.12, hh * 0.23, "white")
        text(ctx, label, w / 2, cy + hh * 0.26, hh * 0.19, "white", "out", 3.5, max_w=ww - 8)
    else:
        draw_icon(ctx, icon, w / 2, cy, hh * 0.3, "white")


def panel(ctx, x, y, w, h, c="cream", border="wood", r=22, lw=3):
    """A paper panel with a wooden rim."""
    rrect(ctx, x, y, w, h, r)
    fill(ctx, border)
    rrect(ctx, x, y, w, h, r)
    stroke(ctx, "out", lw)
    inset = max(7, min(w, h) * 0.035)
    rrect(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r - inset * 0.6)
    fill(ctx, c)
    rrect(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r - inset * 0.6)
    stroke(ctx, dark(col(border), 0.25), 2)
    # a few soft dots along the rim, like nails in a frame
    for px, py in ((x + inset / 2, y + inset / 2), (x + w - inset / 2, y + inset / 2),
                   (x + inset / 2, y + h - inset / 2), (x + w - inset / 2, y + h - inset / 2)):
        ellipse(ctx, px + (6 if px < x + w / 2 else -6), py + (6 if py < y + h / 2 else -6), 2.5, 2.5)
        fill(ctx, light(col(border), 0.5))


def ribbon(ctx, cx, cy, w, h, label, c="coral", size=None):
    """A banner with folded ends, lettered."""
    c = col(c)
    tail = h * 0.6
    for s in (-1, 1):
        ex = cx + s * (w / 2 - 4)
        poly(ctx, [(ex, cy - h * 0.3), (ex + s * tail, cy - h * 0.3), (ex + s * tail * 0.65, cy + h * 0.12),
                   (ex + s * tail, cy + h * 0.55), (ex, cy + h * 0.55)])
        paint(ctx, dark(c, 0.25))
    rrect(ctx, cx - w / 2, cy - h / 2, w, h, 8)
    paint(ctx, c)
    rrect(ctx, cx - w / 2 + 5, cy - h / 2 + 4, w - 10, h * 0.3, 5)
    fill(ctx, light(c, 0.3), 0.6)
    size = size or h * 0.55
    text(ctx, label, cx, cy, size, "white", "out", size * 0.25, max_w=w - 20)


# ---------------------------------------------------------------- icons (centred on cx, cy; s = half size)

def draw_icon(ctx, name, cx, cy, s, c="white"):
    c = col(c)
    ctx.save()
    ol = P["out"]

    def sticker(path_fn, lw=None):
        path_fn()
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(lw or max(3.0, s * 0.3))
        ctx.stroke_preserve()
        ctx.set_source_rgb(*c)
        ctx.fill()

    def line_sticker(path_fn, w):
        path_fn()
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(w + max(3.0, s * 0.28))
        ctx.stroke()
        path_fn()
        ctx.set_source_rgb(*c)
        ctx.set_line_width(w)
        ctx.stroke()

    if name == "play":
        sticker(lambda: smooth(ctx, [(cx - s * 0.55, cy - s * 0.85), (cx + s * 0.9, cy), (cx - s * 0.55, cy + s * 0.85)],
                               tension=0.12))
    elif name == "next":
        sticker(lambda: poly(ctx, [(cx - s * 0.9, cy - s * 0.3), (cx + s * 0.05, cy - s * 0.3), (cx + s * 0.05, cy - s * 0.85),
                                   (cx + s * 0.95, cy), (cx + s * 0.05, cy + s * 0.85), (cx + s * 0.05, cy + s * 0.3),
                                   (cx - s * 0.9, cy + s * 0.3)]))
    elif name == "back":
        sticker(lambda: poly(ctx, [(cx + s * 0.9, cy - s * 0.3), (cx - s * 0.05, cy - s * 0.3), (cx - s * 0.05, cy - s * 0.85),
                                   (cx - s * 0.95, cy), (cx - s * 0.05, cy + s * 0.85), (cx - s * 0.05, cy + s * 0.3),
                                   (cx + s * 0.9, cy + s * 0.3)]))
    elif name in ("music", "music_off"):
        def note():
            ellipse(ctx, cx - s * 0.45, cy + s * 0.55, s * 0.32, s * 0.26)
            ellipse(ctx, cx + s * 0.5, cy + s * 0.35, s * 0.32, s * 0.26)
            poly(ctx, [(cx - s * 0.2, cy + s * 0.55), (cx - s * 0.2, cy - s * 0.65), (cx + s * 0.75, cy - s * 0.9),
                       (cx + s * 0.75, cy + s * 0.35), (cx + s * 0.58, cy + s * 0.35), (cx + s * 0.58, cy - s * 0.45),
                       (cx - s * 0.03, cy - s * 0.3), (cx - s * 0.03, cy + s * 0.55)])
        sticker(note)
        if name == "music_off":
            line_sticker(lambda: (ctx.move_to(cx - s * 0.95, cy - s * 0.95), ctx.line_to(cx + s * 0.95, cy + s * 0.95)),
                         max(3, s * 0.22))
            ctx.move_to(cx - s * 0.95, cy - s * 0.95)
            ctx.line_to(cx + s * 0.95, cy + s * 0.95)
            ctx.set_source_rgb(*P["red"])
            ctx.set_line_width(max(2.5, s * 0.2))
            ctx.stroke()
    elif name == "home":
        sticker(lambda: poly(ctx, [(cx, cy - s * 0.95), (cx + s * 0.95, cy - s * 0.05), (cx + s * 0.65, cy - s * 0.05),
                                   (cx + s * 0.65, cy + s * 0.85), (cx + s * 0.18, cy + s * 0.85), (cx + s * 0.18, cy + s * 0.3),
                                   (cx - s * 0.18, cy + s * 0.3), (cx - s * 0.18, cy + s * 0.85), (cx - s * 0.65, cy + s * 0.85),
                                   (cx - s * 0.65, cy - s * 0.05), (cx - s * 0.95, cy - s * 0.05)]))
    elif name == "restart":
        def arc():
            ctx.new_path()
            ctx.arc(cx, cy, s * 0.62, math.radians(-60), math.radians(220))
        line_sticker(arc, max(3, s * 0.3))
        a = math.radians(-60)
        tx, ty = cx + s * 0.62 * math.cos(a), cy + s * 0.62 * math.sin(a)
        sticker(lambda: poly(ctx, [(tx - s * 0.45, ty - s * 0.2), (tx + s * 0.42, ty - s * 0.38), (tx + s * 0.12, ty + s * 0.45)]))
    elif name == "hint":  # a light bulb: an idea, a clue
        def bulb():
            ctx.new_sub_path()
            ctx.arc(cx, cy - s * 0.2, s * 0.62, math.radians(140), math.radians(40))
            ctx.line_to(cx + s * 0.3, cy + s * 0.55)
            ctx.line_to(cx - s * 0.3, cy + s * 0.55)
            ctx.close_path()
        bulb()
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(max(3, s * 0.28))
        ctx.stroke_preserve()
        ctx.set_source_rgb(*P["gold"])
        ctx.fill()
        rrect(ctx, cx - s * 0.3, cy + s * 0.55, s * 0.6, s * 0.38, s * 0.1)
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(max(3, s * 0.26))
        ctx.stroke_preserve()
        ctx.set_source_rgb(*c)
        ctx.fill()
        glint(ctx, cx - s * 0.22, cy - s * 0.38, s * 0.2)
    elif name == "pause":
        for dx in (-0.35, 0.35):
            sticker(lambda dx=dx: rrect(ctx, cx + s * dx - s * 0.2, cy - s * 0.7, s * 0.4, s * 1.4, s * 0.12))
    elif name == "menu":
        for dy in (-0.55, 0, 0.55):
            sticker(lambda dy=dy: rrect(ctx, cx - s * 0.75, cy + s * dy - s * 0.16, s * 1.5, s * 0.32, s * 0.16))
    elif name == "trophy":
        def cup():
            ctx.move_to(cx - s * 0.65, cy - s * 0.85)
            ctx.line_to(cx + s * 0.65, cy - s * 0.85)
            ctx.curve_to(cx + s * 0.65, cy + s * 0.05, cx + s * 0.3, cy + s * 0.3, cx + s * 0.12, cy + s * 0.32)
            ctx.line_to(cx + s * 0.12, cy + s * 0.55)
            ctx.line_to(cx + s * 0.45, cy + s * 0.62)
            ctx.line_to(cx + s * 0.45, cy + s * 0.9)
            ctx.line_to(cx - s * 0.45, cy + s * 0.9)
            ctx.line_to(cx - s * 0.45, cy + s * 0.62)
            ctx.line_to(cx - s * 0.12, cy + s * 0.55)
            ctx.line_to(cx - s * 0.12, cy + s * 0.32)
            ctx.curve_to(cx - s * 0.3, cy + s * 0.3, cx - s * 0.65, cy + s * 0.05, cx - s * 0.65, cy - s * 0.85)
            ctx.close_path()
        for sx in (-1, 1):
            ctx.new_path()
            ctx.arc(cx + sx * s * 0.68, cy - s * 0.45, s * 0.26, 0, 2 * math.pi)
            ctx.set_source_rgb(*ol)
            ctx.set_line_width(max(3, s * 0.34))
            ctx.stroke()
            ctx.arc(cx + sx * s * 0.68, cy - s * 0.45, s * 0.26, 0, 2 * math.pi)
            ctx.set_source_rgb(*P["gold"])
            ctx.set_line_width(max(1.5, s * 0.14))
            ctx.stroke()
        cup()
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(max(3, s * 0.26))
        ctx.stroke_preserve()
        ctx.set_source_rgb(*P["gold"])
        ctx.fill()
        star_path(ctx, cx, cy - s * 0.35, s * 0.28, s * 0.12)
        ctx.set_source_rgb(*c)
        ctx.fill()
    elif name == "check":
        line_sticker(lambda: (ctx.move_to(cx - s * 0.7, cy), ctx.line_to(cx - s * 0.15, cy + s * 0.55),
                              ctx.line_to(cx + s * 0.75, cy - s * 0.6)), max(4, s * 0.36))
    elif name == "cross":
        line_sticker(lambda: (ctx.move_to(cx - s * 0.6, cy - s * 0.6), ctx.line_to(cx + s * 0.6, cy + s * 0.6),
                              ctx.move_to(cx + s * 0.6, cy - s * 0.6), ctx.line_to(cx - s * 0.6, cy + s * 0.6)),
                     max(4, s * 0.36))
    elif name == "share":  # two friends' speech bubble with a heart: "tell a friend"
        def bubble():
            rrect(ctx, cx - s * 0.9, cy - s * 0.75, s * 1.8, s * 1.25, s * 0.45)
        sticker(bubble)
        sticker(lambda: poly(ctx, [(cx - s * 0.35, cy + s * 0.45), (cx - s * 0.55, cy + s * 0.95), (cx + s * 0.05, cy + s * 0.45)]),
                lw=max(3, s * 0.2))
        rrect(ctx, cx - s * 0.6, cy - s * 0.45, s * 1.2, s * 0.7, s * 0.3)
        ctx.set_source_rgb(*c)
        ctx.fill()
        heart_path(ctx, cx, cy - s * 0.12, s * 0.33)
        ctx.set_source_rgb(*P["coral"])
        ctx.fill()
    elif name == "star":
        sticker(lambda: rounded_star(ctx, cx, cy, s, s * 0.45))
    elif name == "clock":
        sticker(lambda: ellipse(ctx, cx, cy, s * 0.9, s * 0.9))
        ctx.move_to(cx, cy - s * 0.55)
        ctx.line_to(cx, cy)
        ctx.line_to(cx + s * 0.4, cy + s * 0.2)
        ctx.set_source_rgb(*ol)
        ctx.set_line_width(max(2.5, s * 0.2))
        ctx.stroke()
    elif name == "finger":  # a pointing hand, for "touch" / "drag"
        def hand():
            rrect(ctx, cx - s * 0.18, cy - s * 0.95, s * 0.36, s * 1.1, s * 0.18)
            rrect(ctx, cx - s * 0.55, cy - s * 0.15, s * 1.1, s * 1.0, s * 0.35)
        sticker(hand)
    ctx.restore()


def star_picture(ctx, cx, cy, r, c="gold", lw=3.5):
    """The reward star: gold, rounded, with a shine."""
    rounded_star(ctx, cx, cy + r * 0.06, r, r * 0.5)
    fill(ctx, dark(col(c), 0.3))
    rounded_star(ctx, cx, cy, r, r * 0.5)
    fill(ctx, c)

    def hi():
        rounded_star(ctx, cx - r * 0.06, cy - r * 0.08, r * 0.62, r * 0.3)
        fill(ctx, light(col(c), 0.5), 0.8)
    clip_do(ctx, lambda: rounded_star(ctx, cx, cy, r, r * 0.5), hi)
    rounded_star(ctx, cx, cy, r, r * 0.5)
    stroke(ctx, "out", lw)
    glint(ctx, cx - r * 0.3, cy - r * 0.3, r * 0.18)


def star_slot(ctx, w, h):
    """The place of a star not earned: a hollow star, a pale rim round a faint light well, so it
    reads as empty beside a gold star even when shown small (a thick rim survives the shrinking)."""
    rounded_star(ctx, w / 2, h / 2 + 1, w * 0.4, w * 0.2)
    fill(ctx, "white", 0.45)
    rounded_star(ctx, w / 2, h / 2 + 1, w * 0.4, w * 0.2)
    ctx.set_line_join(1)
    stroke(ctx, light(P["dkwood"], 0.3), w * 0.11)
