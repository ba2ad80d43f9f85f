#pragma once
#include <QString>

class QTranslator;

// Translation, branding, style sheet and the language/map lines of the map pages.
namespace LanguageLoader {

// The one translator of the program, installed by LoadLanguage.
QTranslator& ApplicationTranslator();

// Installs "<program folder>/langs/<languageFile>" (an unloadable file leaves the Chinese source
// texts), sets the default locale (Chinese only for exactly "zh-CN.qm") with Qt's own translation
// for it, stores the name in LocalBase/language, points the map pages at the language's script and
// chooses the branding ini.
void LoadLanguage(const QString& languageFile);

// "<program folder>/<language file>.Factory"; empty until the first LoadLanguage.
QString FactoryIniPath();

// A LocalBase/ text of the branding ini ("title", "subTilte", "aboutTitle", "website",
// "company"), or a neutral built-in text when the ini lacks it.
QString BrandingText(const QString& key);

// Sets the application style sheet from the file, with its height placeholders scaled to the
// primary screen; a file that cannot be read leaves the program without a style sheet.
void LoadSkin(const QString& path);

// The style sheet text with "QHeaderViewHeight", "CtrlBtnHeight" and "Heightex" replaced by
// screenHeight × 37, 25 and 45 / 1050.
QString ScaleSkinHeights(QString styleSheet, int screenHeight);

// Rewrites path in place, every line that contains key (case-sensitive) becoming replacement;
// UTF-8 without byte-order mark, a line end after every line. Goes through "<path>.1", which stays
// beside the source when the source cannot be replaced.
void ReplaceLineInFile(const QString& path, const QString& key, const QString& replacement);

} // namespace LanguageLoader
