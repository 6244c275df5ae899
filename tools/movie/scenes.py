"""The kinds of scene a storyboard can use. Each is f(ctx, t, d, p): t seconds into the scene,
d its length, p its parameters (strings from the storyboard, plus 'prev' = the previous scene's
parameters). A scene draws the whole 800 x 480 frame; captions and titles come on top from the
storyboard itself."""
import math
import random

import art as A
from art import W, H, ease, lerp, clamp01

FLOOR = 388  # where figures stand, just above the caption box


def _zzz(ctx, x, y, t, a=1.0):
    for i in range(3):
        ph = (t * 0.45 + i / 3) % 1.0
        zx = x + ph * 50 + math.sin(ph * 6) * 6
        zy = y - ph * 80
        al = a * math.sin(ph * math.pi)
        A.text(ctx, "Z", zx, zy, 18 + ph * 16, "cream", outline="out", ow=5, alpha=al)


def _bird(ctx, x, y, t, s=1.0):
    flap = math.sin(t * 9) * 6 * s
    ctx.move_to(x - 12 * s, y - flap)
    ctx.curve_to(x - 6 * s, y - 6 * s, x - 2 * s, y - 3 * s, x, y)
    ctx.curve_to(x + 2 * s, y - 3 * s, x + 6 * s, y - 6 * s, x + 12 * s, y - flap)
    A.stroke(ctx, "out", 2.6)


# ---------------------------------------------------------------- outside

def dawn(ctx, t, d, p):
    """The village as the sun comes up; birds cross the sky."""
    k = ease(t / max(d * 0.8, 0.1))
    A.sky(ctx, "dawn")
    ctx.rectangle(0, 0, W, H)
    A.fill(ctx, "night", 0.45 * (1 - k))
    A.sun(ctx, 600, lerp(330, 170, k), 44)
    for i, (cx, cy, s) in enumerate(((120, 90, 1.0), (420, 70, 0.8), (720, 130, 0.9))):
        A.cloud(ctx, (cx + t * (6 + 3 * i)) % (W + 160) - 80, cy, s, 0.8)
    A.hills(ctx, "dawn", 300)
    A.mosque(ctx, 600, 330, 1.0)
    A.house(ctx, 170, 345, 0.9, "paper", "coral")
    A.house(ctx, 330, 330, 0.75, "sand", "orange")
    A.tree(ctx, 60, 350, 0.9)
    A.tree(ctx, 455, 340, 0.8)
    A.tree(ctx, 760, 360, 0.85)
    ctx.rectangle(0, 350, W, H - 350)
    A.fill(ctx, "leaf")
    ctx.move_to(0, 420)
    ctx.curve_to(250, 380, 520, 400, W, 372)
    ctx.line_to(W, 400)
    ctx.curve_to(520, 430, 250, 410, 0, 460)
    ctx.close_path()
    A.fill(ctx, "sand")
    ctx.rectangle(0, 0, W, H)
    A.fill(ctx, "night", 0.3 * (1 - k))
    for i in range(3):
        bx = -40 + (t * 55 + i * 60) % (W + 80)
        _bird(ctx, bx, 140 + 20 * math.sin(t + i) + i * 18, t + i, 1.0)


def village(ctx, t, d, p):
    tod = p.get("tod", "day")
    sun_y = None
    if tod == "sunset":
        sun_y = lerp(200, 300, ease(t / max(d, 0.1)))
    A.village(ctx, t, tod, sun_y)
    if tod == "day":
        for i in range(2):
            _bird(ctx, (t * 40 + i * 300) % (W + 80) - 40, 120 + i * 30, t + i)


# ---------------------------------------------------------------- bedroom

KAMAR = "compiled/kamarXMLData.xml"
BED_X, BED_Y = 120, FLOOR - 158  # top-left of the game's bed picture (328 x 168)


def game_room(ctx, t, tod="day"):
    """Pendaru's bedroom from the game's own pictures; False if they are not there."""
    g = A.GAME
    if not g.paint(ctx, "app/embed/background/bg_kamar.png"):
        return False
    if tod in ("night", "sunset"):
        # the window's sky follows the time of day: its two panes lie at x 326..446, y 76..198
        ctx.save()
        ctx.rectangle(326, 76, 57, 122)
        ctx.rectangle(388, 76, 58, 122)
        ctx.clip()
        if tod == "night":
            A.vgrad(ctx, 326, 76, 120, 122, [(0, "#1f1a3a"), (1, "#40406e")])
            A.moon(ctx, 420, 108, 16)
            for sx, sy in ((340, 96), (356, 150), (404, 170), (366, 110), (432, 150)):
                A.twinkle(ctx, sx, sy, 4, 0.9, "cream")
        else:
            A.vgrad(ctx, 326, 76, 120, 122, [(0, "#6b6fb8"), (0.6, "#f08a6a"), (1, "#fbd38a")])
            A.sun(ctx, 410, 180, 16, "orange", face=False)
        ctx.restore()
    g.paint_frame(ctx, KAMAR, "lemari_body", 26, 70)
    g.paint_frame(ctx, KAMAR, "pintu_body", 652, 116)
    return True


