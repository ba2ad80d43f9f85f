/*
 * Builds the default font from an ordered family list and a fixed pixel size, and installs it
 * application-wide.
 */
#include "ProgramFont.h"

#include <QApplication>
#include <QStringList>

QFont ProgramFont::BaseFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

void ProgramFont::Apply() { QApplication::setFont(BaseFont()); }
