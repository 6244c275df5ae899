"""Interface pictures: HUD, shades, panels, boxes, hint texts, titles, logo, loading picture,
report pieces, the puzzle frame, the ablution target and feedback, the pause-menu sprites."""
import math

import cairo

import props
import ui
from style import (P, col, dark, light, mix, rrect, ellipse, poly, smooth, star_path, rounded_star, heart_path,
                   paint, fill, stroke, body, text, text_width, paragraph, wrap, glint, soft_glow, clip_do, vgrad)
from scenery import sun, cloud, hill, tree, bush, flower, house, mosque

# ---------------------------------------------------------------- hint texts (goal and controls, for a seven-year-old)

HINTS = {
    "teks1": "Ayo rapikan kasur! Geser setiap potongan gambar ke kotaknya sampai gambarnya utuh. "
             "Selesaikan enam gambar sebelum waktu habis!",
    "teks2": "Sentuh dua kartu untuk membukanya. Kalau gambarnya sama, kartu tetap terbuka. "
             "Temukan enam pasang pakaian sebelum waktu habis!",
    "teks3": "Ayo berwudhu! Geser kartu ke kotak centang sesuai urutan wudhu. "
             "Mulai dari mencuci tangan sampai membasuh kaki.",
    "teks4": "Tangkap buah yang jatuh dengan keranjang! Sentuh layar di kiri atau kanan supaya Pendaru "
             "berjalan ke sana. Jangan tangkap sampah, ya!",
    "teks5": "Geser sampah ke tempat sampah yang benar. Sampah basah masuk ke tempat sampah hijau. "
             "Sampah kering masuk ke tempat sampah kuning.",
    "teks6": "Geser angka dan tanda ke kotak di papan tulis sampai hitungannya benar. Lalu tekan tombol CEK. "
             "Makin cepat, makin besar nilaimu!",
    "teks7": "Bersihkan jalan! Geser benda paling kanan ke atas atau ke bawah. "
             "Paku dan besi ke atas, buah ke bawah.",
}


def _arrow(ctx, x0, y0, x1, y1, c="coral", w=6):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, "out", w + 4)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, c, w)
    a = math.atan2(y1 - y0, x1 - x0)
    poly(ctx, [(x1 + math.cos(a) * 10, y1 + math.sin(a) * 10),
               (x1 + math.cos(a + 2.3) * 14, y1 + math.sin(a + 2.3) * 14),
               (x1 + math.cos(a - 2.3) * 14, y1 + math.sin(a - 2.3) * 14)])
    paint(ctx, c, lw=2.5)


def _at(ctx, x, y, s, fn):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    fn()
    ctx.restore()


def _bin(ctx, x, y, w, h, c, icon):
    """A rubbish bin, its opening at the top; (x, y) its top-left."""
    cc = col(c)
    poly(ctx, [(x + w * 0.08, y + h * 0.22), (x + w * 0.92, y + h * 0.22), (x + w * 0.84, y + h), (x + w * 0.16, y + h)])
    paint(ctx, cc, lw=3)
    for i in (1, 2, 3):
        ctx.move_to(x + w * (0.15 + 0.175 * i), y + h * 0.32)
        ctx.line_to(x + w * (0.17 + 0.165 * i), y + h * 0.92)
        stroke(ctx, dark(cc, 0.2), 2.5)
    rrect(ctx, x, y + h * 0.08, w, h * 0.17, 6)
    paint(ctx, dark(cc, 0.15), lw=3)
    ellipse(ctx, x + w / 2, y + h * 0.6, w * 0.2, w * 0.2)
    paint(ctx, "white", lw=2)
    if icon == "leaf":
        props.leaf(ctx, x + w / 2 - w * 0.13, y + h * 0.6, w * 0.26, w * 0.11, -30, 2)
    else:
        ctx.save()
        ctx.translate(x + w / 2, y + h * 0.6)
        poly(ctx, [(-w * 0.05, -w * 0.12), (w * 0.05, -w * 0.12), (w * 0.07, w * 0.12), (-w * 0.07, w * 0.12)])
        paint(ctx, "blue", lw=2)
        ctx.restore()


