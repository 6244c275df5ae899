"""Pendaru (and friends) as parts: head, torso, arms, legs, drawn front-on in the house style, and
a rig that puts the parts on bones. Sizes are for scale 1 (a child about 186 px tall).
The movies pose the same people from these parts (the head front-on and in profile, the outfits,
the shirt's emblem), so a child looks the same in a picture and in a movie."""
import math

from rig import Frame
from style import P, col, dark, light, rrect, ellipse, poly, smooth, fill, stroke, body, glint, clip_do, star_path

OUTFITS = {
    # everyday clothes: orange T-shirt with a sun, blue shorts, red sneakers
    "biasa": {"shirt": "orange", "trim": "gold", "sleeve": "short", "pants": "blue", "pants_len": "short",
              "shoe": "red", "cap": None, "emblem": "sun"},
    # ready for prayer: white baju koko with teal trim, navy trousers, black peci, bare feet
    "koko": {"shirt": "cream", "trim": "teal", "sleeve": "long", "pants": "navy", "pants_len": "long",
             "shoe": None, "cap": "peci", "emblem": "koko"},
    # for bed: light blue pyjamas with little stars
    "piyama": {"shirt": "sky", "trim": "gold", "sleeve": "long", "pants": "sky", "pants_len": "long",
               "shoe": None, "cap": None, "emblem": "stars"},
    # Father: green batik shirt, brown trousers, peci
    "ayah": {"shirt": "green", "trim": "gold", "sleeve": "long", "pants": "dkwood", "pants_len": "long",
             "shoe": "dkwood", "cap": "peci", "emblem": "batik"},
    # Mother: a long lilac dress and a purple hijab
    "ibu": {"shirt": "lilac", "trim": "purple", "sleeve": "long", "pants": "lilac", "pants_len": "long",
            "shoe": "dkwood", "cap": None, "emblem": "dress"},
    # Tovira: pink top with stars, purple trousers, coral shoes, pink hijab
    "tovira": {"shirt": "pink", "trim": "gold", "sleeve": "short", "pants": "purple", "pants_len": "short",
               "shoe": "coral", "cap": None, "emblem": "stars"},
}

# geometry at scale 1, relative to the hip joint (y grows downwards)
G = {
    "torso": (56, 58), "head": (80, 76), "uparm": (19, 34), "forearm": (17, 38), "thigh": (21, 27),
    "shin": (22, 36), "hips": (54, 24),
    "shoulder": (25, -50), "neck": -52, "hipjoint": (13, 12), "elbow": 27, "knee": 21,
}


def _s(v, sc):
    return v * sc


def draw_head(ctx, w, h, sc, mood="smile", eyes="open", cap=None, look=0.0, hair="boy", skin="skin"):
    """Head with hair; (w, h) frame; the neck point is at the bottom centre."""
    cx = w / 2
    fy = h * 0.52  # face centre
    rx, ry = w * 0.40, h * 0.40

    def neck():
        rrect(ctx, cx - w * 0.1, fy + ry * 0.7, w * 0.2, h - (fy + ry * 0.7), 4 * sc)
        fill(ctx, "skinsh")
    head(ctx, cx, fy, rx, ry, 3 * sc, mood=mood, eyes=eyes, cap=cap, look=look, hair=hair, skin=skin, neck=neck)


