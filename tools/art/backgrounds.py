"""The screens' backgrounds (800 x 480 unless noted) and the river's two textures."""
import math
import random

import cairo

import river
from style import (P, col, dark, light, mix, rrect, ellipse, poly, smooth, star_path, rounded_star, heart_path,
                   paint, fill, stroke, body, text, paragraph, glint, soft_glow, clip_do, vgrad)
from scenery import (sky, sun, cloud, hill, tree, bush, flower, grass_tufts, house, mosque, window, wallpaper,
                     floor, skirting)
import props

W, H = 800, 480

# Where the map's figures are meant to stand (top-left, natural size): the map picture leaves these
# places clear and lays its paths to them. docs/assets.md repeats the table for the screen code.
MAP_PLACES = {
    "RumahTovira_Animasi": (30, 75, 178, 163),
    "Kebun_Animasi": (440, 30, 198, 148),
    "Rumah_Animasi": (455, 215, 178, 163),
    "Masjid_Animasi": (615, 60, 178, 188),
    "Batu_Animasi": (120, 280, 158, 128),
    "TombolEnding": (12, 400, 160, 64),  # at 0.8 of its 200 x 80
}


# ---------------------------------------------------------------- title menu

def bg_menu(ctx, w=W, h=H):
    sky(ctx, w, h, "sky", "cream")
    sun(ctx, 110, 96, 42)
    for x, y, s in ((300, 60, 1.0), (560, 110, 0.8), (720, 50, 0.7), (200, 170, 0.6)):
        cloud(ctx, x, y, s, 0.95)
    hill(ctx, w, h, 330, 60, light(P["leaf"], 0.3), 0.5, 1.2)
    # village on the far hill
    house(ctx, 40, 250, 90, 80, "cream", "coral")
    house(ctx, 640, 255, 80, 72, "paper", "orange")
    mosque(ctx, 690, 200, 100, 120)
    hill(ctx, w, h, 380, 50, "leaf", 2.2, 1.0)
    # the river winds down to the front
    smooth(ctx, [(500, 330), (470, 380), (520, 430), (460, 490), (640, 490), (620, 430), (560, 385), (540, 330)],
           tension=0.5)
    paint(ctx, "blue", lw=3)
    for y in (370, 410, 450):
        ctx.move_to(500 + (y - 370) * 0.2, y)
        ctx.line_to(530 + (y - 370) * 0.3, y)
        stroke(ctx, "white", 3, 0.8)
    hill(ctx, w, h, 440, 30, "green", 4.0, 0.8)
    for x, k, f in ((60, "round", "red"), (170, "palm", None), (660, "round", "orange"), (760, "palm", None)):
        tree(ctx, x, 455 if k == "round" else 440, 0.9, k, fruit=f)
    bush(ctx, 250, 470, 0.9, "green", "red")
    bush(ctx, 580, 472, 0.8, "dkgreen", "gold")
    for i, x in enumerate(range(20, w, 37)):
        flower(ctx, x, 478 - (i % 3) * 4, 0.9, ["pink", "gold", "white", "coral"][i % 4])


# ---------------------------------------------------------------- village map with the river channel

def _path_stroke(ctx, pts, width):
    smooth(ctx, pts, close=False, tension=0.5)
    stroke(ctx, "out", width + 5, 0.5)
    smooth(ctx, pts, close=False, tension=0.5)
    stroke(ctx, "sand", width)
    smooth(ctx, pts, close=False, tension=0.5)
    ctx.set_dash([2, 14])
    stroke(ctx, light(P["sand"], 0.5), width * 0.25)
    ctx.set_dash([])


def _clearing(ctx, x, y, w, h):
    ellipse(ctx, x + w / 2, y + h * 0.8, w * 0.62, h * 0.32)
    fill(ctx, light(P["leaf"], 0.25))
    ellipse(ctx, x + w / 2, y + h * 0.8, w * 0.62, h * 0.32)
    stroke(ctx, dark(P["leaf"], 0.15), 2, 0.6)