def hint_picture(ctx, key, w=606, h=230):
    """The words on the left, a little drawing of the controls on the right."""
    tw = 380
    lines = wrap(ctx, HINTS[key], 23, tw)
    size = 23 if len(lines) <= 6 else 21
    lines = wrap(ctx, HINTS[key], size, tw)
    lh = size * 1.32
    y0 = h / 2 - lh * len(lines) / 2 + size * 0.1
    for i, ln in enumerate(lines):
        text(ctx, ln, 6, y0 + lh * i, size, "out", align="left", valign="top")
    ix, iy, iw, ih = 408, 16, 190, 198
    rrect(ctx, ix, iy, iw, ih, 18)
    fill(ctx, light(P["sky"], 0.5))
    rrect(ctx, ix, iy, iw, ih, 18)
    stroke(ctx, light(P["blue"], 0.3), 2.5)
    cx, cy = ix + iw / 2, iy + ih / 2
    if key == "teks1":
        rrect(ctx, ix + 20, iy + 30, 60, 75, 6)
        ctx.set_dash([6, 5])
        stroke(ctx, "dkwood", 3)
        ctx.set_dash([])
        _at(ctx, ix + 100, iy + 95, 0.4, lambda: (ctx.rectangle(0, 0, 156, 195), ctx.clip(),
                                                 props.bed_scene(ctx, 468, 390, 4)))
        rrect(ctx, ix + 100, iy + 95, 62.4, 78, 4)
        stroke(ctx, "out", 3)
        _arrow(ctx, ix + 110, iy + 100, ix + 70, iy + 72)
        ui.draw_icon(ctx, "finger", ix + 150, iy + 160, 20, "white")
    elif key == "teks2":
        _at(ctx, ix + 14, iy + 40, 0.62, lambda: props.card_back(ctx, 130, 112))
        _at(ctx, ix + 100, iy + 40, 0.62, lambda: props.card_face(ctx, "Sarung", 130, 112))
        _at(ctx, ix + 14, iy + 120, 0.62, lambda: props.card_face(ctx, "Sarung", 130, 112))
        text(ctx, "=", ix + 140, iy + 150, 40, "green", "out", 4)
        ui.draw_icon(ctx, "finger", ix + 60, iy + 100, 18, "white")
    elif key == "teks3":
        _at(ctx, ix + 14, iy + 110, 0.6, lambda: wudhu_card(ctx, 1, 130, 130))
        rrect(ctx, ix + 110, iy + 20, 70, 70, 14)
        ctx.set_dash([6, 5])
        stroke(ctx, "green", 3)
        ctx.set_dash([])
        ui.draw_icon(ctx, "check", ix + 145, iy + 55, 20, "green")
        _arrow(ctx, ix + 70, iy + 118, ix + 118, iy + 92, "green")
    elif key == "teks4":
        _at(ctx, ix + 20, iy + 14, 0.6, lambda: props.fruit(ctx, "apel", 100, 100))
        ui.draw_icon(ctx, "check", ix + 100, iy + 42, 16, "green")
        _at(ctx, ix + 120, iy + 14, 0.6, lambda: props.rubbish(ctx, "kaleng", 100, 100))
        ui.draw_icon(ctx, "cross", ix + 172, iy + 42, 16, "red")
        basket(ctx, ix + 55, iy + 110, 80, 50)
        _arrow(ctx, ix + 30, iy + 178, ix + 10 + 6, iy + 178, "coral", 5)
        _arrow(ctx, ix + 160, iy + 178, ix + iw - 16, iy + 178, "coral", 5)
        ui.draw_icon(ctx, "finger", ix + 95, iy + 180, 14, "white")
    elif key == "teks5":
        _at(ctx, ix + 6, iy + 8, 0.72, lambda: props.wet_item(ctx, 1, 78, 78))
        _at(ctx, ix + 6, iy + 110, 0.72, lambda: props.dry_item(ctx, 1, 78, 78))
        _bin(ctx, ix + 120, iy + 4, 60, 76, "green", "leaf")
        _bin(ctx, ix + 120, iy + 106, 60, 76, "honey", "bottle")
        _arrow(ctx, ix + 66, iy + 46, ix + 112, iy + 46, "green", 5)
        _arrow(ctx, ix + 66, iy + 148, ix + 112, iy + 148, "honey", 5)
    elif key == "teks6":
        for i, s in enumerate("2+3"):
            _at(ctx, ix + 12 + i * 40, iy + 22, 0.6, lambda s=s: props.math_tile(ctx, s, 60, 109))
        text(ctx, "=", ix + 138, iy + 55, 34, "out")
        _at(ctx, ix + 152, iy + 22, 0.6, lambda: props.math_tile(ctx, "5", 60, 109))
        _at(ctx, ix + 60, iy + 110, 0.85, lambda: ui.round_button(ctx, 85, 85, "check", "green", label="CEK"))
    elif key == "teks7":
        _at(ctx, ix + 50, iy + 58, 0.8, lambda: props.metal(ctx, "paku", 110, 100))
        _arrow(ctx, ix + 150, iy + 100, ix + 150, iy + 26, "steel", 6)
        _at(ctx, ix + 50, iy + 120, 0.7, lambda: props.fruit(ctx, "pisang", 110, 100))
        _arrow(ctx, ix + 150, iy + 120, ix + 150, iy + 180, "orange", 6)


