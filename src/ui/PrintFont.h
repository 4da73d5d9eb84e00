#pragma once

#include <QFont>

namespace tolvane {

// Fonts for paper and PDF files.
//
// Many Chinese fonts draw a Kangxi radical (⼥ U+2F25) and the character it
// looks like (女 U+5973) with one glyph. A PDF's text layer gives each glyph
// one character, and the printing engine takes the lowest code mapped to it:
// the radical. Searching or copying text from such a PDF then finds nothing.
// printingFont() gives a copy of the face that draws font's Chinese text
// whose character map leaves out those stand-ins, so every glyph maps back to
// the character that was printed. The copy is made once per face and run.
// Where the face has no such shared glyphs, or cannot be copied, font itself
// comes back.
QFont printingFont(const QFont& font);

// font with the face that draws its Chinese text as its first family, so
// that Latin letters, digits and line heights come from that face as well:
// the screen and the paper then measure and draw a list alike.
QFont chineseFace(const QFont& font);

}  // namespace tolvane
