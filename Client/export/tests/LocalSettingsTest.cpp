// The local settings dialog over a scratch program folder: what it shows of Option.ini, what each
// "保存" writes, the colour rules, and the record drives through the real Ostrel and record-file
// library with a drive table of the test's own.
#include "ClientPaths.h"
#include "ExportTestSupport.h"
#include "QLocalPropertyWidget.h"
#include "QTitleBarButton.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "platform/DriveTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <map>

namespace {

const char* const kPage0Keys[] = {
    "Alarm/strWCBFSound",       "Alarm/strZJBFSound",       "Alarm/strCFSound",       "Alarm/strAlarmSound",
    "Alarm/strWCBFSoundEnable", "Alarm/strZJBFSoundEnable", "Alarm/strCFSoundEnable", "Alarm/strAlarmSoundEnable",
    "LocalBase/autoPopupAlarmDlg", "LocalBase/autoPosMap"};
const char* const kPage1Keys[] = {"Others/strOnlineSound", "Others/strOfflineSound", "Others/strOnlineSoundEnable",
                                  "Others/strOfflineSoundEnable"};

// The drives of the test's computer: root path → free bytes (absent: the free space cannot be read).
std::vector<std::string> g_drives;
std::map<std::string, uint64_t> g_freeBytes;
// The lambdas read the two globals when they are called, so a test can change the drives up to the
// moment the dialog asks. On a missing entry *bytes is left as it was, and only the return value
// tells.
const platform::DriveTable kFakeDrives{
    [] { return g_drives; },
    [](const std::string& root, uint64_t* bytes) {
        const auto it = g_freeBytes.find(root);
        if (it == g_freeBytes.end())
            return false;
        *bytes = it->second;
        return true;
    }};

// QSettings reads an unquoted 255,0,0 from an ini file as a list of three strings and a quoted one
// as a single string. Joining the list gives both the same text; a missing key gives an empty one.
QString Text(const QVariant& value) {
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
}

QString SwatchOf(const QPushButton* button) {
    return button->styleSheet();
}

// Has to match the dialog's style sheet character for character, spaces and semicolon included,
// because the swatches are compared as text.
QString Swatch(int r, int g, int b) {
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b);
}

// Finds each box by its object name inside the widget of column 0, and takes the drive name from
// column 1. The names come back in row order, so comparisons depend on the order of the drive
// table.
QStringList Ticked(const QLocalPropertyWidget& dialog) {
    QStringList names;
    for (int row = 0; row < dialog.m_pTableDisk->rowCount(); ++row) {
        auto* box = dialog.m_pTableDisk->cellWidget(row, 0)->findChild<QCheckBox*>("QCheckBox 1");
        if (box && box->isChecked())
            names << dialog.m_pTableDisk->item(row, 1)->text();
    }
    return names;
}

// Takes the name as the table shows it, "E:" and not "E:/". A name that is in no row changes
// nothing and reports nothing.
void Tick(QLocalPropertyWidget& dialog, const QString& name, bool on) {
    for (int row = 0; row < dialog.m_pTableDisk->rowCount(); ++row) {
        if (dialog.m_pTableDisk->item(row, 1)->text() == name)
            dialog.m_pTableDisk->cellWidget(row, 0)->findChild<QCheckBox*>("QCheckBox 1")->setChecked(on);
    }
}

// The result of the call is not looked at; clearing the struct first means that anything the
// library does not fill in reads as zero or as no drive.
_RECORDDISKINFO ReadDisks() {
    _RECORDDISKINFO info;
    std::memset(&info, 0, sizeof info);
    OSTREL_ReadDiskConfigInfo(&info);
    return info;
}

// An entry may use its whole width without a terminator, hence strnlen. Only the empty entries at
// the end are dropped, so a gap between two drives would still show up as an empty name.
QStringList DrivesOf(const _RECORDDISKINFO& info) {
    QStringList names;
    for (const auto& entry : info.szDrives)
        names << QString::fromLatin1(entry, static_cast<int>(strnlen(entry, sizeof entry)));
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

// Starts from the stored configuration so that the fields it does not set keep their values, and
// clears the old drives so that a shorter list leaves none of them behind. The names must fit the
// entries of szDrives. QVERIFY returns from this helper only: after a failure the calling test
// runs on, though it counts as failed.
void WriteDisks(const QStringList& names, int recordValue = 30) {
    _RECORDDISKINFO info = ReadDisks();
    std::memset(info.szDrives, 0, sizeof info.szDrives);
    for (int i = 0; i < names.size(); ++i)
        qstrncpy(info.szDrives[i], names.at(i).toLatin1().constData(), sizeof info.szDrives[i]);
    info.nRecordValue = recordValue;
    QVERIFY(OSTREL_WriteDiskConfigInfo(&info) != 0);
}

}  // namespace