def _room(ctx, t, p):
    tod = p.get("window", "day")
    lvl = float(p.get("light", 1.0))
    if not game_room(ctx, t, tod):
        A.bedroom(ctx, t, 1.0, tod)
    return lvl


def _bed(ctx):
    if not A.GAME.paint_frame(ctx, KAMAR, "kasur_body", BED_X, BED_Y):
        A.bed(ctx, 150, FLOOR + 10)


def _blanket(ctx, bump):
    """A blanket over whoever lies or sits in the bed: the game bed's orange one, pulled up."""
    if A.GAME.frame(KAMAR, "kasur_body") is None:
        A.blanket(ctx, 150, FLOOR + 10, "blue", bump=bump)
        return
    x, y = BED_X, BED_Y

    def bl():
        ctx.move_to(x + 92, y + 62)
        ctx.curve_to(x + 140, y + 50 - bump, x + 240, y + 50 - bump * 0.6, x + 292, y + 56)
        ctx.line_to(x + 294, y + 104)
        ctx.curve_to(x + 220, y + 110, x + 150, y + 108, x + 88, y + 104)
        ctx.close_path()
    A.shape(ctx, bl, "orange")
    for i in range(3):
        cx, cy = x + 150 + i * 46, y + 82 - (i % 2) * 6
        ctx.move_to(cx - 5, cy)
        ctx.line_to(cx + 5, cy)
        ctx.move_to(cx, cy - 5)
        ctx.line_to(cx, cy + 5)
        A.stroke(ctx, "honey", 2.4)


def _dim(ctx, lvl):
    if lvl < 1.0:
        ctx.rectangle(0, 0, W, H)
        A.fill(ctx, "night", (1 - lvl) * 0.55)


def _sleeper(ctx, t, outfit, eyes="closed", mood="calm"):
    """Pendaru lying in bed: his head on the pillow, the blanket rising as he breathes."""
    kid = A.Person(outfit, 0.9)
    kid.eyes, kid.mood = eyes, mood
    _bed(ctx)
    _head_on_pillow(ctx, kid)
    _blanket(ctx, 6 + 4 * math.sin(t * 2.2))


def _head_on_pillow(ctx, kid):
    game = A.GAME.frame(KAMAR, "kasur_body") is not None
    ctx.save()
    if game:
        ctx.translate(BED_X + 84, BED_Y + 36)
    else:
        ctx.translate(214, FLOOR - 92)
    ctx.rotate(-0.25)
    ctx.scale(0.9, 0.9)
    kid._front_head(ctx, 0, 0, 31)
    ctx.restore()


def sleep(ctx, t, d, p):
    lvl = _room(ctx, t, p)
    A.clock(ctx, 560, FLOOR - 60, 0.0, t)
    _sleeper(ctx, t, p.get("outfit", "biasa"))
    _dim(ctx, lvl)
    _zzz(ctx, 250, FLOOR - 130, t)


def alarm(ctx, t, d, p):
    lvl = _room(ctx, t, p)
    ring = 1.0 if 1.0 < t < d - 1.0 else 0.0
    A.clock(ctx, 560, FLOOR - 60, ring, t)
    awake = t > float(p.get("wake_at", 3.5))
    _sleeper(ctx, t, p.get("outfit", "biasa"), eyes="open" if awake else "closed", mood="o" if awake else "calm")
    _dim(ctx, lvl)
    if not awake:
        _zzz(ctx, 250, FLOOR - 130, t, a=1.0 - clamp01((t - 1) / 1.5))
    if ring:
        A.text(ctx, "Kring! Kring!", 500, FLOOR - 150, 30, "gold", outline="out", ow=7)


def wake(ctx, t, d, p):
    """Sitting up in bed with a big stretch and a yawn, then a smile."""
    _room(ctx, t, p)
    A.clock(ctx, 560, FLOOR - 60, 0.0, t)
    _bed(ctx)
    kid = A.Person("biasa", 0.9)
    rise = ease(t / 1.5)
    stretch = clamp01((t - 1.5) / 1.0) * (1 - clamp01((t - 5.0) / 1.0))
    up = lerp(10, 165, stretch)
    kid.arms = {"L": (up, lerp(15, 5, stretch)), "R": (up, lerp(15, 5, stretch))}
    kid.mood = "yawn" if 1.8 < t < 4.8 else "smile"
    kid.eyes = "closed" if 1.8 < t < 4.8 else "open"
    ctx.save()
    ctx.rectangle(0, 0, W, FLOOR - 80)  # his legs stay under the blanket
    ctx.clip()
    kid.draw(ctx, 262, FLOOR - 22 + (1 - rise) * 50)
    ctx.restore()
    _blanket(ctx, 2)
    if 1.8 < t < 4.8:
        A.text(ctx, "Hoaam...", 330, 150, 30, "cream", outline="out", ow=7, alpha=clamp01((t - 1.8) * 2))


