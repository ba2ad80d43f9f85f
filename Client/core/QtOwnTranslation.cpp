/*
 * Turns the language file's name into a locale and swaps Qt's own translator to match.
 */
#include "QtOwnTranslation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

QLocale QtOwnTranslation::LocaleOfLanguage(const QString& languageFile) {
    return languageFile == QLatin1String("zh-CN.qm") ? QLocale(QLocale::Chinese, QLocale::China)
                                                     : QLocale(QLocale::English, QLocale::UnitedStates);
}

void QtOwnTranslation::Apply(const QString& languageFile) {
    const QLocale locale = LocaleOfLanguage(languageFile);
    // Set before the early return below, so number forms follow a switch to English too.
    QLocale::setDefault(locale);
    // One translator serves all calls. It is removed before each load, so a switch to English
    // leaves none installed and repeated calls do not stack up.
    static QTranslator* translator = new QTranslator();
    QCoreApplication::removeTranslator(translator);
    if (locale.language() == QLocale::English) return;  // Qt's source texts are English
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        qDebug() << "no Qt translation for" << locale.name();
}