def mainmap(ctx, w=W, h=H):
    ctx.set_source_rgb(*P["leaf"])
    ctx.paint()
    rnd = random.Random(11)
    for _ in range(40):  # soft patches of lighter and darker grass
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(20, 60)
        ellipse(ctx, x, y, r * 1.6, r)
        fill(ctx, light(P["leaf"], 0.18) if rnd.random() < 0.5 else dark(P["leaf"], 0.08), 0.6)
    grass_tufts(ctx, w, 0, h, 120, 3, dark(P["leaf"], 0.2))
    for name, (x, y, ww, hh) in MAP_PLACES.items():
        if name != "TombolEnding":
            _clearing(ctx, x, y, ww, hh)
    # paths to every place; one crosses the river on a bridge (drawn after the channel is cut)
    _path_stroke(ctx, [(544, 372), (520, 392), (470, 340), (450, 270), (398, 250), (320, 252), (220, 240), (120, 232)], 20)
    _path_stroke(ctx, [(320, 252), (240, 300), (200, 395)], 16)
    _path_stroke(ctx, [(590, 360), (640, 330), (690, 300), (705, 245)], 18)
    _path_stroke(ctx, [(540, 236), (538, 200), (540, 168)], 16)
    _path_stroke(ctx, [(200, 395), (120, 430), (92, 462)], 14)
    # trees and bushes around the edges, away from the places and the river
    for x, y, s, k in ((255, 150, 0.5, "round"), (230, 70, 0.42, "round"), (40, 330, 0.55, "palm"), (300, 430, 0.5, "round"),
                       (350, 475, 0.45, "round"), (660, 40, 0.38, "round"), (770, 330, 0.5, "palm"), (720, 380, 0.45, "round"),
                       (40, 470, 0.4, "round")):
        tree(ctx, x, y, s, k)
    for x, y in ((260, 470), (60, 262), (420, 18), (760, 400), (300, 360), (660, 400)):
        bush(ctx, x, y, 0.5, "green")
    for i in range(30):
        flower(ctx, rnd.uniform(0, w), rnd.uniform(20, h), 0.7, ["pink", "gold", "white"][i % 3])
    # the river's channel: banks of earth and stones, then a clear gap the river shows through
    c = river.centre()

    def course():
        ctx.move_to(*c[0])
        for p in c[1:]:
            ctx.line_to(*p)
    course()
    stroke(ctx, "out", 150, 0.6)
    course()
    stroke(ctx, (0.74, 0.6, 0.42), 144)
    course()
    ctx.set_dash([10, 12])
    stroke(ctx, (0.62, 0.5, 0.36), 136)
    ctx.set_dash([])
    for i, (x, y) in enumerate(c[::5]):
        for s in (-1, 1):
            ellipse(ctx, x + s * 62 + rnd.uniform(-5, 5), y + rnd.uniform(-6, 6), 6, 4.5)
            paint(ctx, "grey", lw=1.5)
    course()
    stroke(ctx, (0.44, 0.62, 0.78), 124)
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    course()
    ctx.set_line_width(114)
    ctx.stroke()
    ctx.restore()
    # a wooden bridge over the river where the path crosses it
    ctx.save()
    ctx.translate(398, 250)
    ctx.rotate(math.radians(-3))
    rrect(ctx, -78, -18, 156, 36, 6)
    paint(ctx, "wood", lw=3)
    for x in range(-70, 78, 16):
        ctx.move_to(x, -18)
        ctx.line_to(x, 18)
        stroke(ctx, "dkwood", 2)
    for sy in (-1, 1):
        rrect(ctx, -80, sy * 20 - 4, 160, 8, 4)
        paint(ctx, "dkwood", lw=2.5)
        for x in (-72, -24, 24, 72):
            ellipse(ctx, x, sy * 20, 5, 5)
            paint(ctx, "dkwood", lw=2)
    ctx.restore()
    # little boats? no: a sign at the bridge telling the river's name
    rrect(ctx, 300, 285, 58, 22, 5)
    paint(ctx, "cream", lw=2.5)
    text(ctx, "Sungai", 329, 296, 12, "out")
    ctx.move_to(329, 307)
    ctx.line_to(329, 318)
    stroke(ctx, "dkwood", 4)


# ---------------------------------------------------------------- Pendaru's bedroom

def bg_kamar(ctx, w=W, h=H):
    wallpaper(ctx, 0, 0, w, 340, light(P["sky"], 0.45), light(P["sky"], 0.62), "stripes", 40)
    # a frieze of little stars along the top of the wall
    ctx.rectangle(0, 0, w, 26)
    fill(ctx, light(P["navy"], 0.35))
    for x in range(14, w, 28):
        star_path(ctx, x, 13, 6, 2.6, 5)
        fill(ctx, "gold")
    floor(ctx, 330, w, h, "wood")
    skirting(ctx, 332, w)
    # window with curtains between the wardrobe and the door
    window(ctx, 300, 70, 170, 130, "coral")
    # a shelf with books and a clock
    rrect(ctx, 520, 90, 90, 10, 3)
    paint(ctx, "dkwood", lw=2.5)
    for i, (c, hh) in enumerate((("red", 34), ("blue", 40), ("gold", 30), ("green", 38))):
        rrect(ctx, 528 + i * 13, 90 - hh, 11, hh, 2)
        paint(ctx, c, lw=2)
    ellipse(ctx, 592, 72, 14, 14)
    paint(ctx, "cream", lw=2.5)
    ctx.move_to(592, 64)
    ctx.line_to(592, 72)
    ctx.line_to(598, 74)
    stroke(ctx, "out", 2)
    # a drawing pinned on the wall: Pendaru's family under the sun
    rrect(ctx, 505, 140, 84, 64, 3)
    paint(ctx, "white", lw=2.5)
    sun(ctx, 522, 156, 8, face=False)
    for i, (x, c) in enumerate(((535, "orange"), (552, "pink"), (569, "blue"))):
        ellipse(ctx, x, 168, 5, 5)
        paint(ctx, "skin", lw=1.5)
        poly(ctx, [(x - 6, 196), (x, 174), (x + 6, 196)])
        paint(ctx, c, lw=1.5)
    ctx.move_to(505, 197)
    ctx.line_to(589, 197)
    stroke(ctx, "green", 3)
    # rug and a toy ball on the floor
    ellipse(ctx, 430, 420, 200, 38)
    paint(ctx, "honey", lw=3)
    ellipse(ctx, 430, 420, 160, 26)
    stroke(ctx, "coral", 4)
    ellipse(ctx, 700, 440, 20, 20)
    paint(ctx, "red", lw=3)
    ctx.move_to(682, 432)
    ctx.curve_to(695, 445, 708, 445, 718, 432)
    stroke(ctx, "white", 4)
    # a lamp hanging between the wardrobe and the window
    ctx.move_to(262, 26)
    ctx.line_to(262, 96)
    stroke(ctx, "out", 2)
    poly(ctx, [(244, 118), (280, 118), (272, 96), (252, 96)])
    paint(ctx, "gold", lw=2.5)


