"""The house style: one warm palette, soft brown outlines, flat shapes with one highlight and
one shadow, rounded Quicksand lettering. Every picture of the game is drawn with these helpers."""
import math

import cairo
import numpy as np
from PIL import Image

FONT = "Quicksand"


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# The palette (documented in docs/assets.md). Warm, saturated but soft; outlines are warm brown.
P = {k: hexrgb(v) for k, v in {
    "out": "#5b3825",      # outline: soft warm brown, never black
    "cream": "#fff6e2",
    "paper": "#fbe9c6",
    "sand": "#f4d29c",
    "honey": "#f5b84b",
    "gold": "#ffd23f",
    "orange": "#f28c38",
    "coral": "#e9664f",
    "red": "#d8453b",
    "berry": "#b8386a",
    "pink": "#f6a5a0",
    "leaf": "#8cc65a",
    "green": "#4f9e4a",
    "dkgreen": "#2f7040",
    "teal": "#38a89d",
    "sky": "#a6dcf0",
    "blue": "#4c9bd6",
    "navy": "#34558b",
    "purple": "#8d6cc4",
    "lilac": "#c9b3ea",
    "wood": "#c98848",
    "dkwood": "#945a2c",
    "skin": "#e0a673",
    "skinsh": "#c4895a",
    "hair": "#3a261b",
    "grey": "#b7bec6",
    "steel": "#7d8b99",
    "dksteel": "#4f5b68",
    "white": "#ffffff",
    "night": "#2e2240",
}.items()}


def mix(a, b, t):
    a, b = col(a), col(b)
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def light(c, t=0.35):
    return mix(c, (1, 1, 1), t)


def dark(c, t=0.25):
    return mix(c, (0.23, 0.13, 0.09), t)


def col(c):
    """A palette name, a '#rrggbb' string or an (r, g, b) tuple, as an (r, g, b) tuple."""
    if isinstance(c, str):
        return hexrgb(c) if c.startswith("#") else P[c]
    return c


class Pic:
    """A transparent ARGB canvas of w x h pixels with a cairo context."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def image(self):
        """The canvas as a straight-alpha RGBA PIL image."""
        self.surface.flush()
        buf = np.frombuffer(self.surface.get_data(), np.uint8).reshape(self.h, self.surface.get_stride())
        a = buf[:, : self.w * 4].reshape(self.h, self.w, 4).astype(np.float32)
        b, g, r, al = a[..., 0], a[..., 1], a[..., 2], a[..., 3]
        safe = np.where(al > 0, al, 1.0)
        rgba = np.stack([r * 255 / safe, g * 255 / safe, b * 255 / safe, al], axis=-1)
        rgba = np.where(al[..., None] > 0, rgba, 0)
        return Image.fromarray(np.clip(rgba + 0.5, 0, 255).astype(np.uint8), "RGBA")


def save_png(img, path, opaque=False):
    if opaque:
        img = img.convert("RGB")
    img.save(path, optimize=True)


def from_image(img):
    """A PIL RGBA image as a premultiplied cairo surface (for compositing and the contact sheets)."""
    a = np.asarray(img.convert("RGBA"), np.float32)
    al = a[..., 3:4] / 255.0
    bgra = np.concatenate([a[..., 2:3] * al, a[..., 1:2] * al, a[..., 0:1] * al, a[..., 3:4]], axis=-1)
    data = np.ascontiguousarray(np.clip(bgra + 0.5, 0, 255).astype(np.uint8))
    h, w = data.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    buf = np.zeros((h, stride), np.uint8)
    buf[:, : w * 4] = data.reshape(h, w * 4)
    surf = cairo.ImageSurface.create_for_data(bytearray(buf.tobytes()), cairo.FORMAT_ARGB32, w, h, stride)
    return surf


# ---------------------------------------------------------------- paths

def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True, tension=0.5):
    """A closed (or open) smooth curve through the points (Catmull-Rom as cubic Beziers)."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if close or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if close or i + 2 < n else pts[(i + 1) % n]
        k = tension / 3 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 2, p1[1] + (p2[1] - p0[1]) * k / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 2, p2[1] - (p3[1] - p1[1]) * k / 2)
        ctx.curve_to(*c1, *c2, *p2)
    if close:
        ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


