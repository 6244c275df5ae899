#!/usr/bin/python3
"""Renders every picture, atlas and skeleton of the game from assets/src/manifest.json.

    /usr/bin/python3 tools/art/build.py            # everything
    /usr/bin/python3 tools/art/build.py --only BG  # pictures/atlases/skeletons whose key contains BG

Writes assets/app/embed/** and assets/compiled/**. Needs Debian's python3-cairo, python3-pil,
python3-numpy and fonts-quicksand; the game itself needs none of them."""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import backgrounds as bgs  # noqa: E402
import figures as figs  # noqa: E402
import pictures as pics  # noqa: E402
import props  # noqa: E402
import ui  # noqa: E402
from rig import skeleton_xml, pose, bounds  # noqa: E402
from style import Pic, save_png, stroke  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MANIFEST = os.path.join(ROOT, "assets", "src", "manifest.json")
APP = os.path.join(ROOT, "assets", "app")
COMPILED = os.path.join(ROOT, "assets", "compiled")


def _fruit(ctx, w, h, a):
    props.fruit(ctx, a["kind"], w, h, fresh_halo=a.get("halo", True))


# draw name -> function(ctx, w, h, args)
DRAW = {
    "bg_menu": lambda c, w, h, a: bgs.bg_menu(c, w, h),
    "mainmap": lambda c, w, h, a: bgs.mainmap(c, w, h),
    "lava_tiled": lambda c, w, h, a: bgs.lava_tiled(c, w, h),
    "glow_tiled": lambda c, w, h, a: bgs.glow_tiled(c, w, h),
    "bg_kamar": lambda c, w, h, a: bgs.bg_kamar(c, w, h),
    "bg_masjid": lambda c, w, h, a: bgs.bg_masjid(c, w, h),
    "bg_rumahTovira": lambda c, w, h, a: bgs.bg_rumahTovira(c, w, h),
    "bg_g_pakaian": lambda c, w, h, a: bgs.bg_g_pakaian(c, w, h),
    "bg_catch": lambda c, w, h, a: bgs.bg_catch(c, w, h),
    "fg_catch": lambda c, w, h, a: bgs.fg_catch(c, w, h),
    "bottom_ground": lambda c, w, h, a: bgs.bottom_ground(c, w, h),
    "bg_membuangBatu": lambda c, w, h, a: bgs.bg_membuangBatu(c, w, h),
    "bg_leaderboard": lambda c, w, h, a: bgs.bg_leaderboard(c, w, h),
    "bg_buangSampah": lambda c, w, h, a: bgs.bg_buangSampah(c, w, h),
    "bg_matematika": lambda c, w, h, a: bgs.bg_matematika(c, w, h),
    "board": lambda c, w, h, a: bgs.board(c, w, h),
    "efek_salah": lambda c, w, h, a: bgs.efek_salah(c, w, h),
    "bg_puzzle": lambda c, w, h, a: bgs.bg_puzzle(c, w, h),
    "bg_wudhu": lambda c, w, h, a: bgs.bg_wudhu(c, w, h),
    "logo": lambda c, w, h, a: pics.logo(c, w, h),
    "shade_loading": lambda c, w, h, a: pics.shade_loading(c, w, h),
    "shade_report": lambda c, w, h, a: pics.shade_report(c, w, h),
    "shade_pause": lambda c, w, h, a: pics.shade_pause(c, w, h),
    "bg_hasil": lambda c, w, h, a: pics.bg_hasil(c, w, h),
    "blok": lambda c, w, h, a: pics.blok(c, w, h),
    "cek": lambda c, w, h, a: pics.cek(c, w, h),
    "hud": lambda c, w, h, a: pics.hud(c, w, h),
    "tutorial": lambda c, w, h, a: pics.tutorial(c, w, h),
    "hint": lambda c, w, h, a: pics.hint_picture(c, a["key"], w, h),
    "box_keluar": lambda c, w, h, a: pics.box_keluar(c, w, h),
    "box_lanjut": lambda c, w, h, a: pics.box_lanjut(c, w, h),
    "pill": lambda c, w, h, a: ui.pill_button(c, w, h, a["label"], a["colour"], icon=a.get("icon")),
    "round": lambda c, w, h, a: ui.round_button(c, w, h, a["icon"], a["colour"], label=a.get("label")),
    "menu_button": lambda c, w, h, a: pics.menu_button(c, a["icon"], w, h, a["colour"]),
    "menu_shade": lambda c, w, h, a: pics.menu_shade(c, w, h),
    "tombol_menu": lambda c, w, h, a: pics.tombol_menu(c, w, h),
    "title_borquental": lambda c, w, h, a: pics.title_borquental(c, w, h),
    "title_zendrill": lambda c, w, h, a: pics.title_zendrill(c, w, h),
    "star": lambda c, w, h, a: ui.star_picture(c, w / 2, h / 2, w * 0.46),
    "star_slot": lambda c, w, h, a: ui.star_slot(c, w, h),
    "card_back": lambda c, w, h, a: props.card_back(c, w, h),
    "card": lambda c, w, h, a: props.card_face(c, a["kind"], w, h),
    "fruit": _fruit,
    "rubbish": lambda c, w, h, a: props.rubbish(c, a["kind"], w, h),
    "metal": lambda c, w, h, a: props.metal(c, a["kind"], w, h),
    "wudhu_card": lambda c, w, h, a: pics.wudhu_card(c, a["n"], w, h),
    "wet": lambda c, w, h, a: props.wet_item(c, a["n"], w, h),
    "dry": lambda c, w, h, a: props.dry_item(c, a["n"], w, h),
    "tile": lambda c, w, h, a: props.math_tile(c, a["sym"], w, h),
    "loading_picture": lambda c, w, h, a: pics.loading_picture(c, w, h),
}

