// The settings files an update keeps: customer id, installed version and the merge of
// ConfigInfo.ini with the new version's copy.
#include "SettingsMigration.h"
#include "TestFiles.h"
#include "UpdaterSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Keys = QMap<QString, QString>;

// The map keys have the form SECTION/name, which QSettings turns into sections of the file. Keys
// already in the file and not in the map stay. The text reaches the disk at the latest when ini is
// destroyed at the end, so the code under test finds a complete file.
void WriteIni(const QString& path, const Keys& keys) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    for (auto it = keys.begin(); it != keys.end(); ++it) ini.setValue(it.key(), it.value());
}

// Every value comes back as text, so numbers and strings compare alike with the expected maps. A
// missing file gives an empty map, not an error.
Keys ReadIni(const QString& path) {
    QSettings ini(path, QSettings::IniFormat);
    Keys keys;
    for (const QString& key : ini.allKeys()) keys[key] = ini.value(key).toString();
    return keys;
}
} // namespace

// Runs the merge on a fresh folder for each case and compares the whole key map, so a key left
// behind fails just as a missing one does.
TEST(MergeConfigInfo, FitsTheKeysToTheCustomer) {
    // These three come from the same functions as the program's own defaults: the cases check
    // where the values go, not what they are.
    const QString p2p = UpdaterSettings::BuiltInP2PString();
    const QString platform = UpdaterSettings::BuiltInPlatformAddress();
    const QString host = UpdaterSettings::BuiltInUpdateHost();
    struct Case {
        const char* name;
        Keys installed;
        Keys delivered;  // the new version's ConfigInfo.ini; empty: none delivered
        // The complete file after the merge; a key that is not named here must be gone.
        Keys expected;
    };
    // Customer 11 works with the REGSERVER and INFOPUSHSERVER keys, customers 1, 2 and 5 with
    // AUTHSERVER. Each key is filled by itself: the installed value stays, then the delivered one
    // counts, then the built-in one. In the fifth case the address "mine" stays although the new
    // file says "theirs", while the missing port becomes 7000 from that file and not 7886.
    // CONNECTTYPE is kept if present (3, 2) and otherwise becomes 1 for customer 11 and 0 for
    // customers 1 and 5.
    const QList<Case> cases{
        {"no customer id: customer 1 takes the authentication server from the new file",
         {{"UPDATE/URL", "u.example"}, {"NET/REGSERVERIP", "1.2.3.4"}, {"NET/REGSERVERPORT", "1"},
          {"NET/INFOPUSHSERVERIP", "1.2.3.5"}, {"NET/INFOPUSHSERVERPORT", "2"}},
         {{"NET/AUTHSERVERIP", "auth.example"}, {"NET/AUTHSERVERPORT", "7100"}},
         {{"UPDATE/URL", "u.example"}, {"PARAM/P2PSTRING", p2p}, {"NET/AUTHSERVERIP", "auth.example"},
          {"NET/AUTHSERVERPORT", "7100"}, {"PARAM/CONNECTTYPE", "0"}}},
        {"customer 11 keeps its ports, gets the missing ones and loses the authentication server",
         {{"PARAM/CUSTOMERID", "11"}, {"NET/REGSERVERPORT", "7000"}, {"NET/AUTHSERVERIP", "a"},
          {"NET/AUTHSERVERPORT", "9"}},
         {{"NET/AUTHSERVERIP", "auth.example"}},
         {{"PARAM/CUSTOMERID", "11"}, {"PARAM/P2PSTRING", p2p}, {"PARAM/CONNECTTYPE", "1"},
          {"NET/REGSERVERIP", platform}, {"NET/REGSERVERPORT", "7000"}, {"NET/INFOPUSHSERVERIP", platform},
          {"NET/INFOPUSHSERVERPORT", "5879"}}},
        {"customer 11 from nothing",
         {{"PARAM/CUSTOMERID", "11"}, {"PARAM/CONNECTTYPE", "3"}},
         {},
         {{"PARAM/CUSTOMERID", "11"}, {"PARAM/P2PSTRING", p2p}, {"PARAM/CONNECTTYPE", "3"},
          {"NET/REGSERVERIP", platform}, {"NET/REGSERVERPORT", "7809"}, {"NET/INFOPUSHSERVERIP", platform},
          {"NET/INFOPUSHSERVERPORT", "5879"}}},
        {"customer 5 without the port anywhere gets 7886 and the built-in host",
         {{"PARAM/CUSTOMERID", "5"}},
         {},
         {{"PARAM/CUSTOMERID", "5"}, {"PARAM/P2PSTRING", p2p}, {"NET/AUTHSERVERIP", host},
          {"NET/AUTHSERVERPORT", "7886"}, {"PARAM/CONNECTTYPE", "0"}}},
        {"customer 5 takes the port of the new file only",
         {{"PARAM/CUSTOMERID", "5"}, {"NET/AUTHSERVERIP", "mine"}},
         {{"NET/AUTHSERVERIP", "theirs"}, {"NET/AUTHSERVERPORT", "7000"}},
         {{"PARAM/CUSTOMERID", "5"}, {"PARAM/P2PSTRING", p2p}, {"NET/AUTHSERVERIP", "mine"},
          {"NET/AUTHSERVERPORT", "7000"}, {"PARAM/CONNECTTYPE", "0"}}},
        {"an empty P2P string stays empty",
         {{"PARAM/CUSTOMERID", "2"}, {"PARAM/P2PSTRING", ""}, {"NET/AUTHSERVERIP", "a"}, {"NET/AUTHSERVERPORT", "1"},
          {"PARAM/CONNECTTYPE", "2"}},
         {},
         {{"PARAM/CUSTOMERID", "2"}, {"PARAM/P2PSTRING", ""}, {"NET/AUTHSERVERIP", "a"}, {"NET/AUTHSERVERPORT", "1"},
          {"PARAM/CONNECTTYPE", "2"}}},
        {"any P2P string stays as it is",
         {{"PARAM/CUSTOMERID", "11"}, {"PARAM/P2PSTRING", "XYZ"}},
         {},
         {{"PARAM/CUSTOMERID", "11"}, {"PARAM/P2PSTRING", "XYZ"}, {"PARAM/CONNECTTYPE", "1"},
          {"NET/REGSERVERIP", platform}, {"NET/REGSERVERPORT", "7809"}, {"NET/INFOPUSHSERVERIP", platform},
          {"NET/INFOPUSHSERVERPORT", "5879"}}},
    };
    for (const Case& c : cases) {
        // A new folder for each round, so nothing from the previous case can fill a key.
        QTemporaryDir dir;
        WriteIni(dir.filePath("ConfigInfo.ini"), c.installed);
        // An empty map writes no file at all, so the merge meets a missing delivery rather than an
        // empty one.
        if (!c.delivered.isEmpty()) WriteIni(dir.filePath("tmp/ConfigInfo.ini"), c.delivered);
        SettingsMigration::MergeConfigInfo(dir.path());
        // EXPECT lets the loop go on after a failure, so the name is needed to tell which case it
        // was.
        EXPECT_EQ(ReadIni(dir.filePath("ConfigInfo.ini")), c.expected) << c.name;

        // A second run finds nothing to do: the file stays byte for byte.
        const QByteArray once = testfiles::Read(dir.filePath("ConfigInfo.ini"));
        // The delivered file still lies in tmp here, so this also shows that it does not override
        // what the first run settled.
        SettingsMigration::MergeConfigInfo(dir.path());
        EXPECT_EQ(testfiles::Read(dir.filePath("ConfigInfo.ini")), once) << c.name;
        // The delivered copy is input only: two merges must leave its keys as they were.
        if (!c.delivered.isEmpty()) {
            EXPECT_EQ(ReadIni(dir.filePath("tmp/ConfigInfo.ini")), c.delivered) << c.name;
        }
    }
}