def basket(ctx, x, y, w, h):
    """A woven basket, its top-left at (x, y)."""
    poly(ctx, [(x, y + h * 0.2), (x + w, y + h * 0.2), (x + w * 0.86, y + h), (x + w * 0.14, y + h)])
    paint(ctx, "honey", lw=3)
    ctx.save()
    poly(ctx, [(x, y + h * 0.2), (x + w, y + h * 0.2), (x + w * 0.86, y + h), (x + w * 0.14, y + h)])
    ctx.clip()
    for i in range(1, 6):
        ctx.move_to(x, y + h * (0.2 + 0.15 * i))
        ctx.line_to(x + w, y + h * (0.2 + 0.15 * i))
    for i in range(1, 8):
        ctx.move_to(x + w * i / 8, y)
        ctx.line_to(x + w * (0.1 + 0.8 * i / 8), y + h)
    stroke(ctx, dark(P["honey"], 0.3), 2)
    ctx.restore()
    rrect(ctx, x - 4, y + h * 0.1, w + 8, h * 0.18, 5)
    paint(ctx, dark(P["honey"], 0.15), lw=3)


# ---------------------------------------------------------------- HUD, shades, panels, boxes, buttons

def hud(ctx, w=722, h=42):
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, h - 14)
    ctx.curve_to(w, h - 4, w - 4, h - 2, w - 14, h - 2)
    ctx.line_to(14, h - 2)
    ctx.curve_to(4, h - 2, 0, h - 4, 0, h - 14)
    ctx.close_path()
    paint(ctx, "dkwood", lw=3)
    ctx.rectangle(0, 0, w, 8)
    fill(ctx, dark(P["dkwood"], 0.2))
    # wells under the clock (text from x 230) and the score (centred on 550); the bar is drawn at x -3
    for x0, x1 in ((200, 330), (480, 620)):
        rrect(ctx, x0 + 3, 5, x1 - x0, 30, 15)
        fill(ctx, dark(P["dkwood"], 0.45))
    ui.draw_icon(ctx, "clock", 218, 20, 10, "cream")
    ui.draw_icon(ctx, "star", 498, 20, 11, "gold")
    text(ctx, "WAKTU", 192, 20, 16, "cream", align="right")
    text(ctx, "NILAI", 472, 20, 16, "cream", align="right")
    for x in (20, 60, 680):
        star_path(ctx, x, 20, 6, 2.6, 5)
        fill(ctx, "honey")


def shade_pause(ctx, w=800, h=480):
    ctx.set_source_rgb(0.16, 0.1, 0.08)
    ctx.paint()


def shade_report(ctx, w=800, h=480):
    ctx.set_source_rgba(0.16, 0.1, 0.08, 0.62)
    ctx.paint()
    ctx.save()
    ctx.translate(w / 2, h / 2)
    for i in range(16):  # soft rays behind the result panel
        a = i * math.pi / 8
        poly(ctx, [(0, 0), (math.cos(a - 0.09) * 700, math.sin(a - 0.09) * 700), (math.cos(a + 0.09) * 700, math.sin(a + 0.09) * 700)])
        ctx.set_source_rgba(1, 0.85, 0.4, 0.08)
        ctx.fill()
    ctx.restore()


