/*
 * Checks how a language file and a skin reach the whole program: installed translators, the
 * default locale, the saved option, the rewritten map pages, the application style sheet and the
 * text tables. Each test that touches files works in its own TestFolder, filled before the loader
 * is called and read back afterwards. Translator, locale, palette, style sheet and tables belong
 * to the process rather than to a test, so the order matters: load the language first, then build
 * the widgets or tables that take their texts from it.
 */
#include "ClientStartup.h"
#include "CommonDef.h"
#include "LanguageLoader.h"
#include "OptionIni.h"
#include "TestFolder.h"
#include "TextTables.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTreeView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTranslator>

namespace {

// A map page as the installation ships it, before the program rewrites it.
const QByteArray kPage =
    "<html><head>\n"
    "<script type=\"text/javascript\" src=\"./js/zh-CN.js\" charset=\"UTF-8\"></script>\n"
    "<script>var mapType = 'google';</script>\n"
    "<script type=\"text/javascript\" src=\"./js/other.js\" charset=\"UTF-8\"></script>\n"
    "</head></html>";
// Has no newline at the end, while the rewritten file is expected to have one.
const QByteArray kLoadMap = "var a= 'zh-CN';\nvar mapType = 'google';\nfunction f() {}";

// A failed QVERIFY here returns from this helper alone; the calling test then goes on without the
// translation and fails at its own comparisons.
void InstallFixtureTranslation(const TestFolder& folder) {
    QFile qm(QStringLiteral(FIXTURE_QM));
    QVERIFY(qm.open(QIODevice::ReadOnly));
    folder.write("langs/en.qm", qm.readAll());
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    // The translator is installed in the application, so it would outlive the test. Without the
    // removal, later tests that expect the Chinese source texts could get English ones.
    void cleanup() { QCoreApplication::removeTranslator(&LanguageLoader::ApplicationTranslator()); }

    // Each row gives a file, the key searched for and the result. A line that contains the key is
    // replaced as a whole: "a KEY b" becomes "NEW", not "a NEW b".
    void replaceLineInFile_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("two matching lines") << QByteArray("a KEY b\nplain\nKEY\n") << "KEY"
                                            << QByteArray("NEW\nplain\nNEW\n");
        // Even without a match the file is written out again line by line, so "one\ntwo" comes
        // back with a final newline.
        QTest::newRow("last line without end") << QByteArray("one\ntwo") << "zzz" << QByteArray("one\ntwo\n");
        QTest::newRow("case-sensitive") << QByteArray("key\n") << "KEY" << QByteArray("key\n");
        QTest::newRow("utf-8 kept") << QByteArray("地图 KEY\n中文\n") << "KEY"
                                    << QByteArray("NEW\n中文\n");
        // No line is read, so none is written and the file stays empty instead of gaining a
        // newline.
        QTest::newRow("empty file") << QByteArray() << "KEY" << QByteArray();
    }
    void replaceLineInFile() {
        QFETCH(QByteArray, source);
        QFETCH(QString, key);
        QFETCH(QByteArray, expected);
        TestFolder folder;
        folder.write("page.html", source);
        LanguageLoader::ReplaceLineInFile(folder.file("page.html"), key, "NEW");
        QCOMPARE(folder.read("page.html"), expected);
        // The page's name with ".1" added must not be left behind beside the page after a rewrite.
        QVERIFY(!QFile::exists(folder.file("page.html.1")));
        // Rewriting again changes nothing.
        LanguageLoader::ReplaceLineInFile(folder.file("page.html"), key, "NEW");
        QCOMPARE(folder.read("page.html"), expected);
    }

    void replaceLineInMissingFileCreatesNothing() {
        TestFolder folder;
        LanguageLoader::ReplaceLineInFile(folder.file("missing.html"), "KEY", "NEW");
        QVERIFY(!QFile::exists(folder.file("missing.html")));
        QVERIFY(!QFile::exists(folder.file("missing.html.1")));
    }