def sit_pray(ctx, t, d, p):
    """Pendaru sitting on his bed, hands raised in prayer."""
    lvl = _room(ctx, t, p)
    A.clock(ctx, 560, FLOOR - 60, 0.0, t)
    _bed(ctx)
    kid = A.Person(p.get("outfit", "biasa"), 0.9)
    kid.seated = True
    kid.hands = "pray"
    kid.eyes = "closed"
    kid.mood = "calm"
    kid.draw(ctx, 300, FLOOR - 30)
    _dim(ctx, lvl)
    for i in range(5):
        ph = (t * 0.3 + i / 5) % 1
        A.twinkle(ctx, 300 + math.sin(i * 2.1 + t) * 70, FLOOR - 170 - ph * 90, 6, math.sin(ph * math.pi), "gold")


def stand(ctx, t, d, p):
    """Up and about: Pendaru stands by his bed and thinks about the day."""
    _room(ctx, t, p)
    _bed(ctx)
    kid = A.Person("biasa", 0.95)
    kid.arms = {"L": (20, 10), "R": (30, 150)} if t > 2 else {"L": (10, 10), "R": (10, 10)}
    kid.look = 0.3 * math.sin(t * 0.8)
    kid.draw(ctx, 560, FLOOR + 2)
    a = clamp01((t - 2.5) * 2)
    if a > 0:
        for i, (bx, by, r) in enumerate(((600, 190, 8), (620, 160, 12))):
            A.ellipse(ctx, bx, by, r, r)
            A.fill(ctx, "white", a)
            A.ellipse(ctx, bx, by, r, r)
            A.stroke(ctx, "out", 2.5, a)
        A.rrect(ctx, 560, 40, 220, 110, 40)
        A.fill(ctx, "white", a)
        A.rrect(ctx, 560, 40, 220, 110, 40)
        A.stroke(ctx, "out", 3, a)
        if a >= 1:
            for i, k in enumerate(("kasur", "baju", "shalat")):
                if t > 3 + i * 0.8:
                    A.icon(ctx, k, 610 + i * 60, 95, 0.62)


def wave(ctx, t, d, p):
    """Pendaru waves to the viewer; stars pop around him."""
    scene = p.get("place", "bedroom")
    if scene == "bedroom":
        _room(ctx, t, p)
        _bed(ctx)
    else:
        A.pattern_bg(ctx, t)
    kid = A.Person(p.get("outfit", "biasa"), 1.0)
    kid.arms = {"L": (150 + 18 * math.sin(t * 7), 20), "R": (12, 10)}
    kid.eyes = "happy" if int(t * 2) % 4 == 0 else "open"
    kid.draw(ctx, float(p.get("x", 480)), FLOOR + 4)
    for i in range(6):
        ph = (t * 0.5 + i / 6) % 1
        ang = i * 1.05
        A.twinkle(ctx, float(p.get("x", 480)) + math.cos(ang) * (90 + ph * 60),
                  FLOOR - 100 + math.sin(ang) * (70 + ph * 40), 9 * (1 - ph) + 2, 1 - ph, "gold")


# ---------------------------------------------------------------- cards

def card(ctx, t, d, p):
    """A soft patterned card; optional figure and icons."""
    if p.get("bg") == "night":
        A.sky(ctx, "night")
        A.stars(ctx, t, 60, ymax=H)
        A.moon(ctx, 680, 90)
    elif p.get("bg") == "mosque":
        mosque_set(ctx, t)
    else:
        A.pattern_bg(ctx, t)
    A.frame_border(ctx)
    who = p.get("figure")
    if who:
        kid = A.Person(who, float(p.get("s", 1.0)))
        if p.get("pose") == "pray":
            kid.seated, kid.hands, kid.eyes, kid.mood = True, "pray", "closed", "calm"
            kid.draw(ctx, float(p.get("x", 400)), FLOOR + 20)
        else:
            kid.arms = {"L": (150 + 18 * math.sin(t * 6), 20), "R": (12, 10)}
            kid.draw(ctx, float(p.get("x", 400)), FLOOR + 4)
    if p.get("friends"):
        tov = A.Person("tovira", 0.9, hair="hijab")
        tov.arms = {"L": (12, 10), "R": (150 + 18 * math.sin(t * 6 + 1), 20)}
        tov.draw(ctx, float(p.get("x", 400)) - 150, FLOOR + 4)


