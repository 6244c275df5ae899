"""Skeletal figures in Python: bones, frames and animations that are written as the game's skeleton
XML (docs/skeleton-format.md) and can be posed and drawn here too, for the contact sheets and for
pictures that show a figure in a pose."""
import math
from xml.sax.saxutils import quoteattr

import cairo

from style import Pic, from_image


class Frame:
    """An atlas frame drawn by code: `draw(ctx)` paints it in its own w x h pixels."""

    def __init__(self, name, w, h, draw):
        self.name, self.w, self.h, self.draw = name, int(math.ceil(w)), int(math.ceil(h)), draw
        self._img = None

    def image(self):
        if self._img is None:
            p = Pic(self.w, self.h)
            self.draw(p.ctx)
            self._img = p.image()
        return self._img


BONE_KEYS = ("x", "y", "rotation", "scaleX", "scaleY", "alpha")


class Bone:
    def __init__(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, scaleX=1.0, scaleY=1.0, alpha=1.0,
                 frame=None, pivotX=0.0, pivotY=0.0, behind=False):
        self.name, self.parent = name, parent
        self.x, self.y, self.rotation = x, y, rotation
        self.scaleX, self.scaleY, self.alpha = scaleX, scaleY, alpha
        self.frame, self.pivotX, self.pivotY, self.behind = frame, pivotX, pivotY, behind

    def setup(self):
        return {"x": self.x, "y": self.y, "rotation": self.rotation, "scaleX": self.scaleX,
                "scaleY": self.scaleY, "alpha": self.alpha, "frame": self.frame}


class Anim:
    def __init__(self, name, duration, loop=0, fadeIn=0.0):
        self.name, self.duration, self.loop, self.fadeIn = name, duration, loop, fadeIn
        self.timelines = {}  # bone -> list of key dicts (time, values..., ease)

    def key(self, bone, time, ease=None, **values):
        if "scale" in values:
            s = values.pop("scale")
            values["scaleX"] = values["scaleY"] = s
        t = round(time, 4)
        tl = self.timelines.setdefault(bone, [])
        for k in tl:  # one key per moment: values set at the same time join one key
            if abs(k["time"] - t) < 1e-6:
                k.update(values)
                if ease:
                    k["ease"] = ease
                return self
        k = {"time": t, **values}
        if ease:
            k["ease"] = ease
        tl.append(k)
        tl.sort(key=lambda kk: kk["time"])
        return self

    def keys(self, bone, seq, ease="easeInOut"):
        """seq: list of (time, {values}); every key but the last eases with `ease`."""
        for i, (t, vals) in enumerate(seq):
            self.key(bone, t, ease if i < len(seq) - 1 else None, **vals)
        return self

    def cycle(self, bone, prop, values, ease="easeInOut", t0=0.0, dur=None):
        """Evenly spaced keys of one value across the animation (first and last equal for loops)."""
        dur = self.duration if dur is None else dur
        n = len(values) - 1
        for i, v in enumerate(values):
            t = t0 + dur * i / n
            self._merge(bone, t, prop, v, ease if i < n else None)
        return self

    def _merge(self, bone, t, prop, v, ease):
        t = round(t, 4)
        tl = self.timelines.setdefault(bone, [])
        for k in tl:
            if abs(k["time"] - t) < 1e-6:
                k[prop] = v
                if ease and "ease" not in k:
                    k["ease"] = ease
                return
        k = {"time": t, prop: v}
        if ease:
            k["ease"] = ease
        tl.append(k)
        tl.sort(key=lambda kk: kk["time"])


