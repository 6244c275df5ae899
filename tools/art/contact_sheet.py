#!/usr/bin/python3
"""Contact sheets for review, made from the generated files (not from the drawing code):

    out/contact_pictures.png  every picture and every atlas frame, labelled with its key
    out/contact_figures.png   every skeletal figure in each of its animations, four poses each
    out/contact_scenes.png    a few screens put together, to judge the whole as a player sees it

    /usr/bin/python3 tools/art/contact_sheet.py [--out DIR]

Figures are posed by reading the skeleton XML and the atlas XML back, so the sheet shows what the
files say, drawn the way the runtime draws them (docs/skeleton-format.md)."""
import argparse
import json
import math
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cairo  # noqa: E402
from PIL import Image  # noqa: E402

from rig import Skel, Bone, Anim, Frame, pose, draw_figure  # noqa: E402
from style import Pic, P, light, text, rrect, fill, stroke, from_image  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
APP = os.path.join(ROOT, "assets", "app")
COMPILED = os.path.join(ROOT, "assets", "compiled")


def checker(ctx, x, y, w, h, s=10):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(0.93, 0.93, 0.93)
    ctx.paint()
    for j in range(int(h // s) + 1):
        for i in range(int(w // s) + 1):
            if (i + j) % 2:
                ctx.rectangle(x + i * s, y + j * s, s, s)
    ctx.set_source_rgb(0.84, 0.84, 0.84)
    ctx.fill()
    ctx.restore()


def read_atlas(png, xml):
    sheet = Image.open(png).convert("RGBA")
    out = []
    for sub in ET.parse(xml).getroot().iter("SubTexture"):
        x, y, w, h = (int(float(sub.get(k))) for k in ("x", "y", "width", "height"))
        out.append((sub.get("name"), sheet.crop((x, y, x + w, y + h))))
    return out


class Cells:
    """Lays labelled thumbnails in rows of a fixed width."""

    def __init__(self, width=1800):
        self.width, self.items = width, []

    def add(self, label, img, max_w=260, max_h=170, section=None):
        self.items.append((label, img, max_w, max_h, section))

    def render(self, path, title):
        pad, lab = 12, 18
        rows, x, y, rowh = [], pad, 60, 0
        places = []
        for label, img, mw, mh, section in self.items:
            if section:
                if x > pad:
                    y += rowh + pad
                x, rowh = pad, 0
                places.append(("section", section, pad, y))
                y += 34
                continue
            s = min(1.0, mw / img.width, mh / img.height)
            w, h = max(1, int(img.width * s)), max(1, int(img.height * s))
            cw = max(w, 90)
            if x + cw + pad > self.width:
                x, y, rowh = pad, y + rowh + pad, 0
            places.append(("img", (label, img, w, h), x, y))
            x += cw + pad
            rowh = max(rowh, h + lab + 4)
        total_h = y + rowh + pad
        p = Pic(self.width, total_h)
        c = p.ctx
        c.set_source_rgb(1, 1, 1)
        c.paint()
        text(c, title, pad, 30, 26, "out", align="left")
        for kind, data, x, y in places:
            if kind == "section":
                text(c, data, x, y + 16, 20, "coral", align="left")
                continue
            label, img, w, h = data
            checker(c, x, y, w, h)
            c.save()
            c.translate(x, y)
            c.scale(w / img.width, h / img.height)
            c.set_source_surface(from_image(img), 0, 0)
            c.paint()
            c.restore()
            c.rectangle(x + 0.5, y + 0.5, w - 1, h - 1)
            stroke(c, (0.6, 0.6, 0.6), 1)
            text(c, label, x, y + h + 11, 12, "out", align="left", bold=True, max_w=max(w, 90))
        p.image().save(path, optimize=True)


def load_skeletons(path):
    """Reads a skeleton file back into rig objects."""
    root = ET.parse(path).getroot()
    out = []
    for s in root.iter("skeleton"):
        sk = Skel(s.get("name"), (0, 0))
        for b in s.findall("bone"):
            kw = {}
            for k in ("x", "y", "rotation", "scaleX", "scaleY", "alpha", "pivotX", "pivotY"):
                if b.get(k) is not None:
                    kw[k] = float(b.get(k))
            if b.get("scale") is not None:
                kw["scaleX"] = kw["scaleY"] = float(b.get("scale"))
            sk.bones.append(Bone(b.get("name"), b.get("parent"), frame=b.get("frame") or None,
                                 behind=b.get("behind") == "true", **kw))
        # parents first, siblings in file order, as the runtime orders them
        order, seen = [], set()

        def visit(name):
            for bb in sk.bones:
                if bb.parent == name and bb.name not in seen:
                    seen.add(bb.name)
                    order.append(bb)
                    visit(bb.name)
        visit(None)
        sk.bones = order
        for a in s.findall("animation"):
            an = Anim(a.get("name"), float(a.get("duration")), int(a.get("loop", "1")), float(a.get("fadeIn", "0")))
            for tl in a.findall("timeline"):
                keys = []
                for k in tl.findall("key"):
                    d = {"time": float(k.get("time"))}
                    for p in ("x", "y", "rotation", "scaleX", "scaleY", "alpha"):
                        if k.get(p) is not None:
                            d[p] = float(k.get(p))
                    if k.get("scale") is not None:
                        d["scaleX"] = d["scaleY"] = float(k.get("scale"))
                    if k.get("frame") is not None:
                        d["frame"] = k.get("frame")
                    if k.get("ease"):
                        d["ease"] = k.get("ease")
                    keys.append(d)
                an.timelines[tl.get("bone")] = keys
            sk.anims.append(an)
        out.append(sk)
    return out


class ImgFrame(Frame):
    def __init__(self, name, img):
        super().__init__(name, img.width, img.height, None)
        self._img = img


def figures_sheet(m, path):
    rows = []
    for sk in m["skeletons"]:
        frames = {n: ImgFrame(n, im) for n, im in read_atlas(os.path.join(COMPILED, sk["picture"] + ".png"),
                                                            os.path.join(COMPILED, sk["description"] + ".xml"))}
        for s in load_skeletons(os.path.join(COMPILED, sk["skeleton"] + ".xml")):
            for an in s.anims:
                rows.append((s, an, frames))
    cell_w, cell_h, per = 200, 220, 4
    label_w = 230
    width = label_w + per * (cell_w + 10) + 20
    height = 70 + len(rows) * (cell_h + 12)
    p = Pic(width, height)
    c = p.ctx
    c.set_source_rgb(1, 1, 1)
    c.paint()
    text(c, "Figures: every animation at 0, 1/4, 1/2 and 3/4 of its length (dotted: resting bounds)", 12, 30, 24,
         "out", align="left")
    surfaces = {}
    y = 60
    for s, an, frames in rows:
        text(c, s.name, 12, y + 20, 17, "out", align="left", max_w=label_w - 20)
        text(c, an.name, 12, y + 44, 17, "coral", align="left", max_w=label_w - 20)
        text(c, "%.2f s, loop %s" % (an.duration, "forever" if an.loop == 0 else an.loop), 12, y + 66, 13,
             "dkwood", align="left")
        rest = pose(s)
        from rig import bounds
        x0, y0, x1, y1 = bounds(s, frames, rest)
        bw, bh = max(1, x1 - x0), max(1, y1 - y0)
        sc = min(1.0, (cell_w - 30) / bw, (cell_h - 30) / bh)
        for i in range(per):
            cx = label_w + i * (cell_w + 10)
            c.rectangle(cx, y, cell_w, cell_h)
            fill(c, light(P["sky"], 0.55))
            t = an.duration * i / per
            v = pose(s, an, t)
            c.save()
            c.rectangle(cx, y, cell_w, cell_h)
            c.clip()
            ox = cx + cell_w / 2 - (x0 + bw / 2) * sc
            oy = y + cell_h / 2 - (y0 + bh / 2) * sc
            c.translate(ox, oy)
            c.scale(sc, sc)
            c.rectangle(x0, y0, bw, bh)
            c.set_dash([4 / sc, 4 / sc])
            stroke(c, (0.5, 0.5, 0.6), 1 / sc)
            c.set_dash([])
            draw_figure(c, s, frames, v, surfaces)
            c.restore()
            text(c, "t=%.2f" % t, cx + 6, y + cell_h - 10, 11, "dkwood", align="left")
        y += cell_h + 12
    p.image().save(path, optimize=True)


def pictures_sheet(m, path):
    cells = Cells()
    folder = None
    for pic in m["pictures"]:
        if pic["folder"] != folder:
            folder = pic["folder"]
            cells.add(None, None, section="pictures in " + folder)
        img = Image.open(os.path.join(APP, pic["folder"], pic["key"] + ".png"))
        cells.add(pic["key"], img)
    for at in m["atlases"]:
        cells.add(None, None, section="atlas %s (%s)" % (at["key"], at["folder"]))
        for name, img in read_atlas(os.path.join(APP, at["folder"], at["key"] + ".png"),
                                    os.path.join(APP, at["folder"], at["key"] + ".xml")):
            cells.add(name, img, 130, 130)
    for ca in m["compiled_atlases"]:
        cells.add(None, None, section="compiled atlas %s (%s.png)" % (ca["name"], ca["picture"]))
        for name, img in read_atlas(os.path.join(COMPILED, ca["picture"] + ".png"),
                                    os.path.join(COMPILED, ca["description"] + ".xml")):
            cells.add(name, img, 200, 130)
    cells.add(None, None, section="compiled pictures")
    for cp in m["compiled_pictures"]:
        cells.add(cp["constant"], Image.open(os.path.join(COMPILED, cp["constant"] + ".png")))
    cells.render(path, "Pictures and atlas frames, by key")


def main():
    ap = argparse.ArgumentParser(description="contact sheets of the game's art")
    ap.add_argument("--out", default=os.path.join(ROOT, "out"))
    opt = ap.parse_args()
    os.makedirs(opt.out, exist_ok=True)
    with open(os.path.join(ROOT, "assets", "src", "manifest.json"), encoding="utf-8") as f:
        m = json.load(f)
    pictures_sheet(m, os.path.join(opt.out, "contact_pictures.png"))
    figures_sheet(m, os.path.join(opt.out, "contact_figures.png"))
    scenes_sheet(os.path.join(opt.out, "contact_scenes.png"))
    print("wrote contact_pictures.png, contact_figures.png and contact_scenes.png in", opt.out)


# ---------------------------------------------------------------- screens put together, to judge the whole

def _pic(folder, key):
    return from_image(Image.open(os.path.join(APP, folder, key + ".png")))


def _frame(png, xml, name):
    for n, im in read_atlas(png, xml):
        if n == name:
            return from_image(im)
    raise KeyError(name)


def _figure(skel_const, pic_const, desc_const, name):
    frames = {n: ImgFrame(n, im) for n, im in read_atlas(os.path.join(COMPILED, pic_const + ".png"),
                                                        os.path.join(COMPILED, desc_const + ".xml"))}
    from rig import bounds
    for s in load_skeletons(os.path.join(COMPILED, skel_const + ".xml")):
        if s.name == name:
            x0, y0, x1, y1 = bounds(s, frames, pose(s))
            s.size = (x1, y1)
            return s, frames
    raise KeyError(name)


def _put_fig(c, fig, anim, t, x, y, sx=1.0, sy=1.0):
    s, frames = fig
    an = [a for a in s.anims if a.name == anim][0]
    c.save()
    c.translate(x, y)
    c.scale(sx, sy)
    draw_figure(c, s, frames, pose(s, an, t))
    c.restore()


def _put(c, surf, x, y, w=None, h=None):
    c.save()
    c.translate(x, y)
    if w:
        c.scale(w / surf.get_width(), h / surf.get_height())
    c.set_source_surface(surf, 0, 0)
    c.paint()
    c.restore()


def scenes_sheet(path):
    """The world screens and a few games assembled the way their screens lay them out (the
    figures at the places docs/assets.md suggests), glowing where the story would make them glow."""
    import backgrounds
    ui_dir = "embed/UI"
    shots = []

    def screen():
        p = Pic(800, 480)
        return p, p.ctx

    def world_buttons(c):
        _put(c, _pic(ui_dir, "Leaderboard"), 20, 20)
        _put(c, _pic(ui_dir, "Tombol_kembali"), 703, 16)

    # bedroom at stage 0: the bed glows
    p, c = screen()
    _put(c, _pic("embed/background", "bg_kamar"), 0, 0)
    lem = _figure("kamarSkeletonXMLData", "kamarTexture", "kamarXMLData", "Animasi_lemari")
    _put_fig(c, lem, "lemari_Idle", 0, 20, 40, 1.25, 284 / lem[0].size[1] if lem[0].size[1] else 1)
    pin = _figure("kamarSkeletonXMLData", "kamarTexture", "kamarXMLData", "Animasi_pintu")
    _put_fig(c, pin, "pintu_Idle", 0, 800 - 138 * 1.25 - 8, 60, 1.25, 1.25)
    kas = _figure("kamarSkeletonXMLData", "kamarTexture", "kamarXMLData", "Animasi_Kasur")
    _put_fig(c, kas, "kasur_Bersinar", 0.7, 120, 250, 383 / 328, 1.25)
    pen = _figure("State_Kamar/SkeletonXMLData", "State_Kamar/textureImage", "State_Kamar/XMLData", "Pendaru_bajuBiasa")
    _put_fig(c, pen, "berdiri", 0, 480, 200)
    world_buttons(c)
    shots.append(("bedroom (stage 0)", p.image()))

    # map at stage 5: the garden glows; the river under the picture
    p, c = screen()
    import river
    import cairo as _c
    lava = from_image(Image.open(os.path.join(APP, "embed/background/LavaTiled.png")))
    pat = _c.SurfacePattern(lava)
    pat.set_extend(_c.EXTEND_REPEAT)
    from style import poly
    poly(c, river.band_polygon())
    c.set_source(pat)
    c.fill()
    _put(c, _pic("embed/background", "MainMap_BG"), 0, 0)
    for name, anim, (x, y, w, h) in (("RumahTovira_Animasi", "rumahToviraIdle", backgrounds.MAP_PLACES["RumahTovira_Animasi"]),
                                     ("Kebun_Animasi", "kebunBersinar", backgrounds.MAP_PLACES["Kebun_Animasi"]),
                                     ("Rumah_Animasi", "rumahIdle", backgrounds.MAP_PLACES["Rumah_Animasi"]),
                                     ("Masjid_Animasi", "masjidIdle", backgrounds.MAP_PLACES["Masjid_Animasi"]),
                                     ("Batu_Animasi", "batuIdle", backgrounds.MAP_PLACES["Batu_Animasi"])):
        _put_fig(c, _figure("mainmapSkeletonXMLData", "mainmapTexture", "mainmapXMLData", name), anim, 0.7, x, y)
    x, y, w, h = backgrounds.MAP_PLACES["TombolEnding"]
    _put_fig(c, _figure("endingBtnSkeletonXMLData", "endingBtnTexture", "endingBtnXMLData", "TombolEnding"),
             "TombolEnding", 0.7, x, y, 0.8, 0.8)
    world_buttons(c)
    shots.append(("village map (stage 5, ending button shown too)", p.image()))

    # mosque at stage 3: the ablution place glows
    p, c = screen()
    _put(c, _pic("embed/background", "bg_masjid"), 0, 0)
    _put_fig(c, _figure("masjidSkeletonXMLData", "masjidTexture", "masjidXMLData", "TempatWudhuAnimasi"),
             "tempatWudhuBersinar", 0.7, 510, 160, 1.05, 1.1)
    _put_fig(c, _figure("masjidSkeletonXMLData", "masjidTexture", "masjidXMLData", "TempatSholatAnimasi"),
             "tempatSholatIdle", 0, 60, 60)
    _put(c, _pic(ui_dir, "Tombol_kembaliMasjid"), 25, 480 - 56)
    world_buttons(c)
    shots.append(("mosque (stage 3)", p.image()))

    # Tovira's house at stage 6: the bin glows
    p, c = screen()
    _put(c, _pic("embed/background", "bg_rumahTovira"), 0, 0)
    _put_fig(c, _figure("toviraSkeletonXMLData", "toviraTexture", "toviraXMLData", "papan_Animasi"), "papanIdle", 0, 8, 70)
    _put_fig(c, _figure("toviraSkeletonXMLData", "toviraTexture", "toviraXMLData", "tempatSampah_animasi"),
             "tempatSampahBersinar", 0.7, 600, 110)
    _put(c, _pic(ui_dir, "Tombol_kembaliRumahTovira"), 600, 400)
    world_buttons(c)
    shots.append(("Tovira's house (stage 6)", p.image()))

    # the ablution game, with its HUD
    p, c = screen()
    _put(c, _pic("embed/Splash_Wudhu", "BG_wudhu"), 0, 0)
    ow = _figure("State_MiniGame_Wudhu/skeletonXMLData", "State_MiniGame_Wudhu/wudhuTexture",
                 "State_MiniGame_Wudhu/wudhuXMLData", "Orang Wudhu")
    _put_fig(c, ow, "kumur2", 0.2, 80, 80, 0.6103515625, 0.64)
    _put(c, _pic("embed/Splash_Wudhu", "Cek"), 530, 80)
    png, xml = os.path.join(COMPILED, "WudhuTexture1.png"), os.path.join(COMPILED, "WudhuXML1.xml")
    for i, n in enumerate((3, 1, 6, 2, 5, 4)):
        _put(c, _frame(png, xml, "Wudhu_%d" % n), [29, 154, 279, 404, 529, 654][i], 355, 101.5625, 104)
    _put(c, _pic(ui_dir, "HUD"), -3, -3, 722, 42)
    _put(c, _frame(os.path.join(APP, ui_dir, "UI_sprites.png"), os.path.join(APP, ui_dir, "UI_sprites.xml"), "Tombol_menu"),
         800 + 13 - 66, -10)
    text(c, "0:47", 230, 13, 25, "white", align="left")
    text(c, "2000", 550, 13, 25, "white")
    shots.append(("ablution game", p.image()))

    # the street game
    p, c = screen()
    _put(c, _pic("embed/background", "bg_membuangBatu"), 0, 0)
    cs = ("State_Clean_Street/SkeletonXMLData", "State_Clean_Street/textureImage", "State_Clean_Street/XMLData")
    _put_fig(c, _figure(*cs, "BESI_Animasi"), "idle", 0, 571.43, 87.27, 1.25, 1.25)
    _put_fig(c, _figure(*cs, "BUAH_Animasi"), "animate", 0.2, 571.43, 377.14, 1.25, 1.25)
    png, xml = os.path.join(COMPILED, "SplashStreet_sheetTex.png"), os.path.join(COMPILED, "SplashStreet_sheetXML.xml")
    for i, k in enumerate(("durian", "paku", "semangka", "ranjau", "PakuPayung")):
        _put(c, _frame(png, xml, "MembuangBatu_" + k), 800 * i / 6, 220)
    _put(c, _pic(ui_dir, "HUD"), -3, -3, 722, 42)
    shots.append(("street game", p.image()))

    # catching fruit
    p, c = screen()
    _put(c, _pic("embed/background", "MenangkapBuah_BG"), 0, 0)
    _put(c, _pic("embed/background", "MenangkapBuah_FG"), 0, 0)
    _put(c, from_image(Image.open(os.path.join(COMPILED, "bottomGround.png"))), 0, 480 - 48)
    cat = _figure("State_Catch_Fruit/SkeletonXMLData", "State_Catch_Fruit/textureImage", "State_Catch_Fruit/XMLData",
                  "AnimasiMenangkapBuah")
    _put_fig(c, cat, "gerak", 0.2, 400 - cat[0].size[0] / 2, 480 - 1.1 * cat[0].size[1])
    png, xml = os.path.join(COMPILED, "SplashFruit_sheetTex.png"), os.path.join(COMPILED, "SplashFruit_sheetXML.xml")
    for i, k in enumerate(("buah_apel", "Sampah_kaleng", "buah_pisang", "Sampah_ikan", "buah_anggur")):
        _put(c, _frame(png, xml, k), 800 * (i + 1) / 7 - 32, 60 + i * 50)
    _put(c, _pic(ui_dir, "HUD"), -3, -3, 722, 42)
    shots.append(("catching fruit", p.image()))

    # the report over the bed puzzle
    p, c = screen()
    _put(c, _pic("embed/Splash_MenataKasur", "BG"), 0, 20)
    _put(c, _pic("embed/Report", "Shade"), 0, 0)
    _put(c, _pic("embed/Report", "BG_hasil"), 400 - 210, 240 - 190)
    text(c, "4000", 329, 110 + 36, 75, (0.48, 0.23, 0.07), align="left")
    rp, rx = os.path.join(COMPILED, "Report_sheetTex.png"), os.path.join(COMPILED, "Report_sheetXML.xml")
    for j, nm in enumerate(("Tombol_mainLagi", "Tombol_beritahuTemen", "Tombol_lanjut")):
        _put(c, _frame(rp, rx, nm), [400 - 5 / 3 * 84, 400 - 42, 400 + 2 / 3 * 84][j], 240 + 1.2 * 78)
    for j in range(3):
        x = [400 - 5 / 3 * 56, 400 - 28, 400 + 2 / 3 * 56][j]
        _put(c, _frame(rp, rx, "slot_bintang"), x, 288 - 28)
        if j < 2:
            _put(c, _frame(rp, rx, "Bintang"), x, 288 - 28)
    shots.append(("star report", p.image()))

    cols = 2
    W = cols * 820 + 20
    Hh = ((len(shots) + cols - 1) // cols) * 530 + 60
    out = Pic(W, Hh)
    c = out.ctx
    c.set_source_rgb(1, 1, 1)
    c.paint()
    text(c, "Screens put together (figures at their suggested places)", 12, 30, 24, "out", align="left")
    for i, (label, img) in enumerate(shots):
        x, y = 20 + (i % cols) * 820, 60 + (i // cols) * 530
        _put(c, from_image(img), x, y)
        c.rectangle(x, y, 800, 480)
        stroke(c, (0.5, 0.5, 0.5), 1)
        text(c, label, x, y + 498, 16, "out", align="left")
    out.image().save(path, optimize=True)


if __name__ == "__main__":
    main()
