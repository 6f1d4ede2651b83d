#!/usr/bin/python3
"""Writes assets/pictures/glyphs.svg: the words the pictures show, as outlines.

The key and indicator pictures carry text ("7", "AC", "M+", "中", ...). It is
converted to paths here, once, so that rendering needs no fonts and gives the
same pixels on every machine. Each word is one <path id="word-..."> at a font
size of 1, centred on the origin: horizontally on its advance, vertically on
the capital height (so digits and capitals sit in the middle of a key).

Needs: python3-fonttools, fonts-dejavu-core, fonts-noto-cjk.
Run from anywhere; rerun only when the word list below changes.
"""
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTCollection, TTFont

LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# id -> text. The minus sign is U+2212, as a calculator prints it.
WORDS = {
    **{str(d): str(d) for d in range(10)},
    "AC": "AC",
    "C": "C",
    "MC": "MC",
    "MR": "MR",
    "M-plus": "M+",
    "M-minus": "M\u2212",
    "EN": "EN",
    "zh": "\u4e2d",
    "123": "123",
}


def load(path):
    if path.endswith(".ttc"):
        for font in TTCollection(path).fonts:
            if "SC" in font["name"].getDebugName(1):
                return font
        raise SystemExit(f"no Simplified Chinese face in {path}")
    return TTFont(path)


def word_path(fonts, text):
    """Outline of text at font size 1, y down, centred as described above."""
    latin = fonts[0]
    # DejaVu's OS/2 table predates the capital height field: measure an H.
    cap = latin["glyf"]["H"].yMax / latin["head"].unitsPerEm
    pieces = []
    x = 0.0
    for ch in text:
        font = next(f for f in fonts if ord(ch) in f.getBestCmap())
        upm = font["head"].unitsPerEm
        glyph_name = font.getBestCmap()[ord(ch)]
        glyphs = font.getGlyphSet()
        pieces.append((glyphs, glyph_name, x, upm))
        x += glyphs[glyph_name].width / upm
    advance = x
    svg = SVGPathPen(None, ntos=lambda v: f"{v:.4f}".rstrip("0").rstrip("."))
    for glyphs, glyph_name, x, upm in pieces:
        # Font units are y up from the baseline; pictures are y down.
        s = 1.0 / upm
        pen = TransformPen(svg, (s, 0, 0, -s, x - advance / 2, cap / 2))
        glyphs[glyph_name].draw(pen)
    return svg.getCommands()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "pictures", "glyphs.svg")
    fonts = [load(LATIN), load(CJK)]
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg">',
        "  <!-- Written by tools/pictures/make_glyphs.py from DejaVu Sans Bold and",
        "       Noto Sans CJK SC Bold: words at font size 1, centred on the origin. -->",
        "  <defs>",
    ]
    for key, text in WORDS.items():
        lines.append(f'    <path id="word-{key}" d="{word_path(fonts, text)}"/>')
    lines += ["  </defs>", "</svg>", ""]
    with open(os.path.normpath(out), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