# ---------------------------------------------------------------- the mosque, inside its courtyard

def bg_masjid(ctx, w=W, h=H):
    sky(ctx, w, h, "sky", "cream")
    cloud(ctx, 650, 60, 0.8)
    cloud(ctx, 420, 40, 0.6)
    # back wall of the mosque with arches and geometric tiles
    ctx.rectangle(0, 90, w, 300)
    fill(ctx, "cream")
    wallpaper(ctx, 0, 90, w, 40, light(P["teal"], 0.3), light(P["teal"], 0.6), "geo", 40)
    ctx.rectangle(0, 128, w, 6)
    fill(ctx, "teal")
    for x in range(30, w, 150):
        ctx.move_to(x, 390)
        ctx.line_to(x, 200)
        ctx.curve_to(x, 160, x + 55, 150, x + 55, 145)
        ctx.curve_to(x + 55, 150, x + 110, 160, x + 110, 200)
        ctx.line_to(x + 110, 390)
        ctx.close_path()
        fill(ctx, light(P["sand"], 0.35))
        ctx.move_to(x, 390)
        ctx.line_to(x, 200)
        ctx.curve_to(x, 160, x + 55, 150, x + 55, 145)
        ctx.curve_to(x + 55, 150, x + 110, 160, x + 110, 200)
        ctx.line_to(x + 110, 390)
        stroke(ctx, "teal", 4)
        rrect(ctx, x + 120, 140, 24, 250, 4)
        paint(ctx, "sand", lw=2.5)
    # dome and minaret above the wall
    mosque(ctx, 330, -8, 140, 100)
    # roof line
    ctx.rectangle(0, 84, w, 12)
    paint(ctx, "green", lw=2.5)
    # floor tiles and a green strip
    floor(ctx, 380, w, h, "tile")
    ctx.rectangle(0, 376, w, 8)
    fill(ctx, "teal")
    # potted plants by the pillars
    for x in (20, 775):
        rrect(ctx, x - 18, 400, 36, 34, 6)
        paint(ctx, "coral", lw=2.5)
        bush(ctx, x, 402, 0.5, "green")
    # a sign: MASJID
    rrect(ctx, 330, 100, 140, 26, 6)
    paint(ctx, "teal", lw=2.5)
    text(ctx, "MASJID", 400, 113, 16, "white", "out", 3)


# ---------------------------------------------------------------- Tovira's house, inside