class Skel:
    """One figure: its bones (the first is the root) and animations."""

    def __init__(self, name, size, note=""):
        self.name, self.size, self.note = name, size, note
        self.bones, self.anims = [], []

    def bone(self, name, parent=None, **kw):
        if "scale" in kw:
            kw["scaleX"] = kw["scaleY"] = kw.pop("scale")
        b = Bone(name, parent, **kw)
        self.bones.append(b)
        return b

    def anim(self, name, duration, loop=0, fadeIn=0.0):
        a = Anim(name, duration, loop, fadeIn)
        self.anims.append(a)
        return a

    def find(self, name):
        for b in self.bones:
            if b.name == name:
                return b
        raise KeyError(name)

    def frames_used(self):
        out = set()
        for b in self.bones:
            if b.frame:
                out.add(b.frame)
        for a in self.anims:
            for tl in a.timelines.values():
                for k in tl:
                    if k.get("frame"):
                        out.add(k["frame"])
        return out


# ---------------------------------------------------------------- XML

def _num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def skeleton_xml(skels, header_comment=""):
    out = ['<?xml version="1.0" encoding="utf-8"?>']
    if header_comment:
        out.append("<!-- %s -->" % header_comment)
    out.append('<skeletons version="1">')
    for s in skels:
        out.append("  <!-- %s: %d x %d; origin at its top-left corner%s -->" % (
            s.name, s.size[0], s.size[1], ("; " + s.note) if s.note else ""))
        out.append("  <skeleton name=%s>" % quoteattr(s.name))
        for b in s.bones:
            a = ["name=%s" % quoteattr(b.name)]
            if b.parent:
                a.append("parent=%s" % quoteattr(b.parent))
            for k, d in (("x", 0), ("y", 0), ("rotation", 0)):
                v = getattr(b, k)
                if abs(v - d) > 1e-9:
                    a.append('%s="%s"' % (k, _num(v)))
            if abs(b.scaleX - b.scaleY) < 1e-9:
                if abs(b.scaleX - 1) > 1e-9:
                    a.append('scale="%s"' % _num(b.scaleX))
            else:
                a.append('scaleX="%s" scaleY="%s"' % (_num(b.scaleX), _num(b.scaleY)))
            if abs(b.alpha - 1) > 1e-9:
                a.append('alpha="%s"' % _num(b.alpha))
            if b.frame:
                a.append("frame=%s" % quoteattr(b.frame))
            if b.pivotX or b.pivotY:
                a.append('pivotX="%s" pivotY="%s"' % (_num(b.pivotX), _num(b.pivotY)))
            if b.behind:
                a.append('behind="true"')
            out.append("    <bone %s/>" % " ".join(a))
        for an in s.anims:
            out.append('    <animation name=%s duration="%s" loop="%d"%s>' % (
                quoteattr(an.name), _num(an.duration), an.loop,
                (' fadeIn="%s"' % _num(an.fadeIn)) if an.fadeIn else ""))
            for bone, keys in an.timelines.items():
                out.append("      <timeline bone=%s>" % quoteattr(bone))
                for k in keys:
                    a = ['time="%s"' % _num(k["time"])]
                    for p in BONE_KEYS:
                        if p in k:
                            a.append('%s="%s"' % (p, _num(k[p])))
                    if "frame" in k:
                        a.append("frame=%s" % quoteattr(k["frame"] or ""))
                    if "ease" in k:
                        a.append('ease="%s"' % k["ease"])
                    out.append("        <key %s/>" % " ".join(a))
                out.append("      </timeline>")
            out.append("    </animation>")
        out.append("  </skeleton>")
    out.append("</skeletons>")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------- posing

def _ease(name, p):
    if name == "stepped":
        return 0.0
    if name == "easeIn":
        return p * p
    if name == "easeOut":
        return 1 - (1 - p) ** 2
    if name == "easeInOut":
        return 0.5 - 0.5 * math.cos(math.pi * p)
    return p


