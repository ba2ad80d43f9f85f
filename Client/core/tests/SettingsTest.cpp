/*
 * Checks the client's option file and the startup steps that depend on it. A TestFolder takes the
 * place of the program folder, so defaults, reads and writes work on an Option.ini of the test's
 * own. The tests follow a value from its built-in default through writing and rereading, including
 * rewrites by another program, and then cover the text rules for languages and colours. The rest
 * runs the startup steps for sound paths, browser emulation and Qt's library paths, and looks at
 * what each leaves behind.
 */
#include "ClientPaths.h"
#include "ClientStartup.h"
#include "OptionIni.h"
#include "TestFolder.h"

#include <QImageReader>
#include <QMovie>
#include <QSettings>
#include <QTest>

#include <system/RegistryStore.h>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsOfFreshInstallation_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");  // "@" stands for the program folder
        QTest::newRow("language") << "LocalBase/language" << "zh-CN.qm";
        QTest::newRow("version") << "LocalBase/version" << "6.0.0.0";
        QTest::newRow("remember") << "LocalBase/rmbusername" << "false";
        QTest::newRow("popup") << "LocalBase/autoPopupAlarmDlg" << "false";
        QTest::newRow("vessa") << "LocalBase/ForVessa" << "false";
        QTest::newRow("oa path") << "LocalBase/OAPath" << "@";
        QTest::newRow("user count") << "UserList/UserCnt" << "0";
        QTest::newRow("armed away") << "Alarm/strWCBFSound" << "@/sound/wcbufang.wav";
        QTest::newRow("armed home") << "Alarm/strZJBFSound" << "@/sound/lsbufang.wav";
        QTest::newRow("disarmed") << "Alarm/strCFSound" << "@/sound/chefang.wav";
        QTest::newRow("alarm") << "Alarm/strAlarmSound" << "@/sound/alarm.wav";
        QTest::newRow("alarm switch") << "Alarm/strAlarmSoundEnable" << "false";
        QTest::newRow("map type") << "Others/strMapType" << "baidu";
        QTest::newRow("online") << "Others/strOnlineSound" << "@/sound/online.wav";
        QTest::newRow("offline") << "Others/strOfflineSound" << "@/sound/offline.wav";
        QTest::newRow("unread colour") << "AlarmItemColor/UnreadAcolor" << "0,0,0";
        QTest::newRow("colour 16") << "AlarmItemColor/AcolorDiy16" << "0,0,0";
        QTest::newRow("view mode") << "ViewModel/mode" << "false";
        QTest::newRow("map address") << "LastMapPos/addr" << "北京市天安门";
        // A key without a default yields an empty string and not an error.
        QTest::newRow("outside catalogue") << "ViewModel/cnt" << "";
    }
    void defaultsOfFreshInstallation() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TestFolder folder;
        // The folder differs per run, so @/sound/alarm.wav becomes that path inside the current
        // test folder before comparing.
        expected.replace("@", folder.path());
        QCOMPARE(OptionIni::Value(key).toString(), expected);
        // Reading a default must not write it: a file created here would freeze today's defaults
        // into the installation.
        QVERIFY(!QFile::exists(folder.file("Option.ini")));
    }

    // Values are compared as text, since an ini file does not keep the type: 3 comes back as the
    // string 3 and true as the word true.
    void valuesRoundTripThroughTheFile_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("chinese text") << "UserList/User0" << QVariant(QStringLiteral("操作员一"));
        QTest::newRow("bool") << "LocalBase/autoPosMap" << QVariant(true);
        QTest::newRow("int") << "UserList/UserCnt" << QVariant(3);
        QTest::newRow("colour") << "AlarmItemColor/AcolorDiy7" << QVariant("255,0,0");
        QTest::newRow("template") << "ViewModel/m0" << QVariant("2,2;0,0,1,1");
    }
    void valuesRoundTripThroughTheFile() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        TestFolder folder;
        OptionIni::SetValue(key, value);
        QCOMPARE(OptionIni::Value(key).toString(), value.toString());
        // Stored as UTF-8 text in an ini that other programs read too.
        const QByteArray text = folder.read("Option.ini");
        // Looks for the raw bytes anywhere in the file, so quotes around a value with commas or a
        // semicolon do no harm, while Chinese text written as escape sequences would fail.
        QVERIFY2(text.contains(value.toString().toUtf8()), text.constData());
    }

    // Option.ini has more than one writer, so a value remembered from an earlier read must not win
    // over the file.
    void everyReadSeesTheLatestWriterOfTheFile() {
        TestFolder folder;
        QCOMPARE(OptionIni::Value("LocalBase/version").toString(), QString("6.0.0.0"));
        // The updater rewrites the file while the client runs.
        folder.write("Option.ini", "[LocalBase]\nversion=6.1.0.2\n");
        QCOMPARE(OptionIni::Value("LocalBase/version").toString(), QString("6.1.0.2"));
        // And again while the client has read it since: the next read is the file's again.
        QTest::qWait(5);
        folder.write("Option.ini", "[LocalBase]\nversion=6.1.0.30\n");
        QCOMPARE(OptionIni::Value("LocalBase/version").toString(), QString("6.1.0.30"));
        // Follows the last read without a pause, so a reader that relied on the file's
        // modification time alone could miss the change.
        folder.write("Option.ini", "[LocalBase]\nversion=6.2\n");
        QCOMPARE(OptionIni::Value("LocalBase/version").toString(), QString("6.2"));
        // Writing one key must keep what others wrote: version=6.2 was never set through OptionIni
        // and still has to be in the file afterwards.
        OptionIni::SetValue("LocalBase/autologin", false);
        // Reads through a separate QSettings to see the file itself. isValid() tells a stored
        // false from a missing key, which toBool() would not.
        QVERIFY(QSettings(folder.file("Option.ini"), QSettings::IniFormat).value("LocalBase/autologin").isValid());
        QVERIFY(folder.read("Option.ini").contains("version=6.2"));
    }

    // Names are matched exactly, case included: ZH-CN.qm is not Chinese and gets 1 like any other
    // name in the table. Thai is not Chinese either, yet shares the 0.
    void languageRules_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("outside");
        QTest::newRow("zh") << "zh-CN.qm" << true << 0;
        QTest::newRow("th") << "th.qm" << false << 0;
        QTest::newRow("en") << "en.qm" << false << 1;
        QTest::newRow("case") << "ZH-CN.qm" << false << 1;
    }
    void languageRules() {
        QFETCH(QString, file);
        QFETCH(bool, chinese);
        QFETCH(int, outside);
        QCOMPARE(OptionIni::IsChineseLanguage(file), chinese);
        QCOMPARE(OptionIni::OutsideModuleLanguage(file), outside);
    }

    // A colour is three comma-separated numbers up to 255, with blanks allowed around them.
    // Anything else gives black as a whole: 256,0,0 is not clamped to 255, and colour names are
    // not understood.
    void alarmColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << "255,0,0" << QColor(255, 0, 0);
        QTest::newRow("spaces") << " 1, 2 ,3" << QColor(1, 2, 3);
        QTest::newRow("two parts") << "1,2" << QColor(0, 0, 0);
        QTest::newRow("out of range") << "256,0,0" << QColor(0, 0, 0);
        QTest::newRow("words") << "red" << QColor(0, 0, 0);
    }
    void alarmColours() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(OptionIni::ColorFromText(text), colour);
    }

    // Covers the three states of a key: strWCBFSound is present but empty and gets filled,
    // strZJBFSound is missing and gets filled, strCFSound has a user's path and stays. The map
    // type shows that unrelated keys are left alone.
    void defaultSoundFilesFillOnlyEmptyKeys() {
        TestFolder folder;
        folder.write("Option.ini",
                     "[Alarm]\nstrWCBFSound=\nstrCFSound=/mnt/sounds/custom.wav\n[Others]\nstrMapType=google\n");
        ClientStartup::ApplyDefaultSoundFiles();
        QSettings written(folder.file("Option.ini"), QSettings::IniFormat);
        const QString sounds = folder.path() + "/sound/";
        QCOMPARE(written.value("Alarm/strWCBFSound").toString(), sounds + "wcbufang.wav");
        QCOMPARE(written.value("Alarm/strZJBFSound").toString(), sounds + "lsbufang.wav");
        QCOMPARE(written.value("Alarm/strCFSound").toString(), QString("/mnt/sounds/custom.wav"));
        QCOMPARE(written.value("Alarm/strAlarmSound").toString(), sounds + "alarm.wav");
        QCOMPARE(written.value("Others/strOnlineSound").toString(), sounds + "online.wav");
        QCOMPARE(written.value("Others/strOfflineSound").toString(), sounds + "offline.wav");
        QCOMPARE(written.value("Others/strMapType").toString(), QString("google"));
    }

    void freshInstallationGetsTheSixSoundPaths() {
        TestFolder folder;
        ClientStartup::ApplyDefaultSoundFiles();
        QSettings written(folder.file("Option.ini"), QSettings::IniFormat);
        // Four keys under Alarm and two under Others; a seventh would mean that the step also
        // writes other defaults.
        QCOMPARE(written.allKeys().size(), 6);
    }

    // Only the exact text baidu gets 9999. Another case, another map and an empty setting all get
    // 10000.
    void browserEmulation_data() {
        QTest::addColumn<QString>("mapType");
        QTest::addColumn<uint>("value");
        QTest::newRow("baidu") << "baidu" << 9999u;
        QTest::newRow("case differs") << "Baidu" << 10000u;
        QTest::newRow("google") << "google" << 10000u;
        QTest::newRow("empty") << "" << 10000u;
    }
    void browserEmulation() {
        QFETCH(QString, mapType);
        QFETCH(uint, value);
        QTemporaryDir config;
        // The store is kept in a file inside a temporary folder, so the test leaves the user's
        // real settings untouched.
        const platform::RegistryStore registry((config.path() + "/Tarsel/registry.ini").toStdString());
        ClientStartup::WriteBrowserEmulation(mapType, registry);
        uint32_t stored = 0;
        QVERIFY(registry.ReadDword(
            "SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION", "Client.exe",
            stored));
        QCOMPARE(stored, value);
    }

    // Runs before anything in this process reads a picture: a format loader that had already scanned
    // the system's plugin folders would keep their formats and hide a missing copy.
    void pictureFormatsComeFromThePluginsBesideTheProgram() {
        ClientPaths::SetProgramFolderForTesting(TARSEL_BIN_DIR);
        ClientStartup::SetLibraryPaths();
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        // Reset before the checks, because a failing QVERIFY2 returns at once and would leave the
        // folder set for the following tests.
        ClientPaths::SetProgramFolderForTesting(QString());
        for (const char* format : {"gif", "jpeg", "ico"}) QVERIFY2(formats.contains(format), format);
        QVERIFY(QMovie::supportedFormats().contains("gif"));
    }

    void libraryPathsArePluginsBesideTheProgram() {
        TestFolder folder;
        ClientStartup::SetLibraryPaths();
        // The whole list is compared, order included, so a system plugin folder left in it would
        // fail too.
        QCOMPARE(QCoreApplication::libraryPaths(), (QStringList{folder.path(), folder.path() + "/plugins"}));
    }
};

// Creates a QCoreApplication only, which is enough here: image formats and colours need no window
// system.
QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