def head(ctx, cx, fy, rx, ry, lw, mood="smile", eyes="open", cap=None, look=0.0, hair="boy", skin="skin",
         neck=None, turn=0.0, hijab="pink", moustache=False):
    """A head front-on, the face centred on (cx, fy) with radii (rx, ry); `neck` draws what shows
    under the chin. `look` moves the eyes only; `turn` (-1..1) turns the whole face and the
    parting towards the screen's left or right, the ears the other way. Moods: smile, puff, spit,
    yawn, o, talk, calm (and anything else: a small smile); eyes: open, closed, happy."""
    tx = turn * rx * 0.38
    # ears
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * rx * 0.98 - tx * 0.6, fy + ry * 0.05, rx * 0.16, ry * 0.2)
        fill(ctx, skin)
        ellipse(ctx, cx + sx * rx * 0.98 - tx * 0.6, fy + ry * 0.05, rx * 0.16, ry * 0.2)
        stroke(ctx, "out", lw)
    if neck:
        neck()
    # face
    body(ctx, lambda: ellipse(ctx, cx, fy, rx, ry), skin, lw=lw, sh=False, hi=False)
    # hair
    hc = P["hair"]
    if hair == "boy":
        def hairpath():
            ctx.move_to(cx - rx * 1.04, fy + ry * 0.05)
            ctx.curve_to(cx - rx * 1.15, fy - ry * 1.15, cx + rx * 1.15, fy - ry * 1.2, cx + rx * 1.04, fy + ry * 0.05)
            ctx.curve_to(cx + rx * 0.95, fy - ry * 0.3, cx + rx * 0.6 + tx, fy - ry * 0.55, cx + rx * 0.25 + tx, fy - ry * 0.5)
            ctx.curve_to(cx + rx * 0.05 + tx, fy - ry * 0.75, cx - rx * 0.35 + tx, fy - ry * 0.45, cx - rx * 0.45 + tx, fy - ry * 0.55)
            ctx.curve_to(cx - rx * 0.7, fy - ry * 0.35, cx - rx * 0.95, fy - ry * 0.25, cx - rx * 1.04, fy + ry * 0.05)
            ctx.close_path()
        hairpath()
        fill(ctx, hc)
        hairpath()
        stroke(ctx, "out", lw)
        # cowlick
        ctx.move_to(cx + rx * 0.05, fy - ry * 1.0)
        ctx.curve_to(cx + rx * 0.1, fy - ry * 1.35, cx + rx * 0.45, fy - ry * 1.3, cx + rx * 0.4, fy - ry * 1.12)
        stroke(ctx, "out", lw * 1.6)
        ctx.move_to(cx + rx * 0.05, fy - ry * 1.0)
        ctx.curve_to(cx + rx * 0.1, fy - ry * 1.35, cx + rx * 0.45, fy - ry * 1.3, cx + rx * 0.4, fy - ry * 1.12)
        stroke(ctx, hc, lw * 0.7)
        ellipse(ctx, cx - rx * 0.35, fy - ry * 0.85, rx * 0.22, ry * 0.08)
        fill(ctx, light(hc, 0.25), 0.8)
    elif hair == "hijab":  # Tovira: a pink hijab framing the face
        def hij():
            ctx.move_to(cx - rx * 0.98, fy + ry * 0.35)
            ctx.curve_to(cx - rx * 1.25, fy - ry * 1.3, cx + rx * 1.25, fy - ry * 1.3, cx + rx * 0.98, fy + ry * 0.35)
            ctx.curve_to(cx + rx * 1.1, fy + ry * 1.05, cx + rx * 0.6, fy + ry * 1.25, cx, fy + ry * 1.28)
            ctx.curve_to(cx - rx * 0.6, fy + ry * 1.25, cx - rx * 1.1, fy + ry * 1.05, cx - rx * 0.98, fy + ry * 0.35)
            ctx.close_path()
        hij()
        fill(ctx, hijab)
        hij()
        stroke(ctx, "out", lw)
        body(ctx, lambda: ellipse(ctx, cx + tx * 0.5, fy + ry * 0.08, rx * 0.78, ry * 0.8), skin, lw=lw * 0.8,
             sh=False, hi=False)
        ellipse(ctx, cx - rx * 0.5, fy - ry * 0.9, rx * 0.3, ry * 0.1)
        fill(ctx, light(col(hijab), 0.4), 0.9)
    if cap == "peci":
        def capp():
            ctx.move_to(cx - rx * 0.9, fy - ry * 0.5)
            ctx.line_to(cx - rx * 0.8, fy - ry * 1.18)
            ctx.curve_to(cx - rx * 0.3, fy - ry * 1.32, cx + rx * 0.3, fy - ry * 1.32, cx + rx * 0.8, fy - ry * 1.18)
            ctx.line_to(cx + rx * 0.9, fy - ry * 0.5)
            ctx.curve_to(cx + rx * 0.3, fy - ry * 0.62, cx - rx * 0.3, fy - ry * 0.62, cx - rx * 0.9, fy - ry * 0.5)
            ctx.close_path()
        capp()
        fill(ctx, "hair")
        capp()
        stroke(ctx, "out", lw)
        ctx.move_to(cx - rx * 0.86, fy - ry * 0.72)
        ctx.curve_to(cx - rx * 0.3, fy - ry * 0.84, cx + rx * 0.3, fy - ry * 0.84, cx + rx * 0.86, fy - ry * 0.72)
        stroke(ctx, "gold", lw * 0.8)
    # face features
    cx += tx
    ex = rx * 0.42
    ey = fy + ry * 0.02
    lx = look * rx * 0.12
    if eyes == "open":
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * ex + lx, ey, rx * 0.13, ry * 0.18)
            fill(ctx, "hair")
            ellipse(ctx, cx + sx * ex + lx - rx * 0.04, ey - ry * 0.07, rx * 0.05, ry * 0.06)
            fill(ctx, "white")
    elif eyes == "happy":  # beaming: arcs bowed upwards
        for sx in (-1, 1):
            ctx.move_to(cx + sx * ex - rx * 0.14, ey + ry * 0.05)
            ctx.curve_to(cx + sx * ex - rx * 0.06, ey - ry * 0.12, cx + sx * ex + rx * 0.06, ey - ry * 0.12,
                         cx + sx * ex + rx * 0.14, ey + ry * 0.05)
            stroke(ctx, "hair", lw * 0.9)
    else:  # closed: happy arcs
        for sx in (-1, 1):
            ctx.move_to(cx + sx * ex - rx * 0.13, ey)
            ctx.curve_to(cx + sx * ex - rx * 0.06, ey + ry * 0.12, cx + sx * ex + rx * 0.06, ey + ry * 0.12, cx + sx * ex + rx * 0.13, ey)
            stroke(ctx, "hair", lw * 0.9)
    # brows
    for sx in (-1, 1):
        ctx.move_to(cx + sx * ex - rx * 0.12, ey - ry * 0.3)
        ctx.curve_to(cx + sx * ex - rx * 0.04, ey - ry * 0.36, cx + sx * ex + rx * 0.06, ey - ry * 0.36, cx + sx * ex + rx * 0.13, ey - ry * 0.3)
        stroke(ctx, "hair", lw * 0.7)
    if moustache:
        ctx.move_to(cx - rx * 0.3, fy + ry * 0.42)
        ctx.curve_to(cx - rx * 0.1, fy + ry * 0.3, cx + rx * 0.1, fy + ry * 0.3, cx + rx * 0.3, fy + ry * 0.42)
        stroke(ctx, "hair", lw * 1.5)
    # cheeks
    puff = mood == "puff"
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * rx * 0.62, fy + ry * 0.38, rx * (0.2 if puff else 0.14), ry * (0.16 if puff else 0.1))
        fill(ctx, "pink", 0.85)
    # mouth
    my = fy + ry * 0.48
    if mood == "smile":
        ctx.move_to(cx - rx * 0.22, my - ry * 0.04)
        ctx.curve_to(cx - rx * 0.12, my + ry * 0.2, cx + rx * 0.12, my + ry * 0.2, cx + rx * 0.22, my - ry * 0.04)
        ctx.close_path()
        fill(ctx, "berry")
        ctx.move_to(cx - rx * 0.22, my - ry * 0.04)
        ctx.curve_to(cx - rx * 0.12, my + ry * 0.2, cx + rx * 0.12, my + ry * 0.2, cx + rx * 0.22, my - ry * 0.04)
        ctx.close_path()
        stroke(ctx, "out", lw * 0.7)
    elif mood == "puff":
        ellipse(ctx, cx, my, rx * 0.1, ry * 0.06)
        fill(ctx, "berry")
    elif mood in ("yawn", "o"):
        big = 1.0 if mood == "yawn" else 0.55
        ellipse(ctx, cx, my + ry * 0.05, rx * 0.14 * big + lw * 0.7, ry * 0.2 * big + lw * 0.7)
        fill(ctx, "berry")
        ellipse(ctx, cx, my + ry * 0.05, rx * 0.14 * big + lw * 0.7, ry * 0.2 * big + lw * 0.7)
        stroke(ctx, "out", lw * 0.7)
    elif mood == "talk":
        ellipse(ctx, cx, my + ry * 0.02, rx * 0.12, ry * 0.09)
        fill(ctx, "berry")
    elif mood == "spit":
        ellipse(ctx, cx, my + ry * 0.02, rx * 0.12, ry * 0.12)
        fill(ctx, "berry")
        ellipse(ctx, cx, my + ry * 0.02, rx * 0.12, ry * 0.12)
        stroke(ctx, "out", lw * 0.6)
    else:
        ctx.move_to(cx - rx * 0.15, my)
        ctx.curve_to(cx - rx * 0.05, my + ry * 0.1, cx + rx * 0.05, my + ry * 0.1, cx + rx * 0.15, my)
        stroke(ctx, "out", lw * 0.8)