def pose(skel, anim=None, t=0.0):
    """Values of every bone at time t (seconds into one play-through) of `anim` (None: setup)."""
    out = {b.name: b.setup() for b in skel.bones}
    if anim is None:
        return out
    if anim.loop == 0 and anim.duration > 0:
        t = t % anim.duration
    t = min(t, anim.duration)
    for bone, keys in anim.timelines.items():
        vals = out[bone]
        for p in BONE_KEYS:
            track = [k for k in keys if p in k]
            if not track:
                continue
            if t <= track[0]["time"]:
                vals[p] = track[0][p]
                continue
            if t >= track[-1]["time"]:
                vals[p] = track[-1][p]
                continue
            for a, b in zip(track, track[1:]):
                if a["time"] <= t <= b["time"]:
                    span = b["time"] - a["time"]
                    f = _ease(a.get("ease", "linear"), (t - a["time"]) / span if span > 0 else 1)
                    vals[p] = a[p] + (b[p] - a[p]) * f
                    break
        track = [k for k in keys if "frame" in k]
        if track:
            cur = track[0]["frame"]
            for k in track:
                if k["time"] <= t + 1e-9:
                    cur = k["frame"]
            vals["frame"] = cur or None
    return out


def draw_figure(ctx, skel, frames, values, surfaces=None):
    """Draws the posed figure in the current cairo space (figure origin at 0, 0)."""
    surfaces = {} if surfaces is None else surfaces
    kids = {}
    for b in skel.bones:
        kids.setdefault(b.parent, []).append(b)

    def surf(name):
        if name not in surfaces:
            surfaces[name] = from_image(frames[name].image())
        return surfaces[name]

    def walk(b, alpha):
        v = values[b.name]
        ctx.save()
        ctx.translate(v["x"], v["y"])
        ctx.rotate(math.radians(v["rotation"]))
        if abs(v["scaleX"]) < 1e-6 or abs(v["scaleY"]) < 1e-6:
            ctx.restore()
            return
        ctx.scale(v["scaleX"], v["scaleY"])
        a = alpha * v["alpha"]
        children = kids.get(b.name, [])
        for c in children:
            if c.behind:
                walk(c, a)
        if v["frame"] and v["frame"] in frames and a > 0:
            ctx.save()
            ctx.translate(-b.pivotX, -b.pivotY)
            ctx.set_source_surface(surf(v["frame"]), 0, 0)
            ctx.paint_with_alpha(a)
            ctx.restore()
        for c in children:
            if not c.behind:
                walk(c, a)
        ctx.restore()

    walk(skel.bones[0], 1.0)


def bounds(skel, frames, values):
    """Axis-aligned bounds of the shown pictures (alpha > 0) in figure space."""
    kids = {}
    for b in skel.bones:
        kids.setdefault(b.parent, []).append(b)
    box = [math.inf, math.inf, -math.inf, -math.inf]

    def walk(b, m, alpha):
        v = values[b.name]
        m = cairo.Matrix(xx=v["scaleX"], yy=v["scaleY"]).multiply(
            cairo.Matrix.init_rotate(math.radians(v["rotation"]))).multiply(
            cairo.Matrix(x0=v["x"], y0=v["y"])).multiply(m)
        a = alpha * v["alpha"]
        f = v["frame"]
        if f and f in frames:
            fr = frames[f]
            for px, py in ((0, 0), (fr.w, 0), (0, fr.h), (fr.w, fr.h)):
                x, y = m.transform_point(px - b.pivotX, py - b.pivotY)
                box[0], box[1] = min(box[0], x), min(box[1], y)
                box[2], box[3] = max(box[2], x), max(box[3], y)
        for c in kids.get(b.name, []):
            walk(c, m, a)

    walk(skel.bones[0], cairo.Matrix(), 1.0)
    return box


def bone_point(skel, values, name, point=(0.0, 0.0)):
    """Where a point given in a bone's own space lies in figure space, for the posed figure."""
    parents = {b.name: b.parent for b in skel.bones}
    m = cairo.Matrix()
    b = name
    while b is not None:
        v = values[b]
        m = m.multiply(cairo.Matrix(xx=v["scaleX"], yy=v["scaleY"]).multiply(
            cairo.Matrix.init_rotate(math.radians(v["rotation"]))).multiply(cairo.Matrix(x0=v["x"], y0=v["y"])))
        b = parents[b]
    return m.transform_point(*point)