def rounded_star(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    smooth(ctx, pts, tension=0.18)


def heart_path(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 0.9, cx, cy - s * 0.35)
    ctx.curve_to(cx + s * 0.9, cy - s * 0.9, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


# ---------------------------------------------------------------- painting

def paint(ctx, fill, outline="out", lw=3.0, alpha=1.0, keep=False):
    """Fills the current path and strokes it with the soft outline."""
    if fill is not None:
        c = col(fill)
        ctx.set_source_rgba(*c, alpha)
        if outline is not None and lw > 0:
            ctx.fill_preserve()
        else:
            ctx.fill_preserve() if keep else ctx.fill()
    if outline is not None and lw > 0:
        ctx.set_source_rgba(*col(outline), alpha)
        ctx.set_line_width(lw)
        ctx.stroke_preserve() if keep else ctx.stroke()
    elif keep is False:
        ctx.new_path()


def fill(ctx, c, alpha=1.0):
    ctx.set_source_rgba(*col(c), alpha)
    ctx.fill()


def stroke(ctx, c="out", lw=3.0, alpha=1.0):
    ctx.set_source_rgba(*col(c), alpha)
    ctx.set_line_width(lw)
    ctx.stroke()


def clip_do(ctx, path_fn, draw_fn):
    """Draws `draw_fn` clipped to the path that `path_fn` lays down (for highlights and shadows)."""
    ctx.save()
    path_fn()
    ctx.clip()
    draw_fn()
    ctx.restore()


def body(ctx, path_fn, fill_c, lw=3.0, hi=True, sh=True, hi_off=(-0.18, -0.22), bbox=None, outline="out"):
    """A flat shape with one soft highlight (top-left) and one shadow band (bottom-right), then
    the outline. `bbox` = (x, y, w, h) of the shape, for placing the highlight."""
    c = col(fill_c)
    path_fn()
    fill(ctx, c)
    if bbox and (hi or sh):
        x, y, w, h = bbox

        def shading():
            if sh:
                ellipse(ctx, x + w * 0.62, y + h * 1.02, w * 0.75, h * 0.42)
                fill(ctx, dark(c, 0.18), 0.9)
            if hi:
                ellipse(ctx, x + w * (0.5 + hi_off[0]), y + h * (0.5 + hi_off[1]), w * 0.2, h * 0.13)
                fill(ctx, light(c, 0.4), 0.5)
        clip_do(ctx, path_fn, shading)
    if lw > 0 and outline is not None:
        path_fn()
        stroke(ctx, outline, lw)


def glint(ctx, x, y, r, alpha=0.95, c="white"):
    """A small four-pointed sparkle used on fresh fruit and shiny things (and the movies' stars)."""
    ctx.save()
    ctx.set_source_rgba(*col(c), alpha)
    ctx.move_to(x, y - r)
    ctx.curve_to(x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y)
    ctx.curve_to(x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r)
    ctx.curve_to(x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y)
    ctx.curve_to(x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r)
    ctx.fill()
    ctx.restore()


def limb(ctx, pts, width, c, lw=3.0, alpha=1.0, outline="out"):
    """A rounded limb along a polyline: the outline as a wider stroke underneath, then the fill."""
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    poly(ctx, pts, close=False)
    stroke(ctx, outline, width + 2 * lw, alpha)
    poly(ctx, pts, close=False)
    stroke(ctx, c, width, alpha)
    ctx.restore()


def seg(p, q, t):
    """The point a fraction t of the way from p to q."""
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def path_extents(ctx, path_fn):
    """(x1, y1, x2, y2) of the path that `path_fn` lays down, leaving no path behind."""
    ctx.save()
    ctx.new_path()
    path_fn()
    e = ctx.fill_extents()
    ctx.new_path()
    ctx.restore()
    return e


def soft_glow(ctx, cx, cy, r, c="gold", alpha=0.8):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    cc = col(c)
    g.add_color_stop_rgba(0, *cc, alpha)
    g.add_color_stop_rgba(0.55, *cc, alpha * 0.45)
    g.add_color_stop_rgba(1, *cc, 0)
    ctx.save()
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def vgrad(ctx, x, y, w, h, stops):
    g = cairo.LinearGradient(x, y, x, y + h)
    for t, c in stops:
        cc = col(c) if not (isinstance(c, tuple) and len(c) == 4) else c
        if len(cc) == 3:
            g.add_color_stop_rgb(t, *cc)
        else:
            g.add_color_stop_rgba(t, *cc)
    ctx.set_source(g)
    ctx.rectangle(x, y, w, h)
    ctx.fill()


# ---------------------------------------------------------------- lettering

def set_font(ctx, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(fo)


def text_width(ctx, s, size, bold=True):
    set_font(ctx, size, bold)
    return ctx.text_extents(s).x_advance


def text(ctx, s, x, y, size, fill_c="out", outline=None, ow=0.0, align="center", bold=True, valign="middle",
         shadow=None, max_w=None, alpha=1.0):
    """Draws one line. (x, y): anchor; align left/center/right; valign middle/baseline/top.
    `outline` draws a rounded stroke of width `ow` behind the letters (sticker style); `alpha`
    fades letters and outline together (movies fade their texts in and out)."""
    set_font(ctx, size, bold)
    if max_w is not None:
        w = ctx.text_extents(s).x_advance
        if w > max_w:
            size = size * max_w / w
            set_font(ctx, size, bold)
    ext = ctx.text_extents(s)
    fe = ctx.font_extents()
    w = ext.x_advance
    if align == "center":
        x0 = x - w / 2
    elif align == "right":
        x0 = x - w
    else:
        x0 = x
    if valign == "middle":
        y0 = y + (fe[0] - fe[1]) / 2 * 0.92
    elif valign == "top":
        y0 = y + fe[0] * 0.8
    else:
        y0 = y
    ctx.save()
    if shadow:
        ctx.move_to(x0 + shadow[0], y0 + shadow[1])
        ctx.text_path(s)
        if outline and ow > 0:
            ctx.set_line_width(ow)
            ctx.set_source_rgba(*col(shadow[2]), shadow[3] if len(shadow) > 3 else 1)
            ctx.stroke_preserve()
        ctx.set_source_rgba(*col(shadow[2]), shadow[3] if len(shadow) > 3 else 1)
        ctx.fill()
    if outline and ow > 0:
        ctx.move_to(x0, y0)
        ctx.text_path(s)
        ctx.set_line_width(ow)
        ctx.set_source_rgba(*col(outline), alpha)
        ctx.stroke()
    ctx.move_to(x0, y0)
    ctx.text_path(s)
    ctx.set_source_rgba(*col(fill_c), alpha)
    ctx.fill()
    ctx.restore()
    return w


def wrap(ctx, s, size, max_w, bold=True):
    set_font(ctx, size, bold)
    lines, cur = [], ""
    for word in s.split():
        t = (cur + " " + word).strip()
        if ctx.text_extents(t).x_advance <= max_w or not cur:
            cur = t
        else:
            lines.append(cur)
            cur = word
    if cur:
        lines.append(cur)
    return lines


def paragraph(ctx, s, x, y, w, size, fill_c="out", line_h=1.3, align="left", bold=True):
    """Wrapped text from the top-left (x, y) within width w. Returns the height used."""
    lines = wrap(ctx, s, size, w, bold)
    for i, ln in enumerate(lines):
        ax = x if align == "left" else x + w / 2
        text(ctx, ln, ax, y + size * line_h * i, size, fill_c, align=align, valign="top", bold=bold)
    return size * line_h * len(lines)
