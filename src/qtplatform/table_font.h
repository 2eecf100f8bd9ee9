#pragma once
// The table's own font, compiled in: WenQuanYi Micro Hei cut down at build time to the
// characters of the game's texts (tools/table-font). Drawing the first frame from the full
// font would bring megabytes of its file into memory, a page range for every glyph read;
// the cut copy is a few dozen kilobytes of the program. Its glyphs are the font's own.
#include <QString>

namespace quorral {

// Registers the font with Qt on the first call and returns its family ("Quorral Hei"), or
// an empty string when it could not be registered (the system's fonts then stand alone).
const QString& TableFontFamily();

}  // namespace quorral