def deeds(ctx, t, d, p):
    """The deeds of the day appear one by one; with check=1 each gets a tick."""
    A.pattern_bg(ctx, t)
    A.frame_border(ctx)
    items = [("kasur", "Merapikan kasur"), ("baju", "Berpakaian"), ("wudhu", "Berwudhu"),
             ("shalat", "Shalat"), ("buah", "Memetik buah"), ("sampah", "Membuang sampah"),
             ("hitung", "Berhitung"), ("jalan", "Membersihkan jalan")]
    step = float(p.get("step", 1.6))
    start = float(p.get("start", 1.0))
    check = p.get("check") == "1"
    for i, (k, label) in enumerate(items):
        row, colm = divmod(i, 4)
        x = 130 + colm * 180
        y = 140 + row * 138
        ti = t - start - i * step
        if ti < 0:
            continue
        pop = ease(ti / 0.4)
        if pop < 0.02:
            continue
        bounce = 1 + 0.15 * math.sin(clamp01(ti / 0.5) * math.pi)
        A.icon(ctx, k, x, y, 1.2 * pop * bounce)
        A.text(ctx, label, x, y + 64, 19, "out", alpha=pop)
        if check and ti > 0.65:
            A.check_badge(ctx, x + 34, y - 32, 1.0, ease((ti - 0.6) / 0.3) * 1.2)


def verse(ctx, t, d, p):
    """A supplication written out large, word by word lighting up as it would be read."""
    bg = p.get("bg", "mosque")
    if bg == "mosque":
        mosque_set(ctx, t)
        ctx.rectangle(0, 0, W, H)
        A.fill(ctx, "cream", 0.35)
    else:
        A.pattern_bg(ctx, t)
    words = p["text"].split()
    A.set_font(ctx, 40)
    size = int(p.get("size", 40))
    lines = A.wrap(ctx, p["text"], size, 640)
    lh = size * 1.45
    bw, bh = 700, lh * len(lines) + 60
    x0, y0 = (W - bw) / 2, float(p.get("y", 205)) - bh / 2
    if bg == "mosque":
        y0 = max(y0, 118)  # the label stays below the mosque's dome and its sign
    A.rrect(ctx, x0 + 4, y0 + 6, bw, bh, 26)
    A.fill(ctx, "out", 0.22)
    A.rrect(ctx, x0, y0, bw, bh, 26)
    A.fill(ctx, "cream", 0.96)
    A.rrect(ctx, x0, y0, bw, bh, 26)
    A.stroke(ctx, "wood", 5)
    A.rrect(ctx, x0 + 9, y0 + 9, bw - 18, bh - 18, 19)
    A.stroke(ctx, "gold", 2.5)
    # words light up in reading order over the 'read' span
    read0, read1 = float(p.get("read0", 1.0)), float(p.get("read1", d - 2.0))
    n = len(words)
    lit = n if t >= read1 else int(n * clamp01((t - read0) / max(read1 - read0, 0.1)))
    wi = 0
    for li, ln in enumerate(lines):
        ws = ln.split()
        A.set_font(ctx, size)
        total = ctx.text_extents(ln).x_advance
        space = ctx.text_extents("a a").x_advance - ctx.text_extents("aa").x_advance
        x = W / 2 - total / 2
        y = y0 + 30 + lh * (li + 0.5)
        for w in ws:
            A.set_font(ctx, size)
            ww = ctx.text_extents(w).x_advance
            c = "dkgreen" if wi < lit else "wood"
            A.text(ctx, w, x, y, size, c, align="left")
            x += ww + space
            wi += 1
    if p.get("label"):
        A.rrect(ctx, W / 2 - 130, y0 - 22, 260, 40, 20)
        A.fill(ctx, "teal")
        A.rrect(ctx, W / 2 - 130, y0 - 22, 260, 40, 20)
        A.stroke(ctx, "out", 3)
        A.text(ctx, p["label"], W / 2, y0 - 2, 22, "cream")


def saying(ctx, t, d, p):
    """A hadith on a scroll-like card, with its source beneath."""
    A.pattern_bg(ctx, t, "#e9f6ef", "#cfe9da", "teal")
    A.frame_border(ctx)
    a = ease(t / 0.8)
    bw, bh = 660, 250
    x0, y0 = (W - bw) / 2, 70
    A.rrect(ctx, x0 + 4, y0 + 6, bw, bh, 30)
    A.fill(ctx, "out", 0.2 * a)
    A.rrect(ctx, x0, y0, bw, bh, 30)
    A.fill(ctx, "cream", a)
    A.rrect(ctx, x0, y0, bw, bh, 30)
    A.stroke(ctx, "teal", 5, a)
    for sx in (x0 + 34, x0 + bw - 34):
        A.star_path(ctx, sx, y0 + 34, 14, 7, 8, rot=0)
        A.fill(ctx, "gold", a)
    if p.get("label"):
        A.text(ctx, p["label"], W / 2, y0 + 36, 24, "teal", alpha=a)
    size = int(p.get("size", 36))
    lines = A.wrap(ctx, p["text"], size, 560)
    lh = size * 1.3
    yc = y0 + 130 - lh * (len(lines) - 1) / 2
    for i, ln in enumerate(lines):
        A.text(ctx, ln, W / 2, yc + lh * i, size, "out", alpha=a)
    src = p.get("source")
    if src:
        b = ease((t - 1.5) / 0.6)
        A.rrect(ctx, W / 2 - 150, y0 + bh - 36, 300, 44, 22)
        A.fill(ctx, "teal", b)
        A.rrect(ctx, W / 2 - 150, y0 + bh - 36, 300, 44, 22)
        A.stroke(ctx, "out", 3, b)
        A.text(ctx, src, W / 2, y0 + bh - 14, 22, "cream", alpha=b)