def shade_loading(ctx, w=800, h=480):
    vgrad(ctx, 0, 0, w, h, [(0, P["night"]), (1, mix(P["night"], P["berry"], 0.35))])
    import random
    rnd = random.Random(3)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        star_path(ctx, x, y, rnd.uniform(2, 5), 1.2, 4)
        fill(ctx, "cream", rnd.uniform(0.3, 0.8))
    ellipse(ctx, 650, 100, 34, 34)
    fill(ctx, "gold")
    ellipse(ctx, 664, 92, 30, 30)
    ctx.set_source_rgb(*P["night"])
    ctx.fill()
    text(ctx, "Sebentar, ya...", w - 40, h - 40, 22, "cream", align="right")


def tutorial(ctx, w=644, h=330):
    ui.panel(ctx, 0, 14, w, h - 14, "cream", "teal", 24)
    ui.ribbon(ctx, w / 2, 26, 220, 44, "PETUNJUK", "orange", 24)
    rrect(ctx, w / 2 - 150, h - 40, 300, 28, 14)
    fill(ctx, light(P["teal"], 0.55))
    text(ctx, "Sentuh di sini untuk mulai!", w / 2, h - 26, 17, "dkgreen")


def box(ctx, w, h, title, line, icon, c="coral"):
    ui.panel(ctx, 0, 0, w, h, "cream", c, 26)
    ellipse(ctx, 62, 70, 34, 34)
    paint(ctx, c, lw=3)
    ui.draw_icon(ctx, icon, 62, 70, 18, "white")
    text(ctx, title, w / 2 + 30, 52, 28, dark(col(c), 0.2), max_w=w - 150)
    lines = wrap(ctx, line, 18, w - 150)
    for i, ln in enumerate(lines):
        text(ctx, ln, w / 2 + 30, 86 + i * 22, 18, "out")


def box_keluar(ctx, w=536, h=190):
    box(ctx, w, h, "Keluar dari permainan?", "Nilai permainan ini tidak disimpan.", "home", "coral")


def box_lanjut(ctx, w=536, h=200):
    box(ctx, w, h, "Mulai permainan baru?", "Semua kemajuan dan nilaimu akan dihapus.", "restart", "orange")


def logo(ctx, w=420, h=260):
    cx = w / 2
    soft_glow(ctx, cx, 96, 120, "gold", 0.45)
    ellipse(ctx, cx, 96, 78, 78)
    paint(ctx, "cream", lw=4)
    ctx.save()
    ellipse(ctx, cx, 96, 74, 74)
    ctx.clip()
    vgrad(ctx, cx - 80, 20, 160, 160, [(0, "sky"), (1, light(P["sky"], 0.6))])
    sun(ctx, cx - 26, 70, 20)
    hill(ctx, w, 260, 150, 18, "leaf", 0.3, 1.6)
    mosque(ctx, cx + 6, 82, 56, 70)
    house(ctx, cx - 58, 110, 44, 40, "cream", "coral")
    ctx.restore()
    ellipse(ctx, cx, 96, 78, 78)
    stroke(ctx, "out", 4)
    text(ctx, "Borquentival Zendrill", cx, 200, 32, "orange", "out", 7, max_w=w - 20)
    text(ctx, "Sehari Penuh Kebaikan", cx, 238, 19, "cream", "out", 5)


def title_word(ctx, word, w, h, colours, size=None, wave=6):
    """Chunky sticker letters, each a colour of the palette, on a gentle wave."""
    size = size or h * 0.78
    from style import set_font
    set_font(ctx, size)
    total = sum(ctx.text_extents(ch).x_advance for ch in word) + (len(word) - 1) * 2
    scale = min(1.0, (w - 24) / total)
    size *= scale
    set_font(ctx, size)
    total = sum(ctx.text_extents(ch).x_advance for ch in word) + (len(word) - 1) * 2
    x = w / 2 - total / 2
    base = h / 2 + size * 0.36
    for i, ch in enumerate(word):
        adv = ctx.text_extents(ch).x_advance
        dy = math.sin(i * 0.9) * wave
        rot = math.sin(i * 1.7) * 0.06
        ctx.save()
        ctx.translate(x + adv / 2, base + dy)
        ctx.rotate(rot)
        for pass_ in range(3):
            set_font(ctx, size)
            ctx.move_to(-adv / 2, 0)
            ctx.text_path(ch)
            if pass_ == 0:
                ctx.set_source_rgb(*P["out"])
                ctx.set_line_width(size * 0.2)
                ctx.save()
                ctx.translate(0, size * 0.06)
                ctx.restore()
                ctx.stroke()
                ctx.move_to(-adv / 2, size * 0.07)
                ctx.text_path(ch)
                ctx.set_line_width(size * 0.2)
                ctx.stroke()
            elif pass_ == 1:
                ctx.set_source_rgb(*P["white"])
                ctx.set_line_width(size * 0.1)
                ctx.stroke()
            else:
                c = col(colours[i % len(colours)])
                ctx.set_source_rgb(*c)
                ctx.fill()
        # a shine on each letter
        ctx.restore()
        x += adv + 2


