#pragma once
#include <QFont>

// The program's own font. It is the application font, not a rule of the style sheet: a font rule
// of a style sheet replaces the size of every font that a form sets on its widgets in code, while
// the application font only fills in what a widget leaves unset.
namespace ProgramFont {

// 12-pixel Noto Sans CJK SC, else WenQuanYi Micro Hei, else the system's sans-serif font.
QFont BaseFont();

// Makes BaseFont the application font (GUI thread, after the application object exists).
void Apply();

} // namespace ProgramFont
