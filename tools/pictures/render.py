#!/usr/bin/env python3
"""Renders every picture of the screens, and the application icon, from the
SVG sources in assets/pictures into resources/, at 2 pixels per point.

The PNGs are committed, so building, testing and running never need this
script. Besides the committed files it writes, under build/pictures/ (not
committed), a contact sheet of all pictures and previews of the main screen
and the settings panel laid out as the screens place them, for looking at.

Needs: librsvg2-bin (rsvg-convert), optipng and python3. The outlines of the words on
the keys come from assets/pictures/glyphs.svg (see make_glyphs.py), so no
font is needed to render the pictures; the sheet's captions use any font.

Usage: tools/pictures/render.py            render into resources/
       tools/pictures/render.py --check    render into a temporary folder and
                                           fail unless the committed files
                                           are reproduced byte for byte
"""
import base64
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SOURCES = os.path.join(ROOT, "assets", "pictures")
SCALE = 2  # pixels per point, the content scale the screens read pictures at

# The main screen's pictures, found in its own folder.
HOME = [
    "logo", "settings",
    "language_en", "language_zh", "language_close",
    "language_speaking_1", "language_speaking_2", "language_speaking_3", "language_speaking_4",
    "button_orange_normal", "button_pink_normal", "button_blue_normal",
    "button_purple_normal", "button_green_normal",
    "ac", "c", "back", "sound",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "point", "negative", "plus", "minus", "times", "divide", "equal",
    "mc", "mr", "m_plus", "m_minus",
    "display_refused",
]
# The panels' pictures, shared by the settings and the about panel.
COMMON = [
    "black_bg", "settings_frame", "settings_close",
    "settings_button_frame_green", "settings_button_enabled", "settings_button_disabled",
]
# Portrait design sizes the resolution table can choose; each gets a
# background of exactly its size in its resolution folder.
BACKGROUND_SIZES = [(320, 480), (320, 512), (320, 533), (320, 568), (384, 512)]
BACKGROUND_HEIGHT = 568  # the height the background sources are drawn for
ICON_SIZES = [48, 64, 128, 256]
ICON_POINTS = 48  # the icon source's size


def rsvg(args, source, output):
    os.makedirs(os.path.dirname(output), exist_ok=True)
    subprocess.run(["rsvg-convert", *args, "-o", output, os.path.join(SOURCES, source)], check=True)


def has_transparency_chunk(path):
    """Whether a PNG keeps its transparency in a tRNS chunk (a palette's
    alpha), read from the chunk list."""
    with open(path, "rb") as f:
        data = f.read()
    at = 8
    while at + 8 <= len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        if data[at + 4:at + 8] == b"tRNS":
            return True
        at += 12 + length
    return False


def repack(path):
    """Rewrites a PNG losslessly for quick decoding: unfiltered rows at the
    fastest deflate level, and a palette where the picture has at most 256
    colours. rsvg-convert's filtered, tightly packed stream makes zlib copy
    the long flat runs of these pictures byte after byte, and the screens
    decode them every time they start: this way it is four times quicker,
    for a few kilobytes more.

    A picture with transparency keeps rsvg-convert's RGBA instead of a
    palette: libpng would expand such a palette to RGBA pixel by pixel on
    every start, which costs more than reading the longer flat runs."""
    original = path + ".rgba"
    shutil.copyfile(path, original)
    options = ["-quiet", "-force", "-f0", "-zc1", "-zm8", "-zs0"]
    subprocess.run(["optipng", *options, path], check=True)
    if has_transparency_chunk(path):
        os.replace(original, path)
        subprocess.run(["optipng", *options, "-nc", "-nb", "-np", path], check=True)
    else:
        os.remove(original)


