"""Packs frames into one sheet and writes its Starling-style XML description."""
from xml.sax.saxutils import quoteattr

from PIL import Image

MAX_SIDE = 2048
PAD = 2


def _trim(img):
    """Crops fully transparent borders; returns (image, offset x, offset y) or the image whole."""
    box = img.getchannel("A").getbbox()
    if box is None:
        return img.crop((0, 0, 1, 1)), 0, 0
    return img.crop(box), box[0], box[1]


def pack(frames, image_path, trim=False):
    """frames: list of (name, PIL RGBA image). Returns (sheet image, XML text).

    Shelf packing, tallest first, in the narrowest power-of-two width that keeps the sheet at most
    MAX_SIDE high. `trim` crops transparent borders and records frameX/frameY/frameWidth/frameHeight
    so the frame keeps its logical size."""
    items = []
    for name, img in frames:
        if trim:
            t, ox, oy = _trim(img)
            items.append((name, t, (ox, oy, img.width, img.height)))
        else:
            items.append((name, img, None))
    order = sorted(items, key=lambda it: (-it[1].height, -it[1].width, it[0]))
    widest = max(it[1].width for it in items) + 2 * PAD
    width = 64
    while width < widest:
        width *= 2
    while True:
        places, x, y, shelf = {}, PAD, PAD, 0
        for name, img, _ in order:
            if x + img.width + PAD > width:
                x, y, shelf = PAD, y + shelf + PAD, 0
            places[name] = (x, y)
            x += img.width + PAD
            shelf = max(shelf, img.height)
        height = y + shelf + PAD
        if height <= width or width >= MAX_SIDE:
            break
        width *= 2
    if height > MAX_SIDE or width > MAX_SIDE:
        raise SystemExit("atlas %s does not fit in %d px" % (image_path, MAX_SIDE))
    h2 = 64
    while h2 < height:
        h2 *= 2
    sheet = Image.new("RGBA", (width, h2), (0, 0, 0, 0))
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<TextureAtlas imagePath=%s>" % quoteattr(image_path)]
    for name, img, tr in items:  # XML in the order given (the manifest's order)
        px, py = places[name]
        sheet.paste(img, (px, py))
        attrs = 'name=%s x="%d" y="%d" width="%d" height="%d"' % (quoteattr(name), px, py, img.width, img.height)
        if tr is not None and (tr[0] or tr[1] or tr[2] != img.width or tr[3] != img.height):
            attrs += ' frameX="%d" frameY="%d" frameWidth="%d" frameHeight="%d"' % (-tr[0], -tr[1], tr[2], tr[3])
        lines.append("  <SubTexture %s/>" % attrs)
    lines.append("</TextureAtlas>")
    return sheet, "\n".join(lines) + "\n"