def title_borquental(ctx, w=560, h=110):
    title_word(ctx, "Borquentival", w, h, ["orange", "coral", "gold", "green", "teal", "blue", "purple", "berry"])
    glint(ctx, w - 18, 20, 12)
    glint(ctx, 16, h - 20, 8)


def title_zendrill(ctx, w=420, h=110):
    title_word(ctx, "Zendrill", w, h, ["teal", "green", "gold", "orange", "coral", "berry", "purple", "blue"])
    for x, y in ((20, 24), (w - 24, h - 26)):
        star_path(ctx, x, y, 11, 4.5, 5)
        paint(ctx, "gold", lw=2.5)


def loading_picture(ctx, w=800, h=480):
    from backgrounds import bg_menu
    bg_menu(ctx, w, h)
    ctx.save()
    ctx.translate(w / 2 - 280, 60)
    title_borquental(ctx)
    ctx.restore()
    ctx.save()
    ctx.translate(w / 2 - 210, 160)
    title_zendrill(ctx)
    ctx.restore()
    rrect(ctx, w / 2 - 130, 300, 260, 54, 27)
    paint(ctx, "cream", lw=3)
    text(ctx, "Memuat...", w / 2, 327, 26, "orange")


def bg_hasil(ctx, w=420, h=380):
    ui.panel(ctx, 0, 18, w, h - 18, "cream", "orange", 30)
    ui.ribbon(ctx, w / 2, 30, 220, 46, "HASIL", "coral", 26)
    # the game writes the counted score from (329, 110) on screen, that is (139, 60) of the panel,
    # in large dark letters: a light well holds it
    text(ctx, "NILAI", 70, 96, 22, "dkwood")
    rrect(ctx, 124, 56, 250, 84, 20)
    fill(ctx, light(P["honey"], 0.6))
    rrect(ctx, 124, 56, 250, 84, 20)
    stroke(ctx, light(P["honey"], 0.2), 2.5)
    text(ctx, "BINTANGMU", w / 2, 178, 17, "dkwood")


def blok(ctx, w=468, h=390):
    """The puzzle frame: a rim and faint cell lines, clear inside so locked pieces show through."""
    rrect(ctx, 2, 2, w - 4, h - 4, 10)
    stroke(ctx, "out", 4)
    rrect(ctx, 5, 5, w - 10, h - 10, 8)
    stroke(ctx, "dkwood", 3)
    for i in (1, 2):
        ctx.move_to(156 * i, 8)
        ctx.line_to(156 * i, h - 8)
    ctx.move_to(8, 195)
    ctx.line_to(w - 8, 195)
    ctx.set_dash([6, 8])
    stroke(ctx, "white", 2, 0.7)
    ctx.set_dash([])
    for x, y in ((8, 8), (w - 8, 8), (8, h - 8), (w - 8, h - 8)):
        ellipse(ctx, x, y, 6, 6)
        paint(ctx, "gold", lw=2)


def cek(ctx, w=200, h=190):
    rrect(ctx, 6, 6, w - 12, h - 12, 28)
    fill(ctx, "white", 0.55)
    rrect(ctx, 6, 6, w - 12, h - 12, 28)
    ctx.set_dash([12, 9])
    stroke(ctx, "green", 5)
    ctx.set_dash([])
    # a quiet tick, drawn in the box's own greens: the bold tick and cross are the feedback's
    cx, cy, s = w / 2, h / 2 - 14, 30
    ellipse(ctx, cx, cy, 44, 44)
    paint(ctx, light(P["leaf"], 0.6), light(P["green"], 0.2), 3)
    ctx.move_to(cx - s * 0.7, cy)
    ctx.line_to(cx - s * 0.15, cy + s * 0.55)
    ctx.line_to(cx + s * 0.75, cy - s * 0.6)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    stroke(ctx, light(P["green"], 0.35), 9)
    text(ctx, "Taruh di sini", w / 2, h - 34, 20, "dkgreen")