def draw_torso(ctx, w, h, sc, o):
    lw = 3 * sc
    sh = col(o["shirt"])

    def tp():
        ctx.move_to(w * 0.16, h * 0.08)
        ctx.curve_to(w * 0.35, 0, w * 0.65, 0, w * 0.84, h * 0.08)
        ctx.curve_to(w * 0.95, h * 0.4, w * 0.96, h * 0.75, w * 0.92, h * 0.98)
        ctx.line_to(w * 0.08, h * 0.98)
        ctx.curve_to(w * 0.04, h * 0.75, w * 0.05, h * 0.4, w * 0.16, h * 0.08)
        ctx.close_path()
    body(ctx, tp, sh, lw=lw, bbox=(0, 0, w, h))
    shirt_emblem(ctx, w, h, sc, o)


def shirt_emblem(ctx, w, h, sc, o):
    """What is printed or sewn on the shirt, in the torso's (w, h) frame: the sun, the baju koko's
    placket and trim, batik dots, pyjama stars."""
    lw = 3 * sc
    sh = col(o["shirt"])
    if o["emblem"] == "sun":
        ellipse(ctx, w * 0.5, h * 0.5, w * 0.14, w * 0.14)
        fill(ctx, o["trim"])
        for i in range(8):
            a = i * math.pi / 4
            ctx.move_to(w * 0.5 + math.cos(a) * w * 0.19, h * 0.5 + math.sin(a) * w * 0.19)
            ctx.line_to(w * 0.5 + math.cos(a) * w * 0.25, h * 0.5 + math.sin(a) * w * 0.25)
            stroke(ctx, o["trim"], lw * 0.9)
        # collar
        ctx.move_to(w * 0.36, h * 0.05)
        ctx.curve_to(w * 0.42, h * 0.16, w * 0.58, h * 0.16, w * 0.64, h * 0.05)
        stroke(ctx, dark(sh, 0.25), lw)
    elif o["emblem"] == "koko":
        # baju koko: a standing collar and a placket of buttons, embroidered trim
        rrect(ctx, w * 0.44, h * 0.02, w * 0.12, h * 0.55, 3 * sc)
        fill(ctx, o["trim"])
        for i in range(3):
            ellipse(ctx, w * 0.5, h * (0.14 + 0.15 * i), w * 0.025, w * 0.025)
            fill(ctx, "white")
        ctx.move_to(w * 0.32, h * 0.04)
        ctx.curve_to(w * 0.4, h * 0.12, w * 0.6, h * 0.12, w * 0.68, h * 0.04)
        stroke(ctx, o["trim"], lw * 1.1)
        ctx.move_to(w * 0.12, h * 0.9)
        ctx.line_to(w * 0.88, h * 0.9)
        stroke(ctx, o["trim"], lw * 0.9)
    elif o["emblem"] == "batik":
        rrect(ctx, w * 0.44, h * 0.02, w * 0.12, h * 0.55, 3 * sc)
        fill(ctx, o["trim"])
        for bx, by in ((0.24, 0.4), (0.76, 0.55), (0.28, 0.8), (0.74, 0.85)):
            ellipse(ctx, w * bx, h * by, w * 0.09, w * 0.07)
            stroke(ctx, o["trim"], lw * 0.7)
    elif o["emblem"] == "stars":
        for bx, by in ((0.28, 0.35), (0.68, 0.5), (0.39, 0.75), (0.76, 0.85)):
            star_path(ctx, w * bx, h * by, w * 0.09, w * 0.04)
            fill(ctx, o["trim"])


