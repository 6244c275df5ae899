#!/usr/bin/python3
"""One contact sheet of the screens scenario's screenshots, each under its name, to look at every
screen at rest and in play side by side:

    /usr/bin/python3 tools/art/screens_sheet.py [SHOTS_DIR] [--out FILE] [--columns N]

SHOTS_DIR defaults to build-rel/tests/scenarios/screens/shots (run the scenario first, e.g.
`ctest -R scenario.screens` in build-rel); FILE defaults to SHOTS_DIR/../screens_sheet.png.
Screenshots come in the order tests/scenarios/screens.script takes them, any others after by
name. Same screenshots, same sheet."""
import argparse
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tests", "scenarios", "screens.script")
FONT = os.path.join(ROOT, "assets", "fonts", "Quicksand-Bold.ttf")

CELL_W, CELL_H = 400, 240  # half the stage
LABEL_H = 26
GAP = 8


def ordered(shots_dir):
    """The PNGs of shots_dir in the script's order, then the rest by name."""
    names = sorted(f for f in os.listdir(shots_dir) if f.endswith(".png"))
    order = []
    if os.path.exists(SCRIPT):
        with open(SCRIPT, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"\s*screenshot\s+(\S+)\s*$", line)
                if m and os.path.basename(m.group(1)) in names:
                    order.append(os.path.basename(m.group(1)))
    return order + [n for n in names if n not in order]


def sheet(shots_dir, columns):
    names = ordered(shots_dir)
    if not names:
        sys.exit("no screenshots in %s" % shots_dir)
    rows = (len(names) + columns - 1) // columns
    width = GAP + columns * (CELL_W + GAP)
    height = GAP + rows * (LABEL_H + CELL_H + GAP)
    out = Image.new("RGB", (width, height), (40, 40, 46))
    draw = ImageDraw.Draw(out)
    font = ImageFont.truetype(FONT, 18) if os.path.exists(FONT) else ImageFont.load_default()
    for i, name in enumerate(names):
        x = GAP + (i % columns) * (CELL_W + GAP)
        y = GAP + (i // columns) * (LABEL_H + CELL_H + GAP)
        draw.text((x + 4, y + 2), os.path.splitext(name)[0], fill=(240, 240, 240), font=font)
        with Image.open(os.path.join(shots_dir, name)) as shot:
            pic = shot.convert("RGB").resize((CELL_W, CELL_H), Image.LANCZOS)
        out.paste(pic, (x, y + LABEL_H))
    return out, len(names)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("shots", nargs="?", default=os.path.join(ROOT, "build-rel", "tests", "scenarios", "screens", "shots"))
    ap.add_argument("--out")
    ap.add_argument("--columns", type=int, default=4)
    args = ap.parse_args()
    if args.columns < 1:
        sys.exit("--columns must be at least 1")
    if not os.path.isdir(args.shots):
        sys.exit("no folder %s: run the screens scenario first" % args.shots)
    out_file = args.out or os.path.join(os.path.dirname(os.path.abspath(args.shots)), "screens_sheet.png")
    img, n = sheet(args.shots, args.columns)
    img.save(out_file, optimize=False)
    print("%s: %d screenshots" % (out_file, n))


if __name__ == "__main__":
    main()