// With neither an installed nor a delivered file, the merge writes the defaults of customer 1. The
// customer id itself is not written, since the comparison covers the whole file.
TEST(MergeConfigInfo, CreatesAMissingFileForCustomerOne) {
    QTemporaryDir dir;
    SettingsMigration::MergeConfigInfo(dir.path());
    EXPECT_EQ(ReadIni(dir.filePath("ConfigInfo.ini")),
              (Keys{{"PARAM/P2PSTRING", UpdaterSettings::BuiltInP2PString()},
                    {"NET/AUTHSERVERIP", UpdaterSettings::BuiltInUpdateHost()},
                    {"NET/AUTHSERVERPORT", "7886"},
                    {"PARAM/CONNECTTYPE", "0"}}));
    // Pins the length of the built-in string, which the comparison above cannot do because both of
    // its sides use the same function.
    EXPECT_EQ(UpdaterSettings::BuiltInP2PString().size(), 94);
}

// Checks that the version of Update.xml replaces the one in Option.ini and that the neighbouring
// keys survive.
TEST(InstalledVersion, TakesTheListsRootVersionAndNothingElse) {
    QTemporaryDir dir;
    WriteIni(dir.filePath("Option.ini"), {{"LocalBase/version", "6.0.0.0"}, {"LocalBase/language", "zh-CN.qm"},
                                          {"Alarm/strAlarmSound", "a.wav"}});
    ASSERT_TRUE(testfiles::Write(dir.filePath("Update.xml"),
                                 "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n<root version='6.1.0.2'>\n</root>"));
    SettingsMigration::WriteInstalledVersion(dir.path());
    EXPECT_EQ(ReadIni(dir.filePath("Option.ini")),
              (Keys{{"LocalBase/version", "6.1.0.2"}, {"LocalBase/language", "zh-CN.qm"},
                    {"Alarm/strAlarmSound", "a.wav"}}));

    // A list without a usable root, or none at all, leaves the version alone.
    ASSERT_TRUE(testfiles::Write(dir.filePath("Update.xml"), "<root></root>"));
    // First a list whose root carries no version, then no list. One check after both runs is
    // enough, because neither run has a source from which it could restore a version the other had
    // spoilt.
    SettingsMigration::WriteInstalledVersion(dir.path());
    QFile::remove(dir.filePath("Update.xml"));
    SettingsMigration::WriteInstalledVersion(dir.path());
    EXPECT_EQ(ReadIni(dir.filePath("Option.ini")).value("LocalBase/version"), "6.1.0.2");
}

// The first call finds no ConfigInfo.ini and saves customer 1. The second finds 11 and must
// replace the 1 already in temp.ini.
TEST(CustomerId, IsSavedBesideTheSettings) {
    QTemporaryDir dir;
    SettingsMigration::SaveCustomerId(dir.path());
    EXPECT_EQ(ReadIni(dir.filePath("temp.ini")), (Keys{{"PARAM/CUSTOMERID", "1"}}));
    WriteIni(dir.filePath("ConfigInfo.ini"), {{"PARAM/CUSTOMERID", "11"}});
    SettingsMigration::SaveCustomerId(dir.path());
    EXPECT_EQ(ReadIni(dir.filePath("temp.ini")), (Keys{{"PARAM/CUSTOMERID", "11"}}));
}
