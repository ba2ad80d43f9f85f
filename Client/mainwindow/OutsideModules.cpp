/*
 * Ties two modules to one object's lifetime: both start before either is told the language.
 */
#include "OutsideModules.h"

#include "Quillon.h"
#include "Sarnak.h"

#include <QString>

OutsideModules::OutsideModules(const QString& languageFile)
{
    QLAPI_Start();
    SKAPI_Start();
    const int language = LanguageCode(languageFile);
    QLAPI_SetSystemLanguage(language);
    SKAPI_SetSystemLanguage(language);
}

OutsideModules::~OutsideModules()
{
    QLAPI_Stop();
    SKAPI_Stop();
}

int OutsideModules::LanguageCode(const QString& languageFile)
{
    // The match is exact and case-sensitive, so "ZH-CN.qm" gives 1.
    return languageFile == QLatin1String("zh-CN.qm") || languageFile == QLatin1String("th.qm") ? 0 : 1;
}
