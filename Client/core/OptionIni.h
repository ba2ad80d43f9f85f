#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

// The operator's local settings in "<program folder>/Option.ini" (ini, UTF-8). Every read sees the
// file as it is on disk and every write goes to disk at once: a value written by one page is what
// the next reader sees, and Quorvex and Brisvane may write the same file meanwhile.
namespace OptionIni {

// The catalogue's default for a known key ("LocalBase/language" → "zh-CN.qm", sound keys → a
// file in the sound folder...); an invalid variant for keys outside the catalogue.
QVariant DefaultValue(const QString& key);

// Value of key, or the catalogue default when it is missing.
QVariant Value(const QString& key);
QVariant Value(const QString& key, const QVariant& defaultValue);
void SetValue(const QString& key, const QVariant& value);
// A text value whole: the ini format reads an unquoted value with commas as a list, which is
// joined back here.
QString TextValue(const QString& key, const QString& defaultValue = QString());

// Language rules shared by every page: exactly "zh-CN.qm" is Chinese, anything else English;
// the outside modules take 0 for "zh-CN.qm" or "th.qm" and 1 otherwise.
bool IsChineseLanguage(const QString& languageFile);
int OutsideModuleLanguage(const QString& languageFile);

// "r,g,b" as the alarm row colour keys store it; black for text that is not three numbers.
QColor ColorFromText(const QString& text);
QString ColorToText(const QColor& color);

} // namespace OptionIni