# figure build name -> function() returning (Skel, frames)
BUILD = {
    "bin_organik": lambda: figs.bin_figure("Animasi_tempatSampahOrganik", "binO", "green", "leaf"),
    "bin_nonorganik": lambda: figs.bin_figure("Animasi_tempatSampahNonOrganik", "binN", "honey", "bottle"),
    "ending_button": lambda: figs.ending_figure(),
    "map_rumah": lambda: figs.glow_object("Rumah_Animasi", "rumah", 150, 135, figs.draw_rumah, None, "rumahIdle"),
    "map_masjid": lambda: figs.glow_object("Masjid_Animasi", "masjid", 150, 160, figs.draw_masjid, "masjidBersinar", "masjidIdle"),
    "map_kebun": lambda: figs.glow_object("Kebun_Animasi", "kebun", 170, 120, figs.draw_kebun, "kebunBersinar", "kebunIdle"),
    "map_rumahTovira": lambda: figs.glow_object("RumahTovira_Animasi", "rumahTovira", 150, 135, figs.draw_rumah_tovira,
                                                "rumahToviraBersinar", "rumahToviraIdle"),
    "map_batu": lambda: figs.glow_object("Batu_Animasi", "batu", 130, 100, figs.draw_batu, "batuBersinar", "batuIdle"),
    "lemari": lambda: figs.glow_object("Animasi_lemari", "lemari", 150, 220, figs.draw_wardrobe, "lemari_Bersinar", "lemari_Idle"),
    "pintu": lambda: figs.glow_object("Animasi_pintu", "pintu", 110, 200, figs.draw_door, "pintu_Bersinar", "pintu_Idle"),
    "kasur": lambda: figs.glow_object("Animasi_Kasur", "kasur", 300, 140, figs.draw_bed, "kasur_Bersinar", "kasur_Idle"),
    "tempat_wudhu": lambda: figs.glow_object("TempatWudhuAnimasi", "tWudhu", 229, 156, figs.draw_tempat_wudhu,
                                             "tempatWudhuBersinar", "tempatWudhuIdle"),
    "tempat_sholat": lambda: figs.glow_object("TempatSholatAnimasi", "tSholat", 308, 284, figs.draw_tempat_sholat,
                                              "tempatSholatBersinar", "tempatSholatIdle"),
    "tempat_sampah": lambda: figs.glow_object("tempatSampah_animasi", "tSampah", 150, 150, figs.draw_tempat_sampah,
                                              "tempatSampahBersinar", "tempatSampahIdle"),
    "papan": lambda: figs.glow_object("papan_Animasi", "papan", 250, 190, figs.draw_papan, "papanBersinar", "papanIdle"),
    "pendaru": figs.pendaru_standing,
    "kupu2": figs.butterfly,
    "orang_wudhu": figs.wudhu_figure,
    "catcher": figs.catcher,
    "collector_besi": lambda: figs.collector_figure("BESI_Animasi", "besi", "besi"),
    "collector_buah": lambda: figs.collector_figure("BUAH_Animasi", "buah", "buah"),
}


def save(img, path):
    ensure_dir(path)
    save_png(img, path)


def render(draw, w, h, args=None):
    p = Pic(w, h)
    DRAW[draw](p.ctx, w, h, args or {})
    return p.image()


def ensure_dir(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)


def write_text(path, s):
    ensure_dir(path)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(s)


