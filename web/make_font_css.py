#!/usr/bin/env python3
"""Writes the page's font: the glyphs the screen can show, cut from a monospace
TrueType font, as WOFF2 inside a style sheet, so that the page needs no second
request for it and the font loads from file:// too.

usage: make_font_css.py FONT.ttf GLYPH_TABLE.hpp OUTPUT.css
"""
import base64
import io
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

GLYPH_LITERAL = re.compile(r"U'(\\u[0-9A-Fa-f]{4}|\\.|[^\\'])'")


def screen_glyphs(table_path):
    """The characters of the code page 866 glyph table that the screen cells show."""
    with open(table_path, encoding='utf-8') as header:
        literals = GLYPH_LITERAL.findall(header.read())
    glyphs = {chr(int(l[2:], 16)) if l.startswith('\\u') else l[-1] for l in literals}
    if len(literals) != 256:
        sys.exit(f'{table_path}: {len(literals)} glyphs found, 256 expected')
    return sorted(ord(g) for g in glyphs)


def woff2_subset(path, unicodes):
    font = TTFont(path)
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ['*']  # the font's copyright and licence travel with it
    options.drop_tables += ['FFTM']
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = 'woff2'
    font.save(out)
    return out.getvalue()


def main():
    font_path, table_path, css_path = sys.argv[1:4]
    data = base64.b64encode(woff2_subset(font_path, screen_glyphs(table_path))).decode('ascii')
    with open(css_path, 'w', encoding='ascii') as css:
        css.write('@font-face {\n  font-family: "DejaVu Sans Mono";\n'
                  f'  src: url(data:font/woff2;base64,{data}) format("woff2");\n'
                  '  font-display: block;\n}\n')


if __name__ == '__main__':
    main()