def render(out):
    """Writes every committed file under the resource root `out`."""
    written = []

    def png(source, target, args=("-z", str(SCALE))):
        path = os.path.join(out, target)
        rsvg(list(args), source + ".svg", path)
        repack(path)
        written.append(target)

    for name in HOME:
        png(name, f"class/home/{name}.png")
    for name in COMMON:
        png(name, f"class/common/{name}.png")
    for w, h in BACKGROUND_SIZES:
        # The middle h points of the tall source: the screen is laid out
        # from the window's centre.
        source = "main_bg" if w == 320 else "main_bg_wide"
        top = -(BACKGROUND_HEIGHT - h) * SCALE // 2
        png(source, f"{w}x{h}/main_bg.png",
            ("-z", str(SCALE), f"--page-width={w * SCALE}", f"--page-height={h * SCALE}", f"--top={top}"))
    # Any other window (320 points wide, up to 568 high) centres the whole
    # tall picture, which covers it.
    png("main_bg", "class/home/main_bg.png")
    for px in ICON_SIZES:
        png("vocalino", f"icons/hicolor/{px}x{px}/apps/vocalino.png", ("-z", repr(px / ICON_POINTS)))
    # The scalable icon must stand alone in an icon theme: rsvg-convert
    # writes it with the palette and the shared shapes resolved.
    target = "icons/hicolor/scalable/apps/vocalino.svg"
    rsvg(["-f", "svg"], "vocalino.svg", os.path.join(out, target))
    written.append(target)
    return written


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def write_svg_png(svg_text, output):
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        name = f.name
    try:
        subprocess.run(["rsvg-convert", "-o", output, name], check=True)
    finally:
        os.unlink(name)


def contact_sheet(out, files, output):
    """Every PNG at its own pixel size (large ones halved), named, on a
    checkerboard so that transparency shows."""
    cell_w, cell_h, cols = 340, 270, 6
    pngs = [f for f in files if f.endswith(".png")]
    rows = (len(pngs) + cols - 1) // cols
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * cell_w}" height="{rows * cell_h}">',
        '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#bbb"/><rect width="8" height="8" fill="#ddd"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#ddd"/></pattern></defs>',
        '<rect width="100%" height="100%" fill="#fff"/>',
    ]
    for i, rel in enumerate(pngs):
        x0, y0 = (i % cols) * cell_w, (i // cols) * cell_h
        w, h = png_size(os.path.join(out, rel))
        k = min(1.0, (cell_w - 20) / w, (cell_h - 50) / h)
        dw, dh = w * k, h * k
        x, y = x0 + (cell_w - dw) / 2, y0 + 10 + (cell_h - 50 - dh) / 2
        parts.append(f'<rect x="{x}" y="{y}" width="{dw}" height="{dh}" fill="url(#check)"/>')
        parts.append(f'<image x="{x}" y="{y}" width="{dw}" height="{dh}" href="{data_uri(os.path.join(out, rel))}"/>')
        size = f"{w}x{h} px" + ("" if k == 1.0 else f", shown x{k:.2f}")
        for line, text in enumerate((rel, size)):
            parts.append(f'<text x="{x0 + cell_w / 2}" y="{y0 + cell_h - 26 + 15 * line}" '
                         f'font-family="sans-serif" font-size="13" text-anchor="middle">{text}</text>')
    parts.append("</svg>")
    write_svg_png("\n".join(parts), output)


# Where the main screen places its pictures: offsets from the window's
# centre in points, y up.
KEY_COLUMNS = [-118, -40, 40, 118]
KEY_ROWS = [71, 24, -24, -71, -118, -166]
KEY_GRID = [
    [("green", "mc"), ("green", "m_plus"), ("green", "m_minus"), ("green", "mr")],
    [("pink", "ac"), ("pink", "back"), ("orange", "sound"), ("purple", "divide")],
    [("blue", "7"), ("blue", "8"), ("blue", "9"), ("purple", "times")],
    [("blue", "4"), ("blue", "5"), ("blue", "6"), ("purple", "minus")],
    [("blue", "1"), ("blue", "2"), ("blue", "3"), ("purple", "plus")],
    [("blue", "negative"), ("blue", "0"), ("blue", "point"), ("purple", "equal")],
]


def preview_main(out, w, h, output, indicator="language_en"):
    """The main screen as it is built, with sample display texts."""
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * SCALE}" height="{h * SCALE}" '
             f'viewBox="0 0 {w} {h}">']

    def image(rel, dx, dy):
        pw, ph = png_size(os.path.join(out, rel))
        x, y = w / 2 + dx - pw / SCALE / 2, h / 2 - dy - ph / SCALE / 2
        parts.append(f'<image x="{x}" y="{y}" width="{pw / SCALE}" height="{ph / SCALE}" '
                     f'href="{data_uri(os.path.join(out, rel))}"/>')

    image(f"{w}x{h}/main_bg.png", 0, 0)
    image("class/home/logo.png", -134, 212)
    image("class/home/settings.png", 136, 212)
    image(f"class/home/{indicator}.png", 86, 222)

    def label(text, x, dy, size, colour, anchor, family):
        # A label's anchor (., 0.5) centres its line box on the point.
        parts.append(f'<text x="{x}" y="{h / 2 - dy}" font-family="{family}" font-size="{size}" '
                     f'fill="{colour}" text-anchor="{anchor}" dominant-baseline="central">{text}</text>')

    label("M", 15, 171, 20, "rgb(245,127,0)", "start", "DejaVu Sans, sans-serif")
    label("1234567.89 +", w - 10, 171, 20, "rgb(245,127,0)", "end", "DejaVu Sans, sans-serif")
    label("-9876543.21", w - 6, 133, 50, "rgb(20,160,33)", "end", "DejaVu Sans, sans-serif")
    for row, dy in zip(KEY_GRID, KEY_ROWS):
        for (colour, symbol), dx in zip(row, KEY_COLUMNS):
            image(f"class/home/button_{colour}_normal.png", dx, dy)
            image(f"class/home/{symbol}.png", dx, dy)
    parts.append("</svg>")
    write_svg_png("\n".join(parts), output)