# ---------------------------------------------------------------- the mosque and prayer

MASJID = "compiled/masjidXMLData.xml"


def mosque_set(ctx, t, shalat_x=232):
    """The game's mosque with its prayer place (the mihrab and mats) standing at shalat_x;
    falls back to a drawn prayer hall."""
    g = A.GAME
    if g.paint(ctx, "app/embed/background/bg_masjid.png"):
        # the mosque with its dome and minaret, seen over the wall
        A.keep(ctx, 338, 0, 130, 88, "the mosque's dome")
        # without its sign, which belongs to the game's mosque screen
        if g.paint_frame(ctx, MASJID, "tSholat_body", shalat_x, 382 - 274, leave_out=(84, 275, 172, 40)):
            return
    A.mosque_inside(ctx, t)


def _step_badge(ctx, step):
    """The movement's number, in a gold disc at the top left."""
    A.keep(ctx, 30, 30, 80, 80, "the step number")
    A.ellipse(ctx, 70, 70, 38, 38)
    A.fill(ctx, "gold")
    A.ellipse(ctx, 70, 70, 38, 38)
    A.stroke(ctx, "out", 4)
    A.text(ctx, step, 70, 72, 38, "out")

def pray(ctx, t, d, p):
    """One movement of the prayer, side view, blending in from the movement before."""
    mosque_set(ctx, t, 450)
    A.prayer_mat(ctx, 310, FLOOR - 8, 280, 34)
    kid = A.Person("koko", 1.22)
    kid.view = "side"
    pose = p["pose"]
    prev = p.get("from", pose)
    k = ease(t / float(p.get("blend", 1.2)))
    kid.side = A.blend_pose(A.POSES[prev], A.POSES[pose], k)
    kid.finger = pose == "tasyahud" and k > 0.6
    kid.eyes = "closed" if pose in ("sujud",) and k > 0.5 else "open"
    kid.mood = "calm"
    kid.draw(ctx, 290, FLOOR - 6)
    if p.get("step"):
        _step_badge(ctx, p["step"])


def salam(ctx, t, d, p):
    """Seated, facing us, turning the head to the right and then to the left."""
    mosque_set(ctx, t)
    A.prayer_mat(ctx, 400, FLOOR - 8, 300, 34)
    kid = A.Person("koko", 1.05)
    kid.seated = True
    kid.arms = {"L": (20, 40), "R": (20, 40)}
    kid.mood = "calm"
    right = ease((t - 1.0) / 0.8) * (1 - ease((t - 3.4) / 0.6))
    left = ease((t - 4.0) / 0.8) * (1 - ease((t - 6.4) / 0.6))
    kid.look = 1.0 * right - 1.0 * left
    kid.draw(ctx, 400, FLOOR + 28)
    if p.get("step"):
        _step_badge(ctx, p["step"])
    for sgn, amt in ((1, right), (-1, left)):
        if amt > 0.5:
            A.text(ctx, "Assalāmu ʿalaikum", 400 + sgn * 230, 170, 26, "cream", outline="out", ow=7,
                   alpha=(amt - 0.5) * 2)


def doa(ctx, t, d, p):
    """Seated after the prayer with hands raised; soft light rises."""
    place = p.get("place", "mosque")
    if place == "mosque":
        mosque_set(ctx, t)
        A.prayer_mat(ctx, 400, FLOOR - 8, 300, 34)
    elif place == "bedroom":
        _room(ctx, t, p)
    kid = A.Person(p.get("outfit", "koko"), 1.05)
    kid.seated = True
    kid.hands = "pray"
    kid.eyes = "closed"
    kid.mood = "calm" if p.get("mood") != "smile" else "smile"
    if p.get("wipe") and t > 2.0:
        # 'Amin': the hands pass over the face
        k = clamp01((t - 2.0) / 1.2)
        kid.hands = "open"
        up = lerp(20, 40, math.sin(k * math.pi))
        kid.arms = {"L": (up, lerp(120, 150, math.sin(k * math.pi))), "R": (up, lerp(120, 150, math.sin(k * math.pi)))}
        if k >= 1:
            kid.arms = {"L": (20, 40), "R": (20, 40)}
            kid.eyes, kid.mood = "happy", "smile"
    kid.draw(ctx, 400, FLOOR + 28)
    A.glow(ctx, 400, FLOOR - 130, 150, "gold", 0.18 + 0.06 * math.sin(t * 1.5))
    for i in range(7):
        ph = (t * 0.25 + i / 7) % 1
        A.twinkle(ctx, 400 + math.sin(i * 1.7 + t * 0.5) * 120, FLOOR - 150 - ph * 150, 7, math.sin(ph * math.pi) * 0.9,
                  "gold")
    if float(p.get("dim", 0)) > 0:
        ctx.rectangle(0, 0, W, H)
        A.fill(ctx, "night", float(p["dim"]))


