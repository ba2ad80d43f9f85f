#pragma once
#include <QLocale>
#include <QString>

// Qt's own texts (file dialogs, calendars, standard buttons) and number forms in the language the
// operator chose: the language file "zh-CN.qm" is Chinese (China), any other English (United States).
namespace QtOwnTranslation {

QLocale LocaleOfLanguage(const QString& languageFile);

// Makes the language's locale the default one and installs Qt's translation for it from Qt's
// translations folder (none is needed for English). Widgets created afterwards follow.
void Apply(const QString& languageFile);

} // namespace QtOwnTranslation