def feedback(ctx, kind, i, n, w=200, h=200):
    """Frame i of n of the right (a green tick in a gold burst) or wrong (a red cross in a coral
    burst, shaking) feedback, looping. Both have the same size and weight, so a wrong answer reads
    as clearly as a right one."""
    t = i / n
    cx, cy = w / 2, h / 2
    if kind == "benar":
        pulse = 1 + 0.08 * math.sin(t * 2 * math.pi)
        for k in range(10):
            a = k * math.pi / 5 + t * math.pi / 5
            r0, r1 = 64 * pulse, 92
            ctx.move_to(cx + math.cos(a) * r0, cy + math.sin(a) * r0)
            ctx.line_to(cx + math.cos(a) * r1, cy + math.sin(a) * r1)
            stroke(ctx, "gold", 7)
        ellipse(ctx, cx, cy, 60 * pulse, 60 * pulse)
        paint(ctx, "green", lw=4)
        ui.draw_icon(ctx, "check", cx, cy + 2, 40 * pulse, "white")
        for k in range(3):
            a = t * 2 * math.pi + k * 2.1
            glint(ctx, cx + math.cos(a) * 80, cy + math.sin(a) * 80, 10)
    else:
        dx = math.sin(t * 2 * math.pi * 2) * 7  # a head-shake: no
        pulse = 1 + 0.05 * abs(math.sin(t * 2 * math.pi * 2))
        for k in range(10):  # short jolts around the disc, still while it shakes
            a = k * math.pi / 5 + math.pi / 10
            r0, r1 = 66, 92 if k % 2 else 84
            ctx.move_to(cx + math.cos(a) * r0, cy + math.sin(a) * r0)
            ctx.line_to(cx + math.cos(a) * r1, cy + math.sin(a) * r1)
            stroke(ctx, "coral", 7)
        ellipse(ctx, cx + dx, cy, 60 * pulse, 60 * pulse)
        paint(ctx, "red", lw=4)
        ui.draw_icon(ctx, "cross", cx + dx, cy, 40 * pulse, "white")


WUDHU_STEPS = [("Cuci Tangan", "hands"), ("Berkumur", "mouth"), ("Basuh Wajah", "face"), ("Basuh Tangan", "arms"),
               ("Usap Kepala", "head"), ("Basuh Kaki", "feet")]


def wudhu_card(ctx, n, w=130, h=130):
    """Card of ablution step n: Pendaru doing the step, and its name."""
    import figures
    name, _ = WUDHU_STEPS[n - 1]
    rrect(ctx, 3, 3, w - 6, h - 6, 14)
    paint(ctx, "cream", lw=3)
    rrect(ctx, 9, 9, w - 18, h - 38, 10)
    fill(ctx, light(P["teal"], 0.55))
    ctx.save()
    rrect(ctx, 9, 9, w - 18, h - 38, 10)
    ctx.clip()
    figures.draw_wudhu_step(ctx, n, 9, 9, w - 18, h - 38)
    ctx.restore()
    rrect(ctx, 9, 9, w - 18, h - 38, 10)
    stroke(ctx, "teal", 2)
    text(ctx, name, w / 2, h - 17, 16, "out", max_w=w - 12)


# ---------------------------------------------------------------- pause-menu sprites

def menu_button(ctx, icon, w=44, h=44, c="orange"):
    ui.round_button(ctx, w, h, icon, c, pad=1)


def menu_shade(ctx, w=72, h=270):
    rrect(ctx, 2, 2, w - 4, h - 4, 18)
    paint(ctx, "cream", lw=3)
    rrect(ctx, 8, 8, w - 16, 44, 12)
    fill(ctx, light(P["honey"], 0.4))
    text(ctx, "JEDA", w / 2 - 4, 30, 15, "dkwood")


def tombol_menu(ctx, w=66, h=66):
    """The pause button; it stands 13 px past the right edge and 10 px above the top, so the
    round button sits in the visible lower-left part of the picture."""
    ctx.save()
    ctx.translate(26.5 - 28, 38 - 28)
    ui.round_button(ctx, 56, 56, "pause", "orange", pad=3)
    ctx.restore()