def draw_hips(ctx, w, h, sc, o):
    lw = 3 * sc
    c = col(o["pants"])
    rrect(ctx, w * 0.05, 0, w * 0.9, h, 8 * sc)
    fill(ctx, c)
    rrect(ctx, w * 0.05, 0, w * 0.9, h * 0.28, 4 * sc)
    fill(ctx, dark(c, 0.2))
    rrect(ctx, w * 0.05, 0, w * 0.9, h, 8 * sc)
    stroke(ctx, "out", lw)


def draw_uparm(ctx, w, h, sc, o):
    lw = 3 * sc
    if o["sleeve"] in ("short", "long"):
        body(ctx, lambda: rrect(ctx, lw / 2, lw / 2, w - lw, h - lw, w * 0.45), o["shirt"], lw=lw, bbox=(0, 0, w, h))
    if o["sleeve"] == "short":
        rrect(ctx, w * 0.2, h * 0.62, w * 0.6, h * 0.36, w * 0.3)
        fill(ctx, "skin")


def draw_forearm(ctx, w, h, sc, o, fist=False):
    lw = 3 * sc
    if o["sleeve"] == "long":
        body(ctx, lambda: rrect(ctx, lw / 2, lw / 2, w - lw, h * 0.6, w * 0.45), o["shirt"], lw=lw, hi=False, bbox=(0, 0, w, h * 0.6))
        ctx.move_to(lw, h * 0.55)
        ctx.line_to(w - lw, h * 0.55)
        stroke(ctx, o["trim"], lw)
    else:
        body(ctx, lambda: rrect(ctx, w * 0.14, lw / 2, w * 0.72, h * 0.7, w * 0.36), "skin", lw=lw, hi=False, sh=False)
    # hand
    body(ctx, lambda: ellipse(ctx, w / 2, h * 0.8, w * 0.44, h * 0.18), "skin", lw=lw, hi=False, sh=False)
    ctx.move_to(w * 0.2, h * 0.8)
    ctx.line_to(w * 0.35, h * 0.74)
    stroke(ctx, "skinsh", lw * 0.6)