    // One call has to switch everything that depends on the language, so the folder gets the
    // translation, three pages, the map script and a branding file before it.
    void loadLanguageSwitchesTranslationPagesAndBranding() {
        TestFolder folder;
        InstallFixtureTranslation(folder);
        for (const char* page : {"AlarmMarker.html", "GetPosition.html", "position.html"}) folder.write(page, kPage);
        folder.write("js/loadMap.js", kLoadMap);
        folder.write("en.qm.Factory", "[LocalBase]\naboutTitle=Fixture Title\n");

        LanguageLoader::LoadLanguage("en.qm");

        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(QLocale().country(), QLocale::UnitedStates);
        QCOMPARE(CommonDef::tr("撤防"), QString("Disarm"));
        QCOMPARE(OptionIni::Value("LocalBase/language").toString(), QString("en.qm"));
        QCOMPARE(LanguageLoader::FactoryIniPath(), folder.path() + "/en.qm.Factory");
        QCOMPARE(LanguageLoader::BrandingText("aboutTitle"), QString("Fixture Title"));
        // The fixture's branding file has no website entry, so a non-empty text here must come
        // from elsewhere than that file.
        QVERIFY(!LanguageLoader::BrandingText("website").isEmpty());

        const QByteArray include = "<script type=\"text/javascript\" src=\"./js/en.js\" charset=\"UTF-8\"></script>";
        for (const char* page : {"AlarmMarker.html", "GetPosition.html", "position.html"}) {
            const QList<QByteArray> lines = folder.read(page).split('\n');
            QCOMPARE(lines.value(1), include);
            QCOMPARE(lines.value(3), include);
            QCOMPARE(lines.value(2), QByteArray("<script>var mapType = 'google';</script>"));
        }
        QCOMPARE(folder.read("js/loadMap.js"), QByteArray("var a= 'en';\nvar mapType = 'google';\nfunction f() {}\n"));
    }

    void missingTranslationShowsSourceTexts() {
        TestFolder folder;
        InstallFixtureTranslation(folder);
        LanguageLoader::LoadLanguage("en.qm");
        QCOMPARE(CommonDef::tr("撤防"), QString("Disarm"));
        // The English translator is still installed at this point. The load has to drop it
        // although the new file is absent, and still switch the locale and save the choice.
        LanguageLoader::LoadLanguage("zh-CN.qm");  // not in this folder
        QCOMPARE(CommonDef::tr("撤防"), QString("撤防"));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(OptionIni::Value("LocalBase/language").toString(), QString("zh-CN.qm"));
    }

    void mapTypeLineRewrite_data() {
        QTest::addColumn<QString>("mapType");
        QTest::newRow("baidu") << "baidu";
        QTest::newRow("case kept") << "Baidu";
    }
    void mapTypeLineRewrite() {
        QFETCH(QString, mapType);
        TestFolder folder;
        for (const char* page : {"AlarmMarker.html", "GetPosition.html"}) folder.write(page, kPage);
        folder.write("js/loadMap.js", kLoadMap);  // position.html is missing: skipped
        ClientStartup::RewriteMapType(mapType);
        const QByteArray line = "var mapType = '" + mapType.toUtf8() + "';";
        QCOMPARE(folder.read("AlarmMarker.html").split('\n').value(2), line);
        QCOMPARE(folder.read("GetPosition.html").split('\n').value(2), line);
        QCOMPARE(folder.read("js/loadMap.js").split('\n').value(1), line);
        QVERIFY(!QFile::exists(folder.file("position.html")));
    }

