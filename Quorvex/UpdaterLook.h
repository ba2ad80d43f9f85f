#pragma once
#include <QIcon>

class QWidget;

// Drawing shared by the updater's frameless windows.
namespace UpdaterLook {
// The style's widget background (so the style sheet applies), then an antialiased rounded panel
// (radius 4, fill (243, 251, 255), border (102, 120, 128)) over the whole widget.
void PaintPanel(QWidget* window);
// The cross of the title-bar close buttons, drawn so that the updater needs no picture files.
QIcon CloseGlyph();
} // namespace UpdaterLook