def bg_rumahTovira(ctx, w=W, h=H):
    wallpaper(ctx, 0, 0, w, 345, light(P["pink"], 0.45), light(P["pink"], 0.62), "dots", 36)
    ctx.rectangle(0, 0, w, 24)
    fill(ctx, light(P["berry"], 0.3))
    for x in range(18, w, 36):
        heart_path(ctx, x, 12, 5)
        fill(ctx, "cream")
    floor(ctx, 340, w, h, "wood")
    skirting(ctx, 342, w)
    # window with a view
    window(ctx, 330, 60, 150, 120, "purple")
    # a sofa in the middle and a table with a plant
    rrect(ctx, 300, 250, 210, 70, 16)
    paint(ctx, "teal", lw=3)
    rrect(ctx, 315, 230, 180, 50, 14)
    paint(ctx, light(P["teal"], 0.2), lw=3)
    for x in (296, 490):
        rrect(ctx, x, 240, 26, 80, 12)
        paint(ctx, dark(P["teal"], 0.15), lw=3)
    for x in (310, 490):
        rrect(ctx, x, 318, 12, 22, 3)
        paint(ctx, "dkwood", lw=2)
    rrect(ctx, 340, 246, 40, 30, 10)
    paint(ctx, "gold", lw=2.5)
    rrect(ctx, 420, 246, 40, 30, 10)
    paint(ctx, "coral", lw=2.5)
    # a framed picture: Tovira's cat
    rrect(ctx, 520, 70, 80, 70, 4)
    paint(ctx, "wood", lw=3)
    rrect(ctx, 528, 78, 64, 54, 2)
    fill(ctx, light(P["sky"], 0.4))
    ellipse(ctx, 560, 112, 18, 14)
    paint(ctx, "orange", lw=2)
    poly(ctx, [(546, 104), (548, 92), (556, 100)])
    poly(ctx, [(574, 104), (572, 92), (564, 100)])
    paint(ctx, "orange", lw=2)
    # rug
    ellipse(ctx, 420, 420, 220, 40)
    paint(ctx, "lilac", lw=3)
    ellipse(ctx, 420, 420, 180, 28)
    stroke(ctx, "purple", 4)
    # a sign with the name of the house on the wall
    rrect(ctx, 300, 196, 210, 30, 8)
    paint(ctx, "cream", lw=2.5)
    text(ctx, "Rumah Tovira", 405, 211, 18, "berry")


# ---------------------------------------------------------------- bed puzzle background

def bg_puzzle(ctx, w=W, h=H):
    """Drawn at y 20 by the screen; the frame's area (50, 85)-(518, 475) on screen is (50, 65)-(518, 455) here."""
    wallpaper(ctx, 0, 0, w, h, light(P["sky"], 0.45), light(P["sky"], 0.6), "stars", 48)
    floor(ctx, 380, w, h, "wood")
    # the board where the pieces go: a soft sheet with a wooden rim
    rrect(ctx, 36, 51, 496, 418, 18)
    paint(ctx, "dkwood", lw=3)
    rrect(ctx, 46, 61, 476, 398, 10)
    fill(ctx, light(P["sand"], 0.5))
    for i in range(1, 3):
        ctx.move_to(50 + 156 * i, 65)
        ctx.line_to(50 + 156 * i, 455)
    ctx.move_to(50, 260)
    ctx.line_to(518, 260)
    ctx.set_dash([8, 8])
    stroke(ctx, "sand", 3)
    ctx.set_dash([])
    # on the right, where the loose pieces fly: a window and a potted plant, nothing to press
    window(ctx, 590, 90, 150, 130, "teal")
    rrect(ctx, 566, 240, 198, 10, 4)
    paint(ctx, "wood", lw=2.5)
    poly(ctx, [(690, 450), (742, 450), (736, 404), (696, 404)])
    paint(ctx, "coral", lw=3)
    rrect(ctx, 690, 398, 52, 12, 4)
    paint(ctx, dark(P["coral"], 0.15), lw=2.5)
    for dx, r, c in ((-16, -35, "green"), (16, 35, "green"), (0, 0, "leaf")):
        ctx.save()
        ctx.translate(716 + dx * 0.4, 400)
        ctx.rotate(math.radians(r))
        ellipse(ctx, 0, -26, 12, 26)
        paint(ctx, c, lw=2.5)
        ctx.move_to(0, -4)
        ctx.line_to(0, -44)
        stroke(ctx, dark(col(c), 0.2), 1.5)
        ctx.restore()
    text(ctx, "MERAPIKAN KASUR", 284, 31, 20, "white", "out", 5)


# ---------------------------------------------------------------- dressing game background

def bg_g_pakaian(ctx, w=W, h=H):
    # inside the wardrobe: wooden back, a clothes rail and soft light
    ctx.set_source_rgb(*light(P["wood"], 0.35))
    ctx.paint()
    for x in range(0, w, 60):
        ctx.rectangle(x, 0, 3, h)
        fill(ctx, light(P["wood"], 0.15))
    soft_glow(ctx, 400, 260, 420, "cream", 0.6)
    rrect(ctx, -10, 60, w + 20, 12, 6)
    paint(ctx, "grey", lw=3)
    # hangers along the rail with folded things at the sides
    for x in (40, 760):
        ctx.move_to(x, 66)
        ctx.line_to(x, 80)
        ctx.move_to(x - 26, 100)
        ctx.line_to(x, 80)
        ctx.line_to(x + 26, 100)
        stroke(ctx, "dkwood", 3)
    for x, c in ((740, "orange"), (60, "teal")):
        rrect(ctx, x - 28, 100, 56, 60, 8)
        paint(ctx, c, lw=3)
    ctx.rectangle(0, 455, w, 25)
    paint(ctx, "dkwood", lw=3)
    # a banner with the task, and a shelf of folded clothes on the left
    from ui import ribbon
    ribbon(ctx, 390, 78, 330, 46, "Cari pasangan pakaian!", "teal", 22)
    for y, cs in ((170, ("orange", "blue")), (290, ("cream", "green"))):
        rrect(ctx, 6, y, 84, 8, 3)
        paint(ctx, "dkwood", lw=2.5)
        for i, c in enumerate(cs):
            rrect(ctx, 14 + i * 36, y - 30 + i * 6, 32, 30 - i * 6, 5)
            paint(ctx, c, lw=2.5)
    # a little mirror on the right side
    ellipse(ctx, 745, 300, 40, 64)
    paint(ctx, "sky", "dkwood", 6)
    ctx.move_to(730, 270)
    ctx.line_to(745, 250)
    ctx.move_to(728, 300)
    ctx.line_to(755, 268)
    stroke(ctx, "white", 4, 0.8)