def puzzle_frames(level, spec):
    pw, ph = spec["picture"]
    cw, chh = spec["piece"]
    whole = Pic(pw, ph)
    props.bed_scene(whole.ctx, pw, ph, level)
    img = whole.image()
    out = []
    for n in range(6):
        cx, cy = (n % 3) * cw, (n // 3) * chh
        piece = img.crop((cx, cy, cx + cw, cy + chh))
        # a soft light edge so a loose piece reads as a piece of a picture
        p = Pic(cw, chh)
        from style import from_image, rrect
        p.ctx.set_source_surface(from_image(piece), 0, 0)
        p.ctx.paint()
        rrect(p.ctx, 1.5, 1.5, cw - 3, chh - 3, 6)
        stroke(p.ctx, "white", 3, 0.7)
        name = spec["frame"].replace("{L}", str(level)).replace("{n}", str(n + 1))
        out.append((name, p.image()))
    return out


def frames_of(entry):
    out = []
    for fr in entry.get("frames", []):
        w, h = fr["size"]
        out.append((fr["name"], render(fr["draw"], w, h, fr.get("args"))))
    for seq in entry.get("sequences", []):
        w, h = seq["size"]
        for i in range(seq["count"]):
            p = Pic(w, h)
            pics.feedback(p.ctx, seq["args"]["kind"], i, seq["count"], w, h)
            out.append(("%s%d" % (seq["prefix"], i), p.image()))
    return out


def wanted(key, only):
    return not only or any(o in key for o in only)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", nargs="*", default=[], help="build only keys containing one of these")
    opt = ap.parse_args()
    with open(MANIFEST, encoding="utf-8") as f:
        m = json.load(f)

    for pic in m["pictures"]:
        if not wanted(pic["key"], opt.only):
            continue
        w, h = pic["size"]
        path = os.path.join(APP, pic["folder"], pic["key"] + ".png")
        ensure_dir(path)
        save_png(render(pic["draw"], w, h, pic.get("args")), path)
        print("picture", pic["key"])

    for at in m["atlases"]:
        if not wanted(at["key"], opt.only):
            continue
        frames = puzzle_frames(at["puzzle"], m["puzzle"]) if "puzzle" in at else frames_of(at)
        sheet, xml = atlas.pack(frames, at["key"] + ".png")
        base = os.path.join(APP, at["folder"], at["key"])
        ensure_dir(base)
        save_png(sheet, base + ".png")
        write_text(base + ".xml", xml)
        print("atlas", at["key"], sheet.size)

    for ca in m["compiled_atlases"]:
        if not wanted(ca["name"] + ca["picture"], opt.only):
            continue
        sheet, xml = atlas.pack(frames_of(ca), os.path.basename(ca["picture"]) + ".png")
        save(sheet, os.path.join(COMPILED, ca["picture"] + ".png"))
        write_text(os.path.join(COMPILED, ca["description"] + ".xml"), xml)
        print("compiled atlas", ca["name"], sheet.size)

    for cp in m["compiled_pictures"]:
        if not wanted(cp["constant"], opt.only):
            continue
        w, h = cp["size"]
        path = os.path.join(COMPILED, cp["constant"] + ".png")
        ensure_dir(path)
        save_png(render(cp["draw"], w, h), path)
        print("compiled picture", cp["constant"])

    for sk in m["skeletons"]:
        if not wanted(sk["name"] + sk["skeleton"] + "".join(f["figure"] for f in sk["figures"]), opt.only):
            continue
        skels, frames = [], {}
        for fig in sk["figures"]:
            s, fr = BUILD[fig["build"]]()
            if s.name != fig["figure"]:
                raise SystemExit("build %s made figure %r, the manifest says %r" % (fig["build"], s.name, fig["figure"]))
            names = [a.name for a in s.anims]
            if sorted(names) != sorted(fig["animations"]):
                raise SystemExit("figure %s has animations %s, the manifest says %s" % (s.name, names, fig["animations"]))
            missing = s.frames_used() - set(fr)
            if missing:
                raise SystemExit("figure %s uses frames it does not draw: %s" % (s.name, sorted(missing)))
            x0, y0, x1, y1 = bounds(s, fr, pose(s))
            if abs(x0) > 0.5 or abs(y0) > 0.5:
                raise SystemExit("figure %s: its resting picture starts at (%.1f, %.1f), not at the origin" % (s.name, x0, y0))
            for k, v in fr.items():
                if k in frames and frames[k] is not v and k != "sparkle":
                    raise SystemExit("frame %s drawn twice in %s" % (k, sk["name"]))
                frames.setdefault(k, v)
            skels.append(s)
        used = set()
        for s in skels:
            used |= s.frames_used()
        sheet, xml = atlas.pack([(k, frames[k].image()) for k in sorted(used)],
                                os.path.basename(sk["picture"]) + ".png")
        save(sheet, os.path.join(COMPILED, sk["picture"] + ".png"))
        write_text(os.path.join(COMPILED, sk["description"] + ".xml"), xml)
        write_text(os.path.join(COMPILED, sk["skeleton"] + ".xml"),
                   skeleton_xml(skels, "Borquentival Zendrill figures: %s. Made by tools/art/build.py from "
                                       "assets/src/manifest.json; edit the drawing code, not this file." % sk["name"]))
        print("skeleton", sk["skeleton"], [s.name for s in skels], [s.size for s in skels], sheet.size)


if __name__ == "__main__":
    main()