def family(ctx, t, d, p):
    """Father and Mother with Pendaru between them; hearts float up. kind=memory adds a small
    picture of Mother holding baby Pendaru."""
    where = p.get("place", "pattern")
    if where == "home":
        if not game_room(ctx, t, p.get("window", "sunset")):
            A.bedroom(ctx, t, 1.0, p.get("window", "sunset"))
        ctx.rectangle(0, 0, W, H)
        A.fill(ctx, "orange", 0.08)
    else:
        A.pattern_bg(ctx, t, "#fde9e4", "#f8cfc6", "pink")
        A.frame_border(ctx)
    ayah = A.Person("ayah", 0.92, adult=True)
    ibu = A.Person("ibu", 0.92, hair="hijab", adult=True)
    kid = A.Person(p.get("outfit", "biasa"), 0.9)
    cx = float(p.get("x", 400))
    arrive = ease(t / 1.6) if p.get("arrive") else 1.0
    ayah.arms = {"L": (40, 30), "R": (10, 10)}
    ibu.arms = {"R": (40, 30), "L": (10, 10)}
    kid.arms = {"L": (60 + 20 * arrive, 10), "R": (60 + 20 * arrive, 10)}
    if t > 1.8:
        ayah.eyes = ibu.eyes = "happy"
        kid.eyes = "happy"
    fy = FLOOR + 6 - float(p.get("lift", 0))
    ayah.draw(ctx, cx - 115, fy)
    ibu.draw(ctx, cx + 115, fy)
    kid.legs = math.sin(t * 10) * (1 - arrive)
    kid.draw(ctx, lerp(cx - 330, cx, arrive), fy)
    for i in range(6):
        ph = (t * 0.35 + i / 6) % 1
        hx = cx + math.sin(i * 2.3 + t) * 170
        hy = FLOOR - 230 - ph * 120
        A.heart_path(ctx, hx, hy, 12 + 4 * math.sin(i))
        A.fill(ctx, "coral", math.sin(ph * math.pi) * 0.9)
    if p.get("kind") == "memory":
        a = ease((t - 1.0) / 0.8)
        mx, my = 640, 120
        A.ellipse(ctx, mx, my, 92, 78)
        A.fill(ctx, "cream", a)
        A.ellipse(ctx, mx, my, 92, 78)
        A.stroke(ctx, "gold", 5, a)
        ctx.save()
        A.ellipse(ctx, mx, my, 86, 72)
        ctx.clip()
        ctx.push_group()
        A.ellipse(ctx, mx, my, 90, 76)
        A.fill(ctx, "sky")
        mum = A.Person("ibu", 0.8, hair="hijab", adult=True)
        mum.arms = {"L": (30, 100), "R": (30, 100)}
        mum.eyes = "happy"
        mum.draw(ctx, mx, my + 118)
        # baby Pendaru wrapped in a blanket, in her arms
        bx, by = mx + 4, my + 18
        A.ellipse(ctx, bx + 8, by + 4, 34, 18)
        A.fill(ctx, "cream")
        A.ellipse(ctx, bx + 8, by + 4, 34, 18)
        A.stroke(ctx, "out", 2.5)
        A.ellipse(ctx, bx - 18, by - 4, 15, 14)
        A.fill(ctx, "skin")
        A.ellipse(ctx, bx - 18, by - 4, 15, 14)
        A.stroke(ctx, "out", 2.4)
        for ex in (-24, -13):
            ctx.move_to(bx + ex - 3, by - 5)
            ctx.curve_to(bx + ex - 1, by - 2, bx + ex + 1, by - 2, bx + ex + 3, by - 5)
            A.stroke(ctx, "hair", 1.8)
        A.ellipse(ctx, bx - 28, by + 2, 3, 2)
        A.fill(ctx, "pink")
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(a)
        ctx.restore()
        A.text(ctx, "waktu aku kecil", mx, my + 96, 20, "out", alpha=a)


def world(ctx, t, d, p):
    """This world and the next: the sunny village below, a glowing garden in the clouds above."""
    A.sky(ctx, "day")
    glowk = 0.5 + 0.15 * math.sin(t * 1.2)
    A.glow(ctx, 400, 40, 330, "gold", glowk)
    for i, (cx, cy, s) in enumerate(((140, 110, 1.4), (400, 80, 1.8), (660, 110, 1.4), (270, 140, 1.0),
                                     (540, 140, 1.0))):
        A.cloud(ctx, cx + math.sin(t * 0.4 + i) * 8, cy, s, 0.95)
    for i in range(5):
        fx = 220 + i * 90
        A.tree(ctx, fx, 120 + (i % 2) * 6, 0.35, fruit=True)
    for i in range(8):
        ph = (t * 0.3 + i / 8) % 1
        A.twinkle(ctx, 120 + i * 80, 60 + 40 * math.sin(i + t * 0.6), 6, math.sin(ph * math.pi), "white")
    A.hills(ctx, "day", 330)
    A.mosque(ctx, 610, 360, 0.8)
    A.house(ctx, 180, 370, 0.75)
    A.tree(ctx, 330, 370, 0.7, fruit=True)
    ctx.rectangle(0, 370, W, H - 370)
    A.fill(ctx, "leaf")
    kid = A.Person(p.get("outfit", "koko"), 0.75)
    kid.arms = {"L": (150, 20), "R": (150, 20)}
    kid.eyes = "happy"
    kid.draw(ctx, 440, FLOOR + 4)


