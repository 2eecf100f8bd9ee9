#!/usr/bin/env python3
"""Cuts the table's own font out of the system's CJK font at build time.

The table draws all of its text in WenQuanYi Micro Hei, a 5 MB collection with some
twenty thousand Chinese characters. Opening it for the few dozen characters of the first
frame brings megabytes of the file into the program's memory: each glyph read maps the
file's pages around it. The table's own texts (captions, buttons, notices, the quick
phrases, the server's names and lines) use a few hundred characters, so the build keeps
a copy of the font with only those, under a name of its own, and compiles it in. The
glyphs are the font's own, so nothing drawn changes; a character the copy lacks (a
player's name, a chat line) is drawn from the system's font as before.

    make_table_font.py --font PATH [--index N] --family NAME --out FILE TEXT_FILE...

Every character of the text files goes into the copy (read as UTF-8, bytes that are not
UTF-8 skipped, and runs of \\xNN escapes read as GBK), with all of printable ASCII.
"""
import argparse
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


# The characters by which FreeType's auto-hinter (Qt's default, light hinting) measures a
# Han font: the tops and bottoms of its blue zones and the standard stem width. Without
# them the cut would be hinted by other measures than the full font, and a few glyphs
# would land a fraction of a pixel away from where the full font draws them.
HINTER_REFERENCE = (
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊"
    "军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说"
    "主些因它想意理生當看着置者自著裡过还进進過道還里面"
    "田囗"
)


# Text the server keeps as the wire's GBK, written in its sources as byte escapes.
GBK_ESCAPES = re.compile(rb"(?:\\x[0-9a-fA-F]{2})+")


def characters_of(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)} | set(HINTER_REFERENCE)
    for path in paths:
        with open(path, "rb") as handle:
            data = handle.read()
        texts = [data.decode("utf-8", errors="ignore")]
        for run in GBK_ESCAPES.findall(data):
            texts.append(bytes.fromhex(run.replace(b"\\x", b"").decode()).decode(
                "gbk", errors="ignore"))
        for text in texts:
            chars.update(c for c in text if ord(c) >= 0x80 and c.isprintable())
    return chars


def rename(font, family):
    names = font["name"]
    for record in list(names.names):
        # Family, unique and full names; the PostScript name may hold no spaces.
        if record.nameID in (1, 3, 4, 6, 16):
            name = family.replace(" ", "") if record.nameID == 6 else family
            names.setName(name, record.nameID, record.platformID, record.platEncID, record.langID)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True)
    parser.add_argument("--index", type=int, default=0)
    parser.add_argument("--family", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("texts", nargs="+")
    args = parser.parse_args()

    # The glyphs keep their stored bounding boxes: FreeType places an outline by them, and
    # boxes worked out again moved a few glyphs by a fraction of a pixel.
    font = TTFont(args.font, fontNumber=args.index, lazy=False, recalcBBoxes=False,
                  recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    subsetter = subset.Subsetter(options)
    chars = characters_of(args.texts)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    rename(font, args.family)
    font.save(args.out)
    print(f"make_table_font: {len(font.getGlyphOrder())} glyphs for {len(chars)} characters "
          f"-> {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
