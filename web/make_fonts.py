"""Subsets the fonts the window's text resolves to (through fontconfig, as
the window does) to the characters the app can show, as WOFF2 web fonts with
a stylesheet naming them by their own families.

usage: make_fonts.py SOURCE_ROOT OUT_DIR
"""
import glob
import os
import subprocess
import sys

from fontTools import subset

# (CSS family, weight, style, fontconfig pattern): the faces the screens'
# font names come to on the desktop ("Verdana" -> DejaVu Sans, "TrebuchetMS"
# -> Open Sans, "Georgia" -> DejaVu Serif, Chinese -> Noto Sans CJK SC).
FACES = [
    ("DejaVu Sans", 400, "normal", "DejaVu Sans:weight=regular:slant=roman"),
    ("DejaVu Sans", 700, "normal", "DejaVu Sans:weight=bold:slant=roman"),
    ("Open Sans", 400, "normal", "Open Sans:weight=regular:slant=roman"),
    ("DejaVu Serif", 700, "normal", "DejaVu Serif:weight=bold:slant=roman"),
    ("DejaVu Serif", 400, "italic", "DejaVu Serif:weight=regular:slant=italic"),
    ("DejaVu Serif", 700, "italic", "DejaVu Serif:weight=bold:slant=italic"),
    ("Noto Sans CJK SC", 400, "normal", "Noto Sans CJK SC:weight=regular:lang=zh-cn"),
    ("Noto Sans CJK SC", 700, "normal", "Noto Sans CJK SC:weight=bold:lang=zh-cn"),
]


def shown_characters(root):
    """Every character of the app's sources, its settings file and the page,
    and all of printable ASCII (typed numbers, the toast)."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    files = []
    for folder in ("Classes", "KpCCUtility", "KpCCHelper", "KpUtility"):
        files += glob.glob(os.path.join(root, folder, "*.cpp"))
        files += glob.glob(os.path.join(root, folder, "*.h"))
    files += glob.glob(os.path.join(root, "resources", "app_publish", "*.txt"))
    files += glob.glob(os.path.join(root, "web", "page", "*"))  # the page's own texts
    for name in files:
        with open(name, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) >= 0xA0)
    return "".join(sorted(chars))


def resolve(pattern):
    out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", pattern], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    return out[0], int(out[1] or 0)


def main():
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    text = shown_characters(root)
    css = []
    for family, weight, style, pattern in FACES:
        path, index = resolve(pattern)
        name = "%s-%d-%s.woff2" % (family.replace(" ", ""), weight, style)
        target = os.path.join(out, name)
        stamp = "%s %d %s\n" % (path, index, text)
        stamp_file = target + ".stamp"
        if not (os.path.exists(target) and os.path.exists(stamp_file)
                and open(stamp_file, encoding="utf-8").read() == stamp):
            options = subset.Options()
            options.flavor = "woff2"
            options.font_number = index
            options.layout_features = ["*"]
            options.name_IDs = ["*"]
            options.notdef_outline = True
            font = subset.load_font(path, options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(font)
            subset.save_font(font, target, options)
            with open(stamp_file, "w", encoding="utf-8") as f:
                f.write(stamp)
            print("web: font %s from %s" % (name, os.path.basename(path)), file=sys.stderr)
        css.append('@font-face { font-family: "%s"; font-weight: %d; font-style: %s; '
                   'src: url("%s") format("woff2"); font-display: block; }'
                   % (family, weight, style, name))
    with open(os.path.join(out, "fonts.css"), "w", encoding="utf-8") as f:
        f.write("\n".join(css) + "\n")


main()