// Each test gets an empty program folder, an empty record home and the same three drives, builds
// the dialog, works its widgets directly and then reads back what was stored. The drive table and
// the colour chooser are replaced once for the whole run, while the state behind them is reset
// before every test. The slots run in the order they are declared, which the last one relies on.
class LocalSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Kept apart from the program folder, so the record configuration and Option.ini can be
    // checked independently.
    std::unique_ptr<QTemporaryDir> m_recordHome;
    // Empty means that the chooser answers with an invalid colour, as if the operator had
    // cancelled.
    std::function<QColor(const QColor&)> m_chooser;
    // The colour each chooser was opened with, in order; filled only by the function that PickNext
    // installs.
    QList<QColor> m_chooserStarts;

    QString OptionPath() const { return ClientPaths::OptionIniPath(); }
    QString ConfigFile() const { return m_recordHome->filePath("DiskRecordConfig.bin"); }

    // Replaces the whole file. The QFile closes when the helper returns, so the text is on disk
    // before the dialog built next reads it.
    void WriteOption(const QByteArray& text) {
        QFile file(OptionPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Opens the settings anew on each call and returns an invalid QVariant for an absent key,
    // which lets a test tell "not written" from "written empty".
    QVariant Option(const char* key) {
        return QSettings(OptionPath(), QSettings::IniFormat).value(QLatin1String(key));
    }
    // The colour the operator picks next (invalid: the chooser is cancelled).
    void PickNext(const QColor& colour) {
        // The colour is captured by value, so it stays the answer to every later chooser until
        // PickNext is called again or init() clears it.
        m_chooser = [this, colour](const QColor& start) {
            m_chooserStarts << start;
            return colour;
        };
    }

private slots:
    void initTestCase() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/settings-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        QLocalPropertyWidget::SetDriveTableForTesting(&kFakeDrives);
        // The installed function looks at m_chooser only when a chooser opens. One installation
        // therefore serves all tests, and each can change the answer while its dialog is alive.
        QLocalPropertyWidget::SetColorChooserForTesting([this](const QColor& start) {
            return m_chooser ? m_chooser(start) : QColor();
        });
    }
    // The installed chooser holds a pointer to this test object, so it has to be taken out before
    // the object goes away.
    void cleanupTestCase() {
        QLocalPropertyWidget::SetDriveTableForTesting(nullptr);
        QLocalPropertyWidget::SetColorChooserForTesting({});
        ClientPaths::SetProgramFolderForTesting(QString());
        OSTREL_UnInit();
    }
    // Runs before every test and has to set both folders before a dialog is built or a
    // configuration is read. The library stays started from initTestCase on; only the folder in
    // its environment variable changes. Assigning a new QTemporaryDir deletes the previous one
    // together with its content.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        m_recordHome = std::make_unique<QTemporaryDir>();
        ClientPaths::SetProgramFolderForTesting(m_folder->path());
        qputenv("TARSEL_DORVALIS_HOME", m_recordHome->path().toUtf8());
        g_drives = {"C:/", "D:/", "E:/"};
        // Picked for the rounding: 40 GiB exactly, 1.9 GiB to show that the part after the point
        // is dropped, and 0 for a drive without space.
        g_freeBytes = {{"C:/", 40ull << 30}, {"D:/", uint64_t(1.9 * (1ull << 30))}, {"E:/", 0}};
        m_chooser = nullptr;
        m_chooserStarts.clear();
    }

    // With no Option.ini at all, the sound paths point into the program folder and every switch is
    // off. Saving then turns these defaults into stored values.
    void aFileWithoutTheKeys() {
        QLocalPropertyWidget dialog;
        QCOMPARE(dialog.windowTitle(), Utf8("系统设置"));
        QCOMPARE(dialog.size(), QSize(820, 567));
        const QString folder = m_folder->path();
        QCOMPARE(dialog.m_pLeWCBF->text(), folder + "/wcbufang.wav");
        QCOMPARE(dialog.m_pLeZJBF->text(), folder + "/lsbufang.wav");
        QCOMPARE(dialog.m_pLeCF->text(), folder + "/chefang.wav");
        QCOMPARE(dialog.m_pLeAlarm->text(), folder + "/alarm.wav");
        QCOMPARE(dialog.m_pLeOnline->text(), folder + "/online.wav");
        QCOMPARE(dialog.m_pLeOffLine->text(), folder + "/offline.wav");
        for (QCheckBox* box : {dialog.m_pCbxEnabel1, dialog.m_pCbxEnabel2, dialog.m_pCbxEnabel3, dialog.m_pCbxEnabel4,
                               dialog.m_pCbxEnabel5, dialog.m_pCbxEnabel6, dialog.m_pCbxAutoPopup, dialog.m_pCbxAutoPos})
            QVERIFY(!box->isChecked());
        QCOMPARE(dialog.m_pCbxAlarmType->count(), 17);
        // Invalid item data means that no colour is stored for the kind, which is not the same as
        // a stored black.
        for (int k = 0; k < 17; ++k)
            QVERIFY(!dialog.m_pCbxAlarmType->itemData(k, Qt::UserRole).isValid());
        // The button starts out red although kind 0 has no colour. That red is only shown: the
        // save below writes 0,0,0 for the kind.
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(255, 0, 0));
        QCOMPARE(SwatchOf(dialog.m_pBtnUnreadAlarmColor), Swatch(0, 0, 0));
        QCOMPARE(dialog.m_pLeVersionNum->text(), QStringLiteral("6.0.0.0"));
        QVERIFY(dialog.m_pLeVersionNum->isReadOnly());
        // isHidden() tells whether a widget was hidden itself, so it works on a dialog that is not
        // shown; isVisible() would be false for every widget here.
        QVERIFY(dialog.groupBox_3->isHidden());
        QVERIFY(dialog.groupBox_5->isHidden());
        QVERIFY(dialog.m_pLePreRecTime->isHidden());

        // Saving page 0 at once: ten sound and switch keys, eighteen colours of 0,0,0.
        dialog.m_pBtnSavePage1->click();
        QSettings ini(OptionPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Alarm/strWCBFSound").toString(), folder + "/wcbufang.wav");
        QCOMPARE(ini.value("Alarm/strCFSoundEnable").toString(), QStringLiteral("false"));
        QCOMPARE(ini.value("LocalBase/autoPosMap").toString(), QStringLiteral("false"));
        for (int k = 0; k < 17; ++k)
            QCOMPARE(Text(ini.value(QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(k))), QStringLiteral("0,0,0"));
        QCOMPARE(Text(ini.value("AlarmItemColor/UnreadAcolor")), QStringLiteral("0,0,0"));
        // Counting the keys proves what was not written: one key of the other page would make it
        // 29.
        QCOMPARE(ini.allKeys().size(), 10 + 18);
    }

    // A text counts as a colour when it has exactly three parts, whatever they hold. A part that
    // is empty or no number becomes 0, so "12,,34" gives 12,0,34. 300 is not lowered to 255: the
    // whole colour turns black, yet the kind still counts as having one.
    void colourTexts_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("hasColour");
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("saved");
        QTest::newRow("red as written") << QByteArray("\"255,0,0\"") << true << Swatch(255, 0, 0) << "255,0,0";
        QTest::newRow("red unquoted") << QByteArray("255,0,0") << true << Swatch(255, 0, 0) << "255,0,0";
        QTest::newRow("two parts") << QByteArray("\"255,0\"") << false << Swatch(0, 0, 0) << "0,0,0";
        QTest::newRow("four parts") << QByteArray("255,0,0,0") << false << Swatch(0, 0, 0) << "0,0,0";
        QTest::newRow("not numbers") << QByteArray("\"a,b,c\"") << true << Swatch(0, 0, 0) << "0,0,0";
        QTest::newRow("out of range") << QByteArray("\"300,0,0\"") << true << Swatch(0, 0, 0) << "0,0,0";
        QTest::newRow("empty part") << QByteArray("\"12,,34\"") << true << Swatch(12, 0, 34) << "12,0,34";
    }
    // Checks the three stages separately: the item data after loading, the swatch after selecting
    // the kind, and the text after saving. Saving writes the colour back in its normal form, so a
    // malformed text is replaced even if nobody edited it.
    void colourTexts() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, hasColour);
        QFETCH(QString, swatch);
        QFETCH(QString, saved);
        WriteOption("[AlarmItemColor]\nAcolorDiy3=" + stored + "\n");
        QLocalPropertyWidget dialog;
        QCOMPARE(dialog.m_pCbxAlarmType->itemText(3), Utf8("撤防"));
        QCOMPARE(dialog.m_pCbxAlarmType->itemData(3, Qt::UserRole).isValid(), hasColour);
        // Selecting the kind is what refreshes the swatch; before that, the button still shows the
        // colour of kind 0.
        dialog.m_pCbxAlarmType->setCurrentIndex(3);
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), swatch);
        dialog.m_pBtnSavePage1->click();
        QCOMPARE(Text(Option("AlarmItemColor/AcolorDiy3")), saved);
    }

    // Index 0 stands for all kinds. A colour picked there goes to kinds 1 to 16, replacing their
    // own, so kind 4 turns from 1,2,3 to 0,0,255. Kind 0 keeps its stored 0,128,0.
    void pickingForAllKindsColoursEachKindButNotItself() {
        WriteOption("[AlarmItemColor]\nAcolorDiy0=\"0,128,0\"\nAcolorDiy4=\"1,2,3\"\n");
        QLocalPropertyWidget dialog;
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(0, 128, 0));
        PickNext(QColor(0, 0, 255));
        dialog.m_pBtnAlarmColor->click();
        QCOMPARE(m_chooserStarts, QList<QColor>{QColor(0, 128, 0)});
        // The button shows the picked blue although kind 0 itself is still green; selecting index
        // 0 again further down brings the green back.
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(0, 0, 255));
        dialog.m_pCbxAlarmType->setCurrentIndex(4);
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(0, 0, 255));
        dialog.m_pCbxAlarmType->setCurrentIndex(0);
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(0, 128, 0));
        dialog.m_pBtnSavePage1->click();
        QCOMPARE(Text(Option("AlarmItemColor/AcolorDiy0")), QStringLiteral("0,128,0"));
        for (int k = 1; k < 17; ++k)
            QCOMPARE(Text(Option(QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(k).toLatin1())),
                     QStringLiteral("0,0,255"));
    }

    // Both choosers have to open, which the count of two starts proves, and the invalid colour
    // they return must reach neither the swatches nor the saved values.
    void aCancelledChooserKeepsTheColour() {
        WriteOption("[AlarmItemColor]\nAcolorDiy3=\"255,0,0\"\nUnreadAcolor=\"10,20,30\"\n");
        QLocalPropertyWidget dialog;
        dialog.m_pCbxAlarmType->setCurrentIndex(3);
        PickNext(QColor());
        dialog.m_pBtnAlarmColor->click();
        dialog.m_pBtnUnreadAlarmColor->click();
        QCOMPARE(m_chooserStarts.size(), 2);
        QCOMPARE(SwatchOf(dialog.m_pBtnAlarmColor), Swatch(255, 0, 0));
        QCOMPARE(SwatchOf(dialog.m_pBtnUnreadAlarmColor), Swatch(10, 20, 30));
        dialog.m_pBtnSavePage1->click();
        QCOMPARE(Text(Option("AlarmItemColor/AcolorDiy3")), QStringLiteral("255,0,0"));
        QCOMPARE(Text(Option("AlarmItemColor/UnreadAcolor")), QStringLiteral("10,20,30"));
    }

    // The second chooser opens with 10,20,30 although the button already shows blue, because the
    // start colour comes from Option.ini and not from the unsaved choice. What gets saved is the
    // last colour picked.
    void theUnreadChooserStartsFromTheFile() {
        WriteOption("[AlarmItemColor]\nUnreadAcolor=\"10,20,30\"\n");
        QLocalPropertyWidget dialog;
        PickNext(QColor(0, 0, 255));
        dialog.m_pBtnUnreadAlarmColor->click();
        QCOMPARE(SwatchOf(dialog.m_pBtnUnreadAlarmColor), Swatch(0, 0, 255));
        PickNext(QColor(255, 255, 0));
        dialog.m_pBtnUnreadAlarmColor->click();
        QCOMPARE(m_chooserStarts, (QList<QColor>{QColor(10, 20, 30), QColor(10, 20, 30)}));
        QCOMPARE(Text(Option("AlarmItemColor/UnreadAcolor")), QStringLiteral("10,20,30"));  // nothing saved yet
        dialog.m_pBtnSavePage1->click();
        QCOMPARE(Text(Option("AlarmItemColor/UnreadAcolor")), QStringLiteral("255,255,0"));
    }

    // Edits both pages in each dialog but saves only one, so an edit that leaks into the other
    // page would show in the file. No box is answered here: the drives are unchanged, so the save
    // of page 2 must not open one, and a modal box would hold up the test.
    void eachSaveWritesOnlyItsPage() {
        WriteOption("[Alarm]\nstrWCBFSound=/a.wav\nstrWCBFSoundEnable=true\n"
                    "[Others]\nstrOnlineSound=/on.wav\nstrOnlineSoundEnable=false\nstrMapType=google\n");
        {
            QLocalPropertyWidget dialog;
            dialog.m_pLeWCBF->setText("/changed.wav");
            dialog.m_pCbxEnabel1->setChecked(false);
            dialog.m_pLeOnline->setText("/online-new.wav");
            dialog.m_pCbxEnabel5->setChecked(true);
            dialog.m_pBtnSavePage2->click();
            QCOMPARE(Option("Alarm/strWCBFSound").toString(), QStringLiteral("/a.wav"));
            QCOMPARE(Option("Alarm/strWCBFSoundEnable").toBool(), true);
            QVERIFY(!Option("AlarmItemColor/AcolorDiy0").isValid());
            QCOMPARE(Option("Others/strOnlineSound").toString(), QStringLiteral("/online-new.wav"));
            QCOMPARE(Option("Others/strOnlineSoundEnable").toBool(), true);
        }
        {
            // Built from the file the first dialog left behind, so it starts with the online sound
            // saved above.
            QLocalPropertyWidget dialog;
            dialog.m_pLeOffLine->setText("/off-edited.wav");
            dialog.m_pLeWCBF->setText("/page0.wav");
            dialog.m_pBtnSavePage1->click();
            // The first dialog's save stored the default path, since the key was absent then. The
            // edit made in this dialog is on the page that was not saved and must not appear.
            QCOMPARE(Option("Others/strOfflineSound").toString(), m_folder->path() + "/offline.wav");
            QCOMPARE(Option("Others/strOnlineSound").toString(), QStringLiteral("/online-new.wav"));
            QCOMPARE(Option("Alarm/strWCBFSound").toString(), QStringLiteral("/page0.wav"));
        }
        QCOMPARE(Option("Others/strMapType").toString(), QStringLiteral("google"));  // never touched
    }

    // Edits a path, a switch and a drive, so that each kind of setting would show if closing
    // stored it. The bytes of Option.ini are compared, which also rules out a rewrite with equal
    // values in another layout.
    void closingAfterEditsWritesNothing() {
        WriteOption("[Alarm]\nstrAlarmSound=/alarm.wav\n");
        const QByteArray before = ReadAll(OptionPath());
        QLocalPropertyWidget dialog;
        dialog.m_pLeAlarm->setText("/other.wav");
        dialog.m_pCbxAutoPopup->setChecked(true);
        Tick(dialog, "E:", true);
        dialog.m_pBtnClose->click();
        // The close button ends the dialog with 1, the value of QDialog::Accepted, so a caller
        // cannot tell from the result whether anything was saved.
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(ReadAll(OptionPath()), before);
        QVERIFY(!QFile::exists(ConfigFile()));
    }

    // The leading spaces, the relative path and the Chinese characters must all survive the ini
    // file. The sound does not exist, so the path is saved without a check for it.
    void aTypedPathIsSavedAsTyped() {
        QVERIFY(!QFile::exists(OptionPath()));
        QLocalPropertyWidget dialog;
        const QString typed = Utf8("  ./声音/报警 1.wav");
        dialog.m_pLeAlarm->setText(typed);
        dialog.m_pCbxAutoPopup->setChecked(true);
        dialog.m_pBtnSavePage1->click();
        QCOMPARE(Option("Alarm/strAlarmSound").toString(), typed);
        QCOMPARE(Option("LocalBase/autoPopupAlarmDlg").toBool(), true);
    }

    // The table drops the slash of the root path and shows free space in whole GiB, rounded down.
    // No configuration has been written yet, so the ticked drive is the library's default.
    void drivesOfTheComputer() {
        QLocalPropertyWidget dialog;
        QCOMPARE(dialog.m_pTableDisk->rowCount(), 3);
        QCOMPARE(dialog.m_pTableDisk->columnCount(), 3);
        QCOMPARE(dialog.m_pTableDisk->horizontalHeaderItem(0)->text(), Utf8("是否启用"));
        QCOMPARE(dialog.m_pTableDisk->horizontalHeaderItem(1)->text(), Utf8("硬盘盘符"));
        QCOMPARE(dialog.m_pTableDisk->horizontalHeaderItem(2)->text(), Utf8("剩余空间"));
        QCOMPARE(dialog.m_pTableDisk->item(0, 1)->text(), QStringLiteral("C:"));
        QCOMPARE(dialog.m_pTableDisk->item(0, 2)->text(), QStringLiteral("40 G"));
        QCOMPARE(dialog.m_pTableDisk->item(1, 2)->text(), QStringLiteral("1 G"));  // 1.9 GiB
        QCOMPARE(dialog.m_pTableDisk->item(2, 2)->text(), QStringLiteral("0 G"));  // an empty card reader
        // The default configuration records to D:.
        QCOMPARE(Ticked(dialog), QStringList{"D:"});
        QCOMPARE(dialog.m_listDisk, QStringList{"D:"});
    }

    // A drive whose space cannot be read keeps its row and looks the same as a full one.
    void anUnreadableDriveShowsNoSpace() {
        g_freeBytes.erase("C:/");
        QLocalPropertyWidget dialog;
        QCOMPARE(dialog.m_pTableDisk->item(0, 2)->text(), QStringLiteral("0 G"));
    }

    // The stored "d:" and the ticked "D:" count as the same drive, so neither the question nor a
    // write may follow; the file keeps its lower-case letter.
    void unchangedDrivesWriteNothing() {
        WriteDisks({"d:"});
        const QByteArray before = ReadAll(ConfigFile());
        BoxAnswerer operatorAnswers(true);
        QLocalPropertyWidget dialog;
        QCOMPARE(Ticked(dialog), QStringList{"D:"});  // letters compare without regard to case
        dialog.m_pBtnSavePage2->click();
        // Lets anything the click has queued run before the test concludes that no box appeared.
        QCoreApplication::processEvents();
        QVERIFY(operatorAnswers.messages.isEmpty());
        QCOMPARE(ReadAll(ConfigFile()), before);
    }

    // In the second and third rows the operator touches nothing. A drive that has gone, or one
    // listed twice, already makes the ticked drives differ from the stored list, so saving writes
    // the corrected one. Unticking everything is accepted and stores an empty list.
    void changedDrives_data() {
        QTest::addColumn<QStringList>("configured");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("tick");    // ticked by the operator
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("another drive ticked") << QStringList{"D:"} << QStringList{"C:/", "D:/", "E:/"}
                                              << QStringList{"E:"} << QStringList{} << QStringList{"D:", "E:"};
        QTest::newRow("a configured drive is gone") << QStringList{"D:", "E:"} << QStringList{"C:/", "D:/"}
                                                    << QStringList{} << QStringList{} << QStringList{"D:"};
        QTest::newRow("the same drive twice") << QStringList{"D:", "D:"} << QStringList{"C:/", "D:/"}
                                              << QStringList{} << QStringList{} << QStringList{"D:"};
        QTest::newRow("every drive unticked") << QStringList{"C:", "D:"} << QStringList{"C:/", "D:/"}
                                              << QStringList{} << QStringList{"C:", "D:"} << QStringList{};
    }
    void changedDrives() {
        QFETCH(QStringList, configured);
        QFETCH(QStringList, present);
        QFETCH(QStringList, tick);
        QFETCH(QStringList, untick);
        QFETCH(QStringList, written);
        // 77 differs from the helper's default of 30, so the check further down shows that the
        // dialog passes on the value it read.
        WriteDisks(configured, 77);
        g_drives.clear();
        for (const QString& root : present)
            g_drives.push_back(root.toStdString());
        // Has to exist before the save: the click returns only after the modal box is closed, and
        // it is this object's timer, running inside the box's event loop, that closes it.
        BoxAnswerer operatorAnswers(false);
        QLocalPropertyWidget dialog;
        int restarts = 0;
        // Both restart steps raise the same counter, so declining has to suppress the two of them.
        // The first action is left empty.
        dialog.SetActions({nullptr, [&] { ++restarts; }, [&] { ++restarts; }});
        for (const QString& name : tick)
            Tick(dialog, name, true);
        for (const QString& name : untick)
            Tick(dialog, name, false);
        dialog.m_pBtnSavePage2->click();
        QCOMPARE(operatorAnswers.messages,
                 QStringList{Utf8("修改本地录像存储路径需要重新启动客户端, 是否立即重启客户端?")});
        const _RECORDDISKINFO stored = ReadDisks();
        QCOMPARE(DrivesOf(stored), written);
        QCOMPARE(stored.nRecordValue, 77);  // the library's own settings travel back unchanged
        // The dialog takes over the written drives as its new starting point even though the
        // restart was declined. The second save compares against them and therefore stays silent.
        QCOMPARE(dialog.m_listDisk, written);
        QCOMPARE(restarts, 0);  // declined
        // Stored already: a second save without changes asks nothing.
        dialog.m_pBtnSavePage2->click();
        QCOMPARE(operatorAnswers.messages.size(), 1);
    }

    // After a yes the dialog hides first, then the close-all action runs and the new copy is
    // started last. The update action must not appear among the steps.
    void confirmingTheRestart() {
        BoxAnswerer operatorAnswers(true);
        QLocalPropertyWidget dialog;
        QStringList steps;
        dialog.SetActions({[&] { steps << "update"; },
                           [&] {
                               steps << QStringLiteral("close all, dialog %1").arg(dialog.isVisible() ? "shown" : "hidden");
                           },
                           [&] { steps << "new copy"; }});
        // The dialog has to be on screen first, or "hidden" in the recorded step would prove
        // nothing.
        dialog.show();
        Tick(dialog, "C:", true);
        dialog.m_pBtnSavePage2->click();
        QCOMPARE(steps, (QStringList{"close all, dialog hidden", "new copy"}));
        QCOMPARE(DrivesOf(ReadDisks()), (QStringList{"C:", "D:"}));
    }

    // The save of page 2 has two parts, the keys in Option.ini and the drives. When the drives
    // cannot be written, the keys are stored all the same, but no restart is offered, as there is
    // no change to restart for.
    void aFailedWriteAsksNothing() {
        WriteDisks({"D:"});
        QLocalPropertyWidget dialog;
        // The configuration folder cannot be made below a file.
        QFile blocker(m_recordHome->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Changed only after the dialog has read its drives, so that reading works and just the
        // write fails. init() sets a good folder again for the next test.
        qputenv("TARSEL_DORVALIS_HOME", blocker.fileName().toUtf8() + "/home");
        BoxAnswerer operatorAnswers(true);
        Tick(dialog, "E:", true);
        dialog.m_pBtnSavePage2->click();
        QCoreApplication::processEvents();
        QVERIFY(operatorAnswers.messages.isEmpty());
        // The remembered drives stay as they were, so they still match what is stored.
        QCOMPARE(dialog.m_listDisk, QStringList{"D:"});
        QCOMPARE(Option("Others/strOnlineSoundEnable").toString(), QStringLiteral("false"));  // the keys still went
    }

    // Last: the library is started again afterwards.
    void withoutTheLibraryTheTableIsEmpty() {
        OSTREL_UnInit();
        {
            QLocalPropertyWidget dialog;
            QCOMPARE(dialog.m_pTableDisk->rowCount(), 0);
            QVERIFY(dialog.m_listDisk.isEmpty());
            BoxAnswerer operatorAnswers(true);
            dialog.m_pBtnSavePage2->click();
            QVERIFY(operatorAnswers.messages.isEmpty());
        }
        // Started again so that the OSTREL_UnInit() in cleanupTestCase has a running library to
        // stop.
        QVERIFY(OSTREL_Init() != 0);
    }
};

QTEST_MAIN(LocalSettingsTest)
#include "LocalSettingsTest.moc"