def draw_thigh(ctx, w, h, sc, o):
    lw = 3 * sc
    if o["pants_len"] == "short":
        body(ctx, lambda: rrect(ctx, lw / 2, lw / 2, w - lw, h * 0.75, 6 * sc), o["pants"], lw=lw, hi=False, bbox=(0, 0, w, h))
        rrect(ctx, w * 0.18, h * 0.7, w * 0.64, h * 0.3, 4 * sc)
        fill(ctx, "skin")
    else:
        body(ctx, lambda: rrect(ctx, lw / 2, lw / 2, w - lw, h - lw, 6 * sc), o["pants"], lw=lw, hi=False, bbox=(0, 0, w, h))


def draw_shin(ctx, w, h, sc, o):
    lw = 3 * sc
    if o["pants_len"] == "long":
        body(ctx, lambda: rrect(ctx, lw / 2, lw / 2, w - lw, h * 0.66, 6 * sc), o["pants"], lw=lw, hi=False, sh=False)
    else:
        rrect(ctx, w * 0.2, 0, w * 0.6, h * 0.72, 5 * sc)
        fill(ctx, "skin")
        rrect(ctx, w * 0.2, 0, w * 0.6, h * 0.72, 5 * sc)
        stroke(ctx, "out", lw)
    if o["shoe"]:
        def shoe():
            ctx.move_to(w * 0.08, h * 0.98)
            ctx.line_to(w * 0.08, h * 0.78)
            ctx.curve_to(w * 0.1, h * 0.62, w * 0.9, h * 0.62, w * 0.94, h * 0.8)
            ctx.line_to(w * 0.97, h * 0.98)
            ctx.close_path()
        body(ctx, shoe, o["shoe"], lw=lw, sh=False, bbox=(0, h * 0.6, w, h * 0.4))
        ctx.move_to(w * 0.1, h * 0.92)
        ctx.line_to(w * 0.95, h * 0.92)
        stroke(ctx, "white", lw)
    else:  # bare foot
        body(ctx, lambda: ellipse(ctx, w * 0.5, h * 0.86, w * 0.42, h * 0.12), "skin", lw=lw, hi=False, sh=False)


