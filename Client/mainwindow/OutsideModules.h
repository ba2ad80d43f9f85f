#pragma once
class QString;

// The maintenance (Quillon) and access-control (Sarnak) modules live as long as the main window:
// started, told the language, and stopped when the window goes. Their results are not used.
class OutsideModules
{
public:
    // languageFile is LocalBase/language of the local settings.
    explicit OutsideModules(const QString& languageFile);
    ~OutsideModules();
    OutsideModules(const OutsideModules&) = delete;
    OutsideModules& operator=(const OutsideModules&) = delete;

    // 0 (Chinese) for exactly "zh-CN.qm" or "th.qm", else 1.
    static int LanguageCode(const QString& languageFile);
};