# ---------------------------------------------------------------- the road and the tap

def road(ctx, t, d, p):
    """Pendaru walks up, sees a thorny branch on the road, carries it to the bin at the side."""
    A.sky(ctx, "day")
    A.cloud(ctx, 150 + t * 5, 80, 1.0)
    A.cloud(ctx, 560 + t * 4, 60, 0.8)
    A.hills(ctx, "day", 260)
    A.house(ctx, 120, 300, 0.8)
    A.tree(ctx, 300, 300, 0.8)
    A.house(ctx, 520, 290, 0.7, "sand", "orange")
    A.tree(ctx, 700, 300, 0.9, fruit=True)
    ctx.rectangle(0, 300, W, H - 300)
    A.fill(ctx, "leaf")
    # the road
    ctx.move_to(0, 330)
    ctx.line_to(W, 330)
    ctx.line_to(W, 410)
    ctx.line_to(0, 410)
    ctx.close_path()
    A.fill(ctx, "grey")
    for i in range(0, W, 80):
        A.rrect(ctx, i + 10, 366, 40, 7, 3)
        A.fill(ctx, "white", 0.9)
    ctx.move_to(0, 330)
    ctx.line_to(W, 330)
    ctx.move_to(0, 410)
    ctx.line_to(W, 410)
    A.stroke(ctx, "out", 3)
    # the bin at the roadside
    bx, by = 690, 330

    def binp():
        A.poly(ctx, [(bx - 26, by - 60), (bx + 26, by - 60), (bx + 21, by), (bx - 21, by)])
    A.shape(ctx, binp, "green")
    A.shape(ctx, lambda: A.rrect(ctx, bx - 31, by - 70, 62, 12, 5), "dkgreen", shade=False)
    # timeline
    walk_in = (0.0, 4.0)
    bend = (4.0, 5.6)
    carry = (5.6, 9.0)
    x_branch = 420
    if t < walk_in[1]:
        x = lerp(-60, x_branch - 70, t / walk_in[1])
        phase = "walk"
    elif t < bend[1]:
        x = x_branch - 70
        phase = "bend"
    elif t < carry[1]:
        x = lerp(x_branch - 70, bx - 80, ease((t - carry[0]) / (carry[1] - carry[0])))
        phase = "carry"
    else:
        x = bx - 80
        phase = "done"
    held = phase in ("carry",) or (phase == "bend" and t > 5.0)
    dropped = phase == "done"
    # the branch
    if not held and not dropped:
        _branch(ctx, x_branch, 378, 0)
    kid = A.Person("biasa", 0.9)
    kid.view = "side"
    sw = math.sin(t * 8)
    base = dict(A.POSES["itidal"])
    if phase in ("walk", "carry"):
        base["thigh_near"], base["thigh_far"] = 22 * sw, -22 * sw
        base["knee_near"], base["knee_far"] = 10 + 10 * max(0, -sw), 10 + 10 * max(0, sw)
        base["arm_near"], base["arm_far"] = (-20 * sw, 15), (20 * sw, 15)
        if phase == "carry":
            base["arm_near"] = (55, 30)
    if phase == "bend":
        k = math.sin(clamp01((t - bend[0]) / (bend[1] - bend[0])) * math.pi)
        bent = dict(A.POSES["rukuk"])
        bent["arm_near"], bent["arm_far"] = (20, 0), (15, 0)
        bent["thigh_near"], bent["knee_near"] = 20, 40
        bent["thigh_far"], bent["knee_far"] = 10, 30
        base = A.blend_pose(base, bent, k)
    kid.side = base
    kid.mood = "smile"
    kid.eyes = "happy" if phase == "done" else "open"
    kid.draw(ctx, x, 392)
    if held:
        pts = kid.side_points()
        off = kid.floor_offset()
        wr = pts["wr_near"]
        hx, hy = x + wr[0] * kid.s, 392 + (wr[1] - off) * kid.s
        _branch(ctx, hx + 20, hy + 4, -0.3)
    if dropped:
        for i in range(4):
            ph = (t * 0.8 + i / 4) % 1
            A.twinkle(ctx, bx + math.cos(i * 1.6) * 50, by - 80 - ph * 60, 8, 1 - ph, "gold")