def preview_settings(out, w, h, output):
    """The settings panel over the main screen, voice on, key sounds off."""
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * SCALE}" height="{h * SCALE}" '
             f'viewBox="0 0 {w} {h}">']

    def image(rel, x, y, width=None, height=None):
        pw, ph = png_size(os.path.join(out, rel))
        width, height = width or pw / SCALE, height or ph / SCALE
        parts.append(f'<image x="{x - width / 2}" y="{y - height / 2}" width="{width}" height="{height}" '
                     f'preserveAspectRatio="none" href="{data_uri(os.path.join(out, rel))}"/>')

    def centre(dx, dy):
        return w / 2 + dx, h / 2 - dy

    def label(text, x, y, size, anchor="start"):
        parts.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
                     f'fill="rgb(83,7,136)" text-anchor="{anchor}" dominant-baseline="central">{text}</text>')

    image(f"{w}x{h}/main_bg.png", *centre(0, 0))
    image("class/common/black_bg.png", *centre(0, 0), w, h)
    image("class/common/settings_frame.png", *centre(0, 0))
    image("class/common/settings_close.png", *centre(136, 171))
    label("Voice:", *centre(-118, 111), 20)
    image("class/common/settings_button_frame_green.png", *centre(79, 110))
    label("English", *centre(79, 110), 20, "middle")
    label("Key sounds:", *centre(-118, 35), 20)
    image("class/common/settings_button_disabled.png", *centre(79, 34))
    label("About us:", *centre(-118, -46), 20)
    label("Vocalino", *centre(-118, -85), 16)
    label("V1.0.0", *centre(-118, -117), 16)
    parts.append("</svg>")
    write_svg_png("\n".join(parts), output)


def main(argv):
    check = "--check" in argv[1:]
    resources = os.path.join(ROOT, "resources")
    if check:
        with tempfile.TemporaryDirectory() as tmp:
            files = render(tmp)
            differ = [f for f in files
                      if not os.path.exists(os.path.join(resources, f))
                      or not filecmp.cmp(os.path.join(tmp, f), os.path.join(resources, f), shallow=False)]
        for f in differ:
            print(f"differs from its source: resources/{f}", file=sys.stderr)
        print(f"{len(files) - len(differ)} of {len(files)} pictures reproduced")
        return 1 if differ else 0

    files = render(resources)
    looks = os.path.join(ROOT, "build", "pictures")
    os.makedirs(looks, exist_ok=True)
    contact_sheet(resources, files, os.path.join(looks, "contact_sheet.png"))
    preview_main(resources, 320, 480, os.path.join(looks, "main_320x480.png"))
    preview_main(resources, 320, 568, os.path.join(looks, "main_320x568.png"), "language_speaking_4")
    preview_main(resources, 384, 512, os.path.join(looks, "main_384x512.png"), "language_close")
    preview_settings(resources, 320, 480, os.path.join(looks, "settings_320x480.png"))
    print(f"{len(files)} pictures written; contact sheet and previews in {os.path.relpath(looks, ROOT)}/")
    return 0


if __name__ == "__main__":
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is missing: apt-get install librsvg2-bin")
    if shutil.which("optipng") is None:
        sys.exit("optipng is missing: apt-get install optipng")
    sys.exit(main(sys.argv))