# ---------------------------------------------------------------- ablution game background

def bg_wudhu(ctx, w=W, h=H):
    wallpaper(ctx, 0, 0, w, 340, light(P["teal"], 0.55), light(P["teal"], 0.7), "tiles", 40)
    ctx.rectangle(0, 0, w, 40)
    fill(ctx, "teal")
    ctx.rectangle(0, 36, w, 6)
    fill(ctx, "gold")
    # a row of taps along the wall and a water gutter
    for x in (40, 770):
        rrect(ctx, x - 14, 150, 28, 14, 5)
        paint(ctx, "grey", lw=2.5)
        rrect(ctx, x - 5, 140, 10, 14, 3)
        paint(ctx, "steel", lw=2)
    floor(ctx, 340, w, h, "tile")
    ctx.rectangle(0, 336, w, 16)
    paint(ctx, (0.5, 0.7, 0.85), lw=2.5)
    for x in range(20, w, 40):
        ctx.move_to(x, 340)
        ctx.line_to(x + 10, 348)
        stroke(ctx, "white", 2, 0.7)
    # an arched window between Pendaru and the target
    ctx.move_to(380, 230)
    ctx.line_to(380, 110)
    ctx.curve_to(380, 76, 430, 66, 430, 62)
    ctx.curve_to(430, 66, 480, 76, 480, 110)
    ctx.line_to(480, 230)
    ctx.close_path()
    paint(ctx, "sky", "dkwood", 5)
    ctx.move_to(430, 66)
    ctx.line_to(430, 230)
    ctx.move_to(380, 150)
    ctx.line_to(480, 150)
    stroke(ctx, "dkwood", 4)
    # the place's name on a board hung from the trim, over the tap where Pendaru washes
    cx, y0, y1 = 168, 48, 77
    for hx in (cx - 58, cx + 58):
        ctx.move_to(hx, 40)
        ctx.line_to(hx, y0 + 4)
        stroke(ctx, "dkwood", 2.5)
        ellipse(ctx, hx, 41, 3, 3)
        paint(ctx, "steel", lw=1.5)
    rrect(ctx, cx - 80, y0, 160, y1 - y0, 8)
    paint(ctx, "teal", "dkwood", 3)
    text(ctx, "TEMPAT WUDHU", cx, (y0 + y1) / 2, 17, "white", "out", 3)


# ---------------------------------------------------------------- catching fruit: garden, foreground, ground strip

def bg_catch(ctx, w=W, h=H):
    sky(ctx, w, h, "sky", "cream")
    sun(ctx, 700, 80, 36)
    cloud(ctx, 180, 70, 0.9)
    cloud(ctx, 470, 50, 0.7)
    hill(ctx, w, h, 300, 50, light(P["leaf"], 0.3), 0.8, 1.2)
    for x in (90, 250, 410, 570, 730):
        tree(ctx, x, 340, 0.8, "round", fruit=["red", "orange", "gold"][x % 3])
    hill(ctx, w, h, 380, 30, "leaf", 2.0, 1.0)
    # a fence across the garden
    for x in range(0, w + 20, 24):
        rrect(ctx, x, 350, 14, 60, 4)
        paint(ctx, "cream", lw=2)
    rrect(ctx, -10, 362, w + 20, 8, 3)
    paint(ctx, "cream", lw=2)
    rrect(ctx, -10, 388, w + 20, 8, 3)
    paint(ctx, "cream", lw=2)
    ctx.rectangle(0, 410, w, h - 410)
    fill(ctx, "leaf")
    grass_tufts(ctx, w, 410, 440, 40, 7, "green")


def fg_catch(ctx, w=W, h=H):
    """Transparent in the middle: leaves hang into the corners and bushes frame the sides."""
    for (x, y, r) in ((0, 0, 1), (w, 0, -1)):
        for i in range(7):
            a = math.radians(10 + i * 11)
            lx = x + r * math.cos(a) * (60 + i * 8)
            ly = y + math.sin(a) * (60 + i * 6)
            ctx.save()
            ctx.translate(lx, ly)
            ctx.rotate(r * a + (0 if r > 0 else math.pi))
            ctx.move_to(-40, 0)
            ctx.curve_to(-20, -22, 20, -22, 40, 0)
            ctx.curve_to(20, 22, -20, 22, -40, 0)
            ctx.close_path()
            paint(ctx, "green" if i % 2 else "leaf", lw=3)
            ctx.restore()
    bush(ctx, 30, 440, 1.1, "dkgreen", "red")
    bush(ctx, 770, 440, 1.1, "dkgreen", "gold")