def _branch(ctx, x, y, rot):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(rot)
    ctx.move_to(-40, 6)
    ctx.curve_to(-10, -4, 10, 4, 40, -6)
    A.stroke(ctx, "out", 9)
    ctx.move_to(-40, 6)
    ctx.curve_to(-10, -4, 10, 4, 40, -6)
    A.stroke(ctx, "dkwood", 5)
    for i in range(6):
        tx = -30 + i * 12
        sgn = 1 if i % 2 else -1
        ctx.move_to(tx, 0)
        ctx.line_to(tx + 4, sgn * 11)
        A.stroke(ctx, "out", 3)
    ctx.move_to(10, 0)
    ctx.curve_to(18, -14, 26, -18, 32, -22)
    A.stroke(ctx, "dkwood", 4)
    A.ellipse(ctx, 30, -22, 6, 4)
    A.fill(ctx, "green")
    ctx.restore()


def tap(ctx, t, d, p):
    """Washing at the mosque's ablution place (the game's own taps when they exist)."""
    g = A.GAME
    if g.paint(ctx, "app/embed/Splash_Wudhu/BG_wudhu.png") and \
            g.paint_frame(ctx, MASJID, "tWudhu_body", 240, 140, leave_out=(56, 140, 144, 40)):
        wx, w0, w1, kx = 378, 216, 259, 309
    else:
        A.vgrad(ctx, 0, 0, W, 330, [(0, "#e3f4fb"), (1, "#c9e8f4")])
        A.vgrad(ctx, 0, 330, W, H - 330, [(0, "#9fb8c6"), (1, "#7d97a6")])
        A.shape(ctx, lambda: A.rrect(ctx, 300, 250, 180, 40, 10), "steel")
        A.shape(ctx, lambda: A.rrect(ctx, 330, 160, 60, 16, 6), "dksteel", shade=False)
        wx, w0, w1, kx = 378, 180, 259, 309
    for i in range(10):
        ph = (t * 2.2 + i / 10) % 1
        A.ellipse(ctx, wx + math.sin(i * 7) * 3, w0 + ph * (w1 - w0), 3.5, 5)
        A.fill(ctx, "blue", 0.8)
    kid = A.Person("biasa", 1.0)
    k = 0.5 + 0.5 * math.sin(t * 5)
    face = t > d * 0.55  # first the hands under the water, then a splash on the face
    kid.arms = {"L": (96 + 6 * k, 12) if not face else (30, 125 + 8 * k), "R": (20, 10) if not face else (30, 125 + 8 * k)}
    kid.eyes = "closed" if face else "open"
    kid.mood = "smile"
    kid.draw(ctx, kx, FLOOR + 2)
    for i in range(6):
        ph = (t * 0.7 + i / 6) % 1
        sx, sy = kx + math.cos(i * 1.9) * 110, 220 + math.sin(i * 1.3) * 80 - ph * 40
        A.twinkle(ctx, sx, sy, 9, 1 - ph, "white")
        A.twinkle(ctx, sx, sy, 5, 1 - ph, "sky")


def bedtime(ctx, t, d, p):
    """Night in the bedroom: the lamp is low, Pendaru in his pyjamas."""
    if not game_room(ctx, t, "night"):
        A.bedroom(ctx, t, 1.0, "night")
    _bed(ctx)
    if p.get("asleep"):
        kid = A.Person("piyama", 0.9)
        kid.eyes, kid.mood = "closed", "calm"
        _head_on_pillow(ctx, kid)
        _blanket(ctx, 6 + 4 * math.sin(t * 2.0))
    else:
        kid = A.Person("piyama", 0.9)
        kid.seated, kid.hands, kid.eyes, kid.mood = True, "pray", "closed", "calm"
        kid.draw(ctx, 300, FLOOR - 30)
    ctx.rectangle(0, 0, W, H)
    A.fill(ctx, "night", 0.45)
    # the lamp's warm pool of light
    A.glow(ctx, 585, 250, 170, "gold", 0.25)
    A.shape(ctx, lambda: A.rrect(ctx, 560, FLOOR - 60, 60, 68, 8), "wood")
    A.shape(ctx, lambda: A.rrect(ctx, 582, FLOOR - 100, 16, 40, 4), "dkwood", shade=False)
    A.shape(ctx, lambda: A.poly(ctx, [(560, FLOOR - 100), (620, FLOOR - 100), (606, FLOOR - 140), (574, FLOOR - 140)]),
            "gold")
    if p.get("asleep"):
        _zzz(ctx, 250, FLOOR - 130, t)


SCENES = {
    "dawn": dawn, "village": village, "sleep": sleep, "alarm": alarm, "wake": wake, "sit_pray": sit_pray,
    "stand": stand, "wave": wave, "card": card, "deeds": deeds, "verse": verse, "saying": saying,
    "pray": pray, "salam": salam, "doa": doa, "family": family, "world": world, "road": road, "tap": tap,
    "bedtime": bedtime,
}