    void skinHeightsScaleWithTheScreen_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1050") << 1050 << "h:37 c:25 x:45 c:25";
        QTest::newRow("1080") << 1080 << "h:38 c:25 x:46 c:25";
        QTest::newRow("768") << 768 << "h:27 c:18 x:32 c:18";
    }
    void skinHeightsScaleWithTheScreen() {
        QFETCH(int, height);
        QFETCH(QString, expected);
        // CtrlBtnHeight appears twice because every occurrence has to be replaced, not just the
        // first one.
        QCOMPARE(LanguageLoader::ScaleSkinHeights("h:QHeaderViewHeight c:CtrlBtnHeight x:Heightex c:CtrlBtnHeight",
                                                  height),
                 expected);
    }

    void loadSkinUsesThePrimaryScreen() {
        TestFolder folder;
        folder.write("skin.qss", "QHeaderView::section{min-height:QHeaderViewHeightpx;}");
        // Starts from an empty sheet, so that the text compared below can come from this load
        // alone.
        qApp->setStyleSheet(QString());
        LanguageLoader::LoadSkin(folder.file("skin.qss"));
        // The expected value is worked out from the real screen, as LoadSkin() gets no height from
        // its caller.
        const int height = QGuiApplication::primaryScreen()->geometry().height();
        QCOMPARE(qApp->styleSheet(),
                 QString("QHeaderView::section{min-height:%1px;}").arg(height * 37 / 1050));
        LanguageLoader::LoadSkin(folder.file("missing.qss"));
        QVERIFY(!qApp->styleSheet().isEmpty());  // a missing file changes nothing
        qApp->setStyleSheet(QString());
    }

    // Qt repaints every widget of a window whose colours differ between active and inactive when
    // the window gains or loses the focus: with the skin they never differ.
    void skinnedWidgetsLookTheSameActiveOrNot() {
        qApp->setStyleSheet(QString());
        // As the desktop's palette may come: selections grey while the window is in the background.
        QPalette desktop = QApplication::palette();
        desktop.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
        desktop.setColor(QPalette::Inactive, QPalette::Window, Qt::lightGray);
        QApplication::setPalette(desktop);
        // Makes sure that the two colour groups really differ before the skin is loaded; otherwise
        // the check after LoadSkin() would pass without proving anything.
        QVERIFY(!QApplication::palette().isEqual(QPalette::Active, QPalette::Inactive));
        LanguageLoader::LoadSkin(SKIN_QSS);
        QVERIFY(QApplication::palette().isEqual(QPalette::Active, QPalette::Inactive));
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* list = new QTreeView(&window);
        window.ensurePolished();
        for (QWidget* widget : {&window, static_cast<QWidget*>(field), static_cast<QWidget*>(list)}) {
            // Polishing applies the style sheet to a widget that was never shown, so its palette
            // is final when it is compared.
            widget->ensurePolished();
            QVERIFY2(widget->palette().isEqual(QPalette::Active, QPalette::Inactive),
                     widget->metaObject()->className());
        }
        qApp->setStyleSheet(QString());
    }

    // The program's fields get the skin's height; the fields of the parameter dialogs (marked by their
    // window layer) keep the heights of their layouts.
    void skinRaisesOnlyTheProgramsOwnFields_data() {
        QTest::addColumn<bool>("dialogField");
        QTest::addColumn<bool>("keepsDesignedHeight");
        QTest::newRow("program field") << false << false;
        QTest::newRow("parameter dialog field") << true << true;
    }
    void skinRaisesOnlyTheProgramsOwnFields() {
        QFETCH(bool, dialogField);
        QFETCH(bool, keepsDesignedHeight);
        qApp->setStyleSheet(QString());
        LanguageLoader::LoadSkin(SKIN_QSS);
        QVERIFY(!qApp->styleSheet().isEmpty());
        QLineEdit field;
        // The mark has to be set before ensurePolished(), because that is when the style sheet's
        // rules are matched against the widget's properties.
        if (dialogField) field.setProperty("mfcWindow", true);
        field.ensurePolished();
        // Below the skin's height on any screen (at least 11 pixels at 480 lines).
        field.setGeometry(0, 0, 120, 10);
        // Read while the skin is still active. A minimum height from the style sheet raises the 10
        // pixels asked for, so a height of exactly 10 means that the skin left the field alone.
        // The sheet is cleared before the comparison, which may leave the function.
        const int height = field.height();
        qApp->setStyleSheet(QString());
        QCOMPARE(height == 10, keepsDesignedHeight);
    }

    void textTablesHoldEveryRow() {
        InitTextTables();
        QCOMPARE(AlarmEventTextTable.size(), 410);
        QCOMPARE(LogEventTextTable.size(), 8);
        QCOMPARE(NetworkTypeTextTable.size(), 4);
        QCOMPARE(DetectorTypeTextTable.size(), 8);
        int contactNew = 0, contactRestore = 0, device = 0;
        // Sorts the keys into three groups whose sizes, 191 + 171 + 48, add up to the 410 rows. A
        // key that fitted no group would be missing from that sum.
        for (auto it = AlarmEventTextTable.cbegin(); it != AlarmEventTextTable.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
            // Device codes have to be recognised first: 17 and 19 also begin with 1, and 39 with
            // 3, so the tests below would count them as contact codes.
            const bool deviceCode = it.key().size() == 1 || it.key().startsWith("17") || it.key().startsWith("19") ||
                                    it.key().startsWith("39") || it.key().startsWith("9");
            if (deviceCode) ++device;
            else if (it.key().startsWith('1')) ++contactNew;
            else if (it.key().startsWith('3')) ++contactRestore;
        }
        QCOMPARE(contactNew, 191);
        QCOMPARE(contactRestore, 171);
        QCOMPARE(device, 48);
    }

    // Covers the odd rows: a text with a leading space that must be kept, codes with a letter in
    // them, and codes that are not in the table. Those give an empty text; "130a" is one of them,
    // because keys are case-sensitive.
    void textTableSamples_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("disarm") << "1401" << "撤防";
        QTest::newRow("armed away") << "3401" << "外出布防";
        QTest::newRow("leading space") << "0" << " 硬盘满";
        QTest::newRow("letter code") << "130A" << "主机复位";
        QTest::newRow("letter second") << "13A0" << "请求服务";
        QTest::newRow("letter B") << "140B" << "周边撤防";
        QTest::newRow("hold-up new") << "1122" << "无声劫警";
        QTest::newRow("hold-up restore") << "3122" << "无声劫警";
        QTest::newRow("last contact") << "3609" << "图象传输恢复";
        QTest::newRow("motion") << "9999" << "移动侦测";
        QTest::newRow("sd card") << "1701" << "SD卡故障";
        QTest::newRow("unknown") << "1999" << "";
        QTest::newRow("lower-case letter") << "130a" << "";
    }
    void textTableSamples() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        // The tables take their texts when they are filled, so they are filled again here, after
        // cleanup() has removed any translator.
        InitTextTables();
        QCOMPARE(AlarmEventTextTable.value(code), text);
    }

    void otherTableSamples() {
        InitTextTables();
        QCOMPARE(LogEventTextTable.value(221000), QString("从PC客户端登录"));
        QCOMPARE(LogEventTextTable.value(221049), QString("设备离线"));
        QCOMPARE(NetworkTypeTextTable.value(3), QString("4G"));
        QCOMPARE(DetectorTypeTextTable.value(7), QString("其他"));
        QCOMPARE(DetectorTypeTextTable.value(8), QString());
    }

    void tablesAreTranslatedInTheCommonDefContext() {
        TestFolder folder;
        InstallFixtureTranslation(folder);
        LanguageLoader::LoadLanguage("en.qm");
        CommonDef context;
        // Has to follow LoadLanguage(): the tables keep finished texts, and rows filled earlier in
        // Chinese would not change by themselves.
        InitTextTables();
        QCOMPARE(AlarmEventTextTable.value("1401"), QString("Disarm"));
        QCOMPARE(AlarmEventTextTable.value("3401"), QString("Armed away"));
        QCOMPARE(AlarmEventTextTable.value("1122"), QString("Silent hold-up"));
        QCOMPARE(AlarmEventTextTable.value("3122"), QString("Silent hold-up"));
        QCOMPARE(NetworkTypeTextTable.value(0), QString("Wired"));
        // Translated only in another context: stays Chinese.
        QCOMPARE(DetectorTypeTextTable.value(1), QString("门磁"));
        QCOMPARE(AlarmEventTextTable.value("0"), QString(" 硬盘满"));
    }

    // Qt's own dialogs, calendars and numbers follow the program's language, as its own texts do.
    void qtOwnTextsFollowTheLanguage_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<QString>("saveButton");
        QTest::addColumn<QString>("december");
        QTest::addColumn<QString>("monday");
        QTest::addColumn<QString>("number");
        QTest::newRow("Chinese") << "zh-CN.qm" << QString("保存") << QString("十二月") << QString("周一")
                                 << QString("12,345.5");
        QTest::newRow("English") << "en.qm" << QString("Save") << QString("December") << QString("Mon")
                                 << QString("12,345.5");
        QTest::newRow("another language file is English") << "th.qm" << QString("Save") << QString("December")
                                                           << QString("Mon") << QString("12,345.5");
    }
    void qtOwnTextsFollowTheLanguage() {
        QFETCH(QString, languageFile);
        QFETCH(QString, saveButton);
        QFETCH(QString, december);
        QFETCH(QString, monday);
        QFETCH(QString, number);
        TestFolder folder;
        LanguageLoader::LoadLanguage(languageFile);
        // Created after LoadLanguage(), because a standard button gets its text when it is made.
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), saveButton);
        // A widget without a locale of its own takes the default one, which the load has just set.
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().standaloneMonthName(12), december);
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), monday);
        QCOMPARE(QLocale().toString(12345.5, 'f', 1), number);
    }

    void shippedChineseTranslationLoads() {
        TestFolder folder;
        QFile qm(QStringLiteral(TARSEL_BIN_DIR "/langs/zh-CN.qm"));
        QVERIFY2(qm.open(QIODevice::ReadOnly), "zh-CN.qm is built beside the program");
        folder.write("langs/zh-CN.qm", qm.readAll());
        LanguageLoader::LoadLanguage("zh-CN.qm");
        // Source text and translation are the same in Chinese, so the comparison below would also
        // pass without any translator. This check is what shows that the file was loaded.
        QVERIFY(!LanguageLoader::ApplicationTranslator().isEmpty());
        QCOMPARE(CommonDef::tr("外出布防"), QString("外出布防"));
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