def person_frames(prefix, outfit, sc=1.0, heads=("smile",), look=0.0):
    """Frames of one person: name -> Frame. Head frames: prefix+'head_'+mood (+'_blink')."""
    o = OUTFITS[outfit]
    fr = {}

    def add(name, wh, fn):
        w, h = wh[0] * sc, wh[1] * sc
        pad = 3 * sc
        fr[prefix + name] = Frame(prefix + name, w + 2 * pad, h + 2 * pad,
                                  lambda ctx, w=w, h=h, fn=fn: (ctx.translate(pad, pad), fn(ctx, w, h)))

    for mood in heads:
        for eyes in ("open", "closed"):
            nm = "head_" + mood + ("" if eyes == "open" else "_blink")
            add(nm, G["head"], lambda ctx, w, h, mood=mood, eyes=eyes: draw_head(
                ctx, w, h, sc, mood=mood, eyes=eyes, cap=o["cap"], look=look))
    add("torso", G["torso"], lambda ctx, w, h: draw_torso(ctx, w, h, sc, o))
    add("hips", G["hips"], lambda ctx, w, h: draw_hips(ctx, w, h, sc, o))
    add("uparm", G["uparm"], lambda ctx, w, h: draw_uparm(ctx, w, h, sc, o))
    add("forearm", G["forearm"], lambda ctx, w, h: draw_forearm(ctx, w, h, sc, o))
    add("thigh", G["thigh"], lambda ctx, w, h: draw_thigh(ctx, w, h, sc, o))
    add("shin", G["shin"], lambda ctx, w, h: draw_shin(ctx, w, h, sc, o))
    return fr


def person_bones(skel, prefix, fr, hip, sc=1.0, mood="smile", root="root"):
    """Adds the person's bones under `root`, the hip joint at `hip` (x, y) of the figure.
    Bone names: P_hips, P_torso, P_head, P_uparmL/R, P_forearmL/R, P_thighL/R, P_shinL/R (P = prefix).
    'L' is the figure's own left, which is the screen's right."""
    def f(n):
        return fr[prefix + n]

    b = skel.bone
    b(prefix + "hips", root, x=hip[0], y=hip[1])
    # legs behind the shorts
    for side, sx in (("R", -1), ("L", 1)):
        th = f("thigh")
        b(prefix + "thigh" + side, prefix + "hips", x=sx * G["hipjoint"][0] * sc, y=G["hipjoint"][1] * sc,
          frame=th.name, pivotX=th.w / 2, pivotY=5 * sc, behind=True)
        sh = f("shin")
        b(prefix + "shin" + side, prefix + "thigh" + side, y=G["knee"] * sc, frame=sh.name, pivotX=sh.w / 2,
          pivotY=4 * sc, behind=True)
    hp = f("hips")
    skel.find(prefix + "hips").frame = hp.name
    skel.find(prefix + "hips").pivotX = hp.w / 2
    skel.find(prefix + "hips").pivotY = 4 * sc
    to = f("torso")
    b(prefix + "torso", prefix + "hips", y=4 * sc, frame=to.name, pivotX=to.w / 2, pivotY=to.h - 3 * sc)
    hd = f("head_" + mood)
    b(prefix + "head", prefix + "torso", y=G["neck"] * sc, frame=hd.name, pivotX=hd.w / 2, pivotY=hd.h - 6 * sc)

    # arms after the head, so hands raised to the face are drawn in front of it
    for side, sx in (("R", -1), ("L", 1)):
        ua = f("uparm")
        b(prefix + "uparm" + side, prefix + "torso", x=sx * G["shoulder"][0] * sc, y=G["shoulder"][1] * sc,
          rotation=sx * -8, frame=ua.name, pivotX=ua.w / 2, pivotY=6 * sc
          )
        fa = f("forearm")
        b(prefix + "forearm" + side, prefix + "uparm" + side, y=G["elbow"] * sc, rotation=sx * -4,
          frame=fa.name, pivotX=fa.w / 2, pivotY=5 * sc)


def person_height(sc=1.0):
    """From the top of the head to the soles, and the hip joint's distance from the soles."""
    below = (G["hipjoint"][1] + G["knee"] + G["shin"][1]) * sc + 2 * sc
    above = (-G["neck"] + 4 + G["head"][1] - 6) * sc + 6 * sc
    return above + below, below