def bottom_ground(ctx, w=W, h=48):
    ctx.rectangle(0, 12, w, h)
    fill(ctx, (0.62, 0.44, 0.28))
    rnd = random.Random(2)
    for _ in range(60):
        ellipse(ctx, rnd.uniform(0, w), rnd.uniform(22, h), rnd.uniform(2, 5), rnd.uniform(1.5, 3))
        fill(ctx, (0.52, 0.36, 0.22))
    smooth(ctx, [(-10, 16)] + [(x, 8 + 6 * math.sin(x / 23.0)) for x in range(0, w + 20, 20)] + [(w + 10, 16), (w + 10, 22), (-10, 22)],
           tension=0.3)
    paint(ctx, "green", lw=2.5)
    grass_tufts(ctx, w, 12, 16, 60, 9, "dkgreen")


# ---------------------------------------------------------------- sorting rubbish: Tovira's back yard

def bg_buangSampah(ctx, w=W, h=H):
    sky(ctx, w, h, "sky", "cream")
    cloud(ctx, 130, 70, 0.7)
    cloud(ctx, 650, 50, 0.8)
    # the back wall of Tovira's house
    ctx.rectangle(0, 90, w, 230)
    fill(ctx, light(P["pink"], 0.35))
    for y in range(100, 320, 26):
        for x in range(-20 + (13 if (y // 26) % 2 else 0), w, 52):
            rrect(ctx, x, y, 48, 22, 3)
            fill(ctx, light(P["pink"], 0.5))
    ctx.rectangle(0, 84, w, 10)
    paint(ctx, "berry", lw=2.5)
    window(ctx, 360, 120, 90, 70, None)
    ctx.rectangle(0, 320, w, h - 320)
    fill(ctx, "leaf")
    grass_tufts(ctx, w, 330, h, 60, 4, "green")
    # two stands under the bins, with their names
    for cx, c, t1, t2 in ((239, "green", "ORGANIK", "sampah basah"), (559, "honey", "NON-ORGANIK", "sampah kering")):
        rrect(ctx, cx - 70, 236, 140, 16, 5)
        paint(ctx, dark(col(c), 0.2), lw=2.5)
        rrect(ctx, cx - 80, 258, 160, 52, 10)
        paint(ctx, c, lw=3)
        text(ctx, t1, cx, 276, 18, "white", "out", 4, max_w=150)
        text(ctx, t2, cx, 297, 14, "white", "out", 3, max_w=150)
        # an arrow down into the bin
        poly(ctx, [(cx - 12, 120), (cx + 12, 120), (cx + 12, 134), (cx + 22, 134), (cx, 152), (cx - 22, 134), (cx - 12, 134)])
        paint(ctx, c, lw=2.5)


# ---------------------------------------------------------------- arithmetic: background, board, wrong-answer overlay

# The board's top band (y 0 to 96) is left clear: the wrong-answer overlay lies beneath the board,
# and its message shows there, above the slots, where no tile falls or rests.
MATH_MESSAGE_BAND = (44, 90)


def bg_matematika(ctx, w=W, h=H):
    wallpaper(ctx, 0, 0, w, 380, light(P["lilac"], 0.45), light(P["lilac"], 0.6), "dots", 34)
    floor(ctx, 380, w, h, "wood")
    skirting(ctx, 382, w)
    # a paper garland along the top of the wall, pale so it stays behind the message band
    ctx.move_to(-10, 46)
    for x in range(0, w + 40, 80):
        ctx.curve_to(x + 20, 62, x + 60, 62, x + 80, 46)
    stroke(ctx, light(P["purple"], 0.35), 2.5)
    for i, x in enumerate(range(10, w, 40)):
        t = (x % 80) / 80.0
        y = 46 + 16 * math.sin(math.pi * t) * 0.75
        poly(ctx, [(x - 9, y), (x + 9, y), (x, y + 16)])
        fill(ctx, light(P[("coral", "sky", "gold", "leaf")[i % 4]], 0.45))
    # beside the check button: a child's drawing pinned to the wall and a potted plant on a shelf
    rrect(ctx, 722, 104, 66, 80, 4)
    paint(ctx, "white", lw=2.5)
    ctx.rectangle(728, 110, 54, 68)
    fill(ctx, light(P["sky"], 0.4))
    ctx.rectangle(728, 158, 54, 20)
    fill(ctx, light(P["leaf"], 0.3))
    poly(ctx, [(738, 158), (738, 142), (750, 132), (762, 142), (762, 158)])
    paint(ctx, light(P["coral"], 0.3), lw=1.5)
    ellipse(ctx, 772, 122, 6, 6)
    fill(ctx, light(P["gold"], 0.2))
    ellipse(ctx, 755, 104, 4, 4)
    paint(ctx, "red", lw=1.5)
    rrect(ctx, 724, 232, 64, 6, 2)
    paint(ctx, "wood", lw=2)
    poly(ctx, [(741, 232), (771, 232), (767, 212), (745, 212)])
    paint(ctx, light(P["coral"], 0.2), lw=2)
    for dx, r in ((-10, -30), (0, 0), (10, 30)):
        ctx.save()
        ctx.translate(756 + dx * 0.5, 212)
        ctx.rotate(math.radians(r))
        ellipse(ctx, 0, -12, 6, 12)
        paint(ctx, light(P["leaf"], 0.15), lw=1.8)
        ctx.restore()


def board(ctx, w=W, h=300):
    """The blackboard with its seven slots; the screen puts it at (0, 0). Clear above y 96."""
    rrect(ctx, 30, 96, 680, 196, 16)
    paint(ctx, "dkwood", lw=3.5)
    rrect(ctx, 44, 108, 652, 172, 8)
    fill(ctx, (0.2, 0.42, 0.33))
    ctx.save()
    rrect(ctx, 44, 108, 652, 172, 8)
    ctx.clip()
    for x, y in ((120, 124), (600, 270), (300, 275)):
        ellipse(ctx, x, y, 80, 12)
        fill(ctx, (0.26, 0.5, 0.4), 0.8)
    ctx.restore()
    # chalk ledge
    rrect(ctx, 50, 282, 640, 12, 4)
    paint(ctx, "wood", lw=2.5)
    rrect(ctx, 540, 276, 30, 8, 3)
    paint(ctx, "white", lw=1.5)
    text(ctx, "Susun hitungan yang benar!", 370, 128, 19, "white", align="center")
    slots = [69, 140, 304, 374, 534, 606]
    for x in slots:
        rrect(ctx, x, 157, 60, 109, 10)
        ctx.set_dash([7, 6])
        stroke(ctx, "white", 3, 0.85)
        ctx.set_dash([])
    rrect(ctx, 222, 157, 60, 109, 10)
    ctx.set_source_rgba(*P["orange"], 0.35)
    ctx.fill()
    rrect(ctx, 222, 157, 60, 109, 10)
    ctx.set_dash([7, 6])
    stroke(ctx, "gold", 3)
    ctx.set_dash([])
    # the operator's place asks for a sign; chalk-faint so it does not read as a tile
    text(ctx, "?", 252, 211, 34, light(P["gold"], 0.2))
    text(ctx, "=", 484, 211, 64, "white")
    # small lines under the number pairs
    for cx in ((69 + 200) / 2, (304 + 434) / 2, (534 + 666) / 2):
        ctx.move_to(cx - 55, 148)
        ctx.line_to(cx + 55, 148)
        stroke(ctx, "white", 2, 0.5)


def efek_salah(ctx, w=W, h=H):
    g = cairo.RadialGradient(w / 2, h / 2, 120, w / 2, h / 2, 520)
    g.add_color_stop_rgba(0, *P["red"], 0.0)
    g.add_color_stop_rgba(0.6, *P["red"], 0.35)
    g.add_color_stop_rgba(1, *P["red"], 0.8)
    ctx.set_source(g)
    ctx.paint()
    # the message sits in the band the board leaves clear, above the slots and below the HUD
    y0, y1 = MATH_MESSAGE_BAND
    rrect(ctx, 160, y0, 420, y1 - y0, (y1 - y0) / 2)
    paint(ctx, "red", lw=3.5)
    text(ctx, "Belum benar, coba lagi!", 370, (y0 + y1) / 2, 26, "white", "out", 4)


# ---------------------------------------------------------------- cleaning the street

def bg_membuangBatu(ctx, w=W, h=H):
    sky(ctx, w, 160, "sky", "cream")
    # houses and trees along the far side of the street
    for x, wall, roof in ((10, "cream", "coral"), (150, "paper", "teal"), (290, "cream", "orange")):
        house(ctx, x, 40, 120, 110, wall, roof)
    tree(ctx, 450, 160, 0.6, "round", fruit="orange")
    ctx.rectangle(0, 150, w, 40)
    fill(ctx, "leaf")
    # pavement, kerb, road with a dashed line, kerb, pavement
    ctx.rectangle(0, 180, w, 24)
    fill(ctx, "grey")
    ctx.rectangle(0, 200, w, 8)
    fill(ctx, "cream")
    ctx.rectangle(0, 206, w, 140)
    fill(ctx, (0.42, 0.44, 0.5))
    for x in range(0, w, 60):
        rrect(ctx, x + 6, 273, 34, 6, 3)
        fill(ctx, "white")
    ctx.rectangle(0, 344, w, 8)
    fill(ctx, "cream")
    ctx.rectangle(0, 350, w, 24)
    fill(ctx, "grey")
    ctx.rectangle(0, 372, w, h - 372)
    fill(ctx, "leaf")
    grass_tufts(ctx, w, 380, h, 40, 8, "green")
    for x in (30, 200, 380):
        flower(ctx, x, 440, 1.0, "pink")
    bush(ctx, 120, 470, 0.8, "green")
    bush(ctx, 300, 468, 0.7, "dkgreen")
    # arrows beside the last place of the row, metal up and fruit down, each with its name in
    # letters big enough to read on a tablet (sticker lettering, not a plate that looks pressable)
    for y0, y1, c, t in ((204, 146, "steel", "BESI"), (326, 384, "orange", "BUAH")):
        sx = 504
        up = y1 < y0
        head = y1 + (16 if up else -16)
        poly(ctx, [(sx - 10, y0), (sx + 10, y0), (sx + 10, head), (sx + 21, head), (sx, y1), (sx - 21, head),
                   (sx - 10, head)])
        paint(ctx, c, lw=3)
        py = (y0 + y1) / 2
        text(ctx, t, sx - 26, py, 28, dark(col(c), 0.25), "white", 7, align="right")


# ---------------------------------------------------------------- leaderboard

def bg_leaderboard(ctx, w=W, h=H):
    sky(ctx, w, h, "sky", "cream")
    for x, y, s in ((90, 60, 0.7), (700, 90, 0.8), (640, 420, 0.6)):
        cloud(ctx, x, y, s)
    from ui import panel, ribbon
    panel(ctx, 80, 50, 640, 370, "cream", "wood", 24)
    ribbon(ctx, 400, 58, 300, 48, "PAPAN SKOR", "coral", 26)
    text(ctx, "PERMAINAN", 110, 95, 13, "dkwood", align="left")
    text(ctx, "BINTANG", 514, 95, 13, "dkwood")
    text(ctx, "NILAI", 585, 95, 13, "dkwood", align="left")
    for r in range(7):
        rrect(ctx, 100, 105 + 30 * r, 600, 27, 8)
        fill(ctx, light(P["sand"], 0.55) if r % 2 == 0 else light(P["sand"], 0.75))


# ---------------------------------------------------------------- the river's textures (seamless along their width)

def lava_tiled(ctx, w=512, h=256):
    """The river: cool water with ripples that repeat exactly every `w` pixels."""
    vgrad(ctx, 0, 0, w, h, [(0, (0.3, 0.55, 0.78)), (0.5, (0.42, 0.7, 0.9)), (1, (0.3, 0.55, 0.78))])
    rnd = random.Random(4)
    for _ in range(26):
        x, y, l = rnd.uniform(0, w), rnd.uniform(30, h - 30), rnd.uniform(30, 80)
        for dx in (-w, 0, w):
            ctx.move_to(x + dx, y)
            ctx.curve_to(x + dx + l * 0.3, y - 6, x + dx + l * 0.6, y + 6, x + dx + l, y)
            stroke(ctx, (0.78, 0.9, 0.98), 4, 0.8)
    for _ in range(30):
        x, y = rnd.uniform(0, w), rnd.uniform(20, h - 20)
        for dx in (-w, 0, w):
            ellipse(ctx, x + dx, y, 5, 2)
            fill(ctx, "white", 0.6)
    for yy in (0, h):  # darker near the banks
        g = cairo.LinearGradient(0, yy, 0, h / 2)
        g.add_color_stop_rgba(0, 0.2, 0.38, 0.55, 0.7)
        g.add_color_stop_rgba(0.35, 0.2, 0.38, 0.55, 0.0)
        ctx.set_source(g)
        ctx.rectangle(0, 0, w, h)
        ctx.fill()


def glow_tiled(ctx, w=512, h=256):
    """Added on top of the river: soft light bands and glints, seamless along the width."""
    rnd = random.Random(9)
    for _ in range(14):
        x, y, l = rnd.uniform(0, w), rnd.uniform(40, h - 40), rnd.uniform(60, 140)
        for dx in (-w, 0, w):
            g = cairo.LinearGradient(x + dx, 0, x + dx + l, 0)
            g.add_color_stop_rgba(0, 1, 1, 0.9, 0)
            g.add_color_stop_rgba(0.5, 1, 1, 0.9, 0.85)
            g.add_color_stop_rgba(1, 1, 1, 0.9, 0)
            ctx.set_source(g)
            ctx.move_to(x + dx, y)
            ctx.curve_to(x + dx + l * 0.3, y - 8, x + dx + l * 0.6, y + 8, x + dx + l, y)
            ctx.set_line_width(7)
            ctx.stroke()
    for _ in range(24):
        x, y = rnd.uniform(0, w), rnd.uniform(30, h - 30)
        for dx in (-w, 0, w):
            glint(ctx, x + dx, y, rnd.uniform(4, 9), 0.9)
