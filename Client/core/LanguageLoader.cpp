/*
 * Switches the program's language and skin. LoadLanguage installs the translation, saves the
 * choice, rewrites the map pages' script lines and records the branding file that BrandingText
 * reads afterwards. LoadSkin fills the height placeholders of the style sheet for the primary
 * screen and applies it to the whole application. ReplaceLineInFile does the page edits, here and
 * for other callers.
 */
#include "LanguageLoader.h"

#include "ClientPaths.h"
#include "OptionIni.h"
#include "QtOwnTranslation.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

namespace {

// Empty until LoadLanguage has run; BrandingText then answers from its built-in texts alone.
QString& FactoryIniPathValue() {
    static QString path;
    return path;
}

} // namespace

QTranslator& LanguageLoader::ApplicationTranslator() {
    // Allocated once and not destroyed at exit, so the reference stays valid as long as the
    // process runs.
    static QTranslator* translator = new QTranslator();
    return *translator;
}

void LanguageLoader::LoadLanguage(const QString& languageFile) {
    QtOwnTranslation::Apply(languageFile);
    const QString folder = ClientPaths::ProgramFolder();
    QTranslator& translator = ApplicationTranslator();
    // load() clears first: a failed load shows the source texts.
    if (!translator.load(folder + "/langs/" + languageFile)) qDebug() << "no translation" << languageFile;
    QCoreApplication::installTranslator(&translator);
    OptionIni::SetValue("LocalBase/language", languageFile);

    // "zh-CN.qm" gives "zh-CN", so the pages load ./js/zh-CN.js and loadMap.js gets var a=
    // 'zh-CN';.
    const QString language = languageFile.section('.', 0, 0);
    // The replacement line contains this key too, so the next language change finds the same line
    // again.
    const QString scriptKey = QStringLiteral("charset=\"UTF-8\"></script>");
    const QString scriptLine =
        QStringLiteral("<script type=\"text/javascript\" src=\"./js/") + language + ".js\" charset=\"UTF-8\"></script>";
    for (const char* page : {"/AlarmMarker.html", "/GetPosition.html", "/position.html"})
        ReplaceLineInFile(folder + page, scriptKey, scriptLine);
    ReplaceLineInFile(folder + "/js/loadMap.js", QStringLiteral("var a="), "var a= '" + language + "';");

    FactoryIniPathValue() = folder + "/" + languageFile + ".Factory";
}

QString LanguageLoader::FactoryIniPath() { return FactoryIniPathValue(); }

QString LanguageLoader::BrandingText(const QString& key) {
    // These keys, spelling included, are also the names looked up under LocalBase in the branding
    // file, so both must change together.
    static const QHash<QString, QString> builtIn = {
        {"title", QStringLiteral("Tarsel")},
        {"subTilte", QStringLiteral("视频监控与报警运营平台")},
        {"aboutTitle", QStringLiteral("Tarsel 客户端")},
        {"website", QStringLiteral("http://localhost/")},
        {"company", QStringLiteral("Tarsel")},
    };
    // An unknown key has an empty fallback; a value in the branding file takes precedence over the
    // built-in one.
    const QString fallback = builtIn.value(key);
    if (FactoryIniPath().isEmpty()) return fallback;
    QSettings branding(FactoryIniPath(), QSettings::IniFormat);
    return branding.value("LocalBase/" + key, fallback).toString();
}

QString LanguageLoader::ScaleSkinHeights(QString styleSheet, int screenHeight) {
    // The placeholders scale from a 1050-pixel screen in integer arithmetic: a height of 1080
    // gives 38, 25 and 46.
    styleSheet.replace(QLatin1String("QHeaderViewHeight"), QString::number(screenHeight * 37 / 1050));
    styleSheet.replace(QLatin1String("CtrlBtnHeight"), QString::number(screenHeight * 25 / 1050));
    styleSheet.replace(QLatin1String("Heightex"), QString::number(screenHeight * 45 / 1050));
    return styleSheet;
}

void LanguageLoader::LoadSkin(const QString& path) {
    QFile file(path);
    // Without a readable skin file the palette and the present style sheet stay untouched.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    in.setAutoDetectUnicode(true);
    const QString text = in.readAll();
    file.close();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int height = screen ? screen->geometry().height() : 1050;
    // Windows look the same whether active or not, as on the system the skin was drawn for: with
    // colours that differ by activation every widget of a window repaints when it gains or loses
    // the focus, and each alarm pop-up would repaint itself and the window it came in front of.
    QPalette palette = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    QApplication::setPalette(palette);
    qApp->setStyleSheet(ScaleSkinHeights(text, height));
}

void LanguageLoader::ReplaceLineInFile(const QString& path, const QString& key, const QString& replacement) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << path << source.errorString();
        return;
    }
    // The new text goes to a side file first, so the original is still whole if that file cannot
    // be opened.
    QFile target(path + ".1");
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    QTextStream in(&source);
    in.setEncoding(QStringConverter::Utf8);
    QTextStream out(&target);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(false);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A line that contains the key anywhere is replaced as a whole, and each line written ends
        // in a newline, the last one too.
        out << (line.contains(key) ? replacement : line) << '\n';
    }
    out.flush();
    source.close();
    target.close();
    // QFile::rename does not overwrite an existing file, so the original has to go first.
    source.remove();
    QFile::rename(path + ".1", path);
}