def head_profile(ctx, r, lw=3.0, mood="calm", eyes="open", cap=None, skin="skin"):
    """A boy's head in profile facing the screen's right, centred on (0, 0) with radius r: the
    round back of the head under the hair, the ear in the middle, the eye, nose, mouth and chin
    at the front, so the face reads at a glance even bowed to the floor."""
    def skull():
        ctx.move_to(r * 0.62, r * 0.78)
        ctx.curve_to(r * 0.2, r * 1.05, -r * 0.75, r * 0.95, -r * 0.98, r * 0.2)
        ctx.curve_to(-r * 1.12, -r * 0.6, -r * 0.45, -r * 1.04, r * 0.12, -r * 1.0)
        ctx.curve_to(r * 0.7, -r * 0.96, r * 1.02, -r * 0.5, r * 1.0, -r * 0.1)
        # nose, then the mouth and the chin
        ctx.curve_to(r * 1.2, r * 0.04, r * 1.2, r * 0.2, r * 1.0, r * 0.24)
        ctx.curve_to(r * 1.02, r * 0.42, r * 0.98, r * 0.56, r * 0.9, r * 0.62)
        ctx.curve_to(r * 0.86, r * 0.74, r * 0.76, r * 0.76, r * 0.62, r * 0.78)
        ctx.close_path()
    body(ctx, skull, skin, lw=lw, hi=False, sh=False)

    def hairpath():
        ctx.move_to(r * 0.78, -r * 0.62)
        ctx.curve_to(r * 0.5, -r * 1.22, -r * 1.3, -r * 1.12, -r * 1.04, r * 0.38)
        ctx.curve_to(-r * 0.72, r * 0.3, -r * 0.42, -r * 0.08, -r * 0.12, -r * 0.36)
        ctx.curve_to(r * 0.2, -r * 0.46, r * 0.52, -r * 0.44, r * 0.78, -r * 0.62)
        ctx.close_path()
    hairpath()
    fill(ctx, "hair")
    hairpath()
    stroke(ctx, "out", lw)
    if cap == "peci":
        def capp():
            ctx.move_to(-r * 0.88, -r * 0.42)
            ctx.line_to(-r * 0.72, -r * 1.14)
            ctx.curve_to(-r * 0.2, -r * 1.32, r * 0.35, -r * 1.27, r * 0.62, -r * 1.07)
            ctx.line_to(r * 0.76, -r * 0.54)
            ctx.curve_to(r * 0.2, -r * 0.64, -r * 0.4, -r * 0.57, -r * 0.88, -r * 0.42)
            ctx.close_path()
        capp()
        fill(ctx, "hair")
        capp()
        stroke(ctx, "out", lw)
        ctx.move_to(-r * 0.82, -r * 0.68)
        ctx.curve_to(-r * 0.3, -r * 0.82, r * 0.3, -r * 0.84, r * 0.72, -r * 0.78)
        stroke(ctx, "gold", lw * 0.8)
    # ear
    ellipse(ctx, -r * 0.14, r * 0.1, r * 0.17, r * 0.22)
    fill(ctx, skin)
    ellipse(ctx, -r * 0.14, r * 0.1, r * 0.17, r * 0.22)
    stroke(ctx, "out", lw * 0.8)
    ctx.move_to(-r * 0.12, r * 0.02)
    ctx.curve_to(-r * 0.2, r * 0.08, -r * 0.2, r * 0.16, -r * 0.1, r * 0.2)
    stroke(ctx, "skinsh", lw * 0.6)
    # eye, brow, cheek, mouth
    ex, ey = r * 0.6, -r * 0.04
    if eyes == "open":
        ellipse(ctx, ex, ey, r * 0.11, r * 0.17)
        fill(ctx, "hair")
        ellipse(ctx, ex - r * 0.02, ey - r * 0.07, r * 0.04, r * 0.05)
        fill(ctx, "white")
    else:
        ctx.move_to(ex - r * 0.13, ey)
        ctx.curve_to(ex - r * 0.05, ey + r * 0.12, ex + r * 0.05, ey + r * 0.12, ex + r * 0.13, ey)
        stroke(ctx, "hair", lw * 0.9)
    ctx.move_to(ex - r * 0.13, ey - r * 0.3)
    ctx.curve_to(ex - r * 0.04, ey - r * 0.37, ex + r * 0.07, ey - r * 0.37, ex + r * 0.15, ey - r * 0.3)
    stroke(ctx, "hair", lw * 0.75)
    ellipse(ctx, r * 0.44, r * 0.38, r * 0.15, r * 0.1)
    fill(ctx, "pink", 0.85)
    if mood == "smile":
        ctx.move_to(r * 0.7, r * 0.44)
        ctx.curve_to(r * 0.76, r * 0.58, r * 0.88, r * 0.58, r * 0.94, r * 0.46)
        stroke(ctx, "out", lw * 0.8)
    else:
        ctx.move_to(r * 0.74, r * 0.48)
        ctx.curve_to(r * 0.8, r * 0.53, r * 0.88, r * 0.53, r * 0.94, r * 0.48)
        stroke(ctx, "out", lw * 0.8)
