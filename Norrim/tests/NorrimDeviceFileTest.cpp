// The upgrade pane (upgrades with their progress, the parameter file export and import) and the
// device setup pane, through the real Ostrel over the simulated platform, judged on what the
// device keeps and what the operator is shown.
#include "system/CDevSetupPane.h"
#include "system/CDeviceSetPane.h"
#include "system/ParamFile.h"

#include "framework/CNorrimApp.h"
#include "framework/ExtRequest.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUICheckBox.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/MessageBox.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>

#include <cstring>

// The setup tests compare the stored record with eight literal bytes, so a change of layout has to
// stop the build here first.
static_assert(sizeof(DeviceSetupRecord) == 8, "the setup record");
// 33 header bytes, 101376 of the system part and 131684 of the smart-home part make 233093. The
// tests below use these numbers as literals, so the asserts tie them to the program's constants.
static_assert(ParamFile::kHeaderSize == 33 && ParamFile::kSize == 233093, "the parameter file");
static_assert(ParamFile::kSmartHomeAt == 33 + 101376, "the smart-home part follows the system part");
static_assert(kParamExportPartOne == 101376 && kParamExportPartTwo == 131684, "the export parts");
// The two parts together are 233060 bytes; the frame that sends them back is 12 bytes longer.
static_assert(ExtRequest::kImportFrameSize == 233072, "the import frame");

using namespace pagetest;

namespace {

QString g_chosenFile;  // what the file dialogs choose; empty: Cancel
int g_fileDialogs = 0;

// One world serves the whole run: it is loaded once and init does not load it again, so tests that
// judge stored values set them or read them beforehand.
const std::string kWorld = SmallWorld(R"([
  { "id": "HVR0058", "name": "混合4", "type": "0x58000004", "area": 1 },
  { "id": "HVR0002", "name": "混合2", "type": "0x58000002", "area": 1 },
  { "id": "HVR0104", "name": "应答", "type": "0x58000004", "area": 1 }
])");

constexpr Device kFourChannels{L"HVR0058", 0x58000004};
constexpr Device kTwoChannels{L"HVR0002", 0x58000002};
constexpr Device kScriptedReplies{L"HVR0104", 0x58000004};  // its 0x7FEE answers are set by the tests

// Copies the matching records, oldest first, so the result stays usable after the log is cleared.
std::vector<pembrook::CallRecord> Calls(const std::string& name) {
    std::vector<pembrook::CallRecord> out;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        if (call.name == name) out.push_back(call);
    return out;
}
// The frame sizes of the calls' data arguments ("<12 bytes>"), oldest first.
QStringList FrameSizes(const std::string& name) {
    QStringList out;
    // Argument 2 is the data argument of the two IPNC_Ext calls only; for IPNC_UpdateDev the same
    // place holds the upgrade mode.
    for (const pembrook::CallRecord& call : Calls(name)) out << QString::fromStdString(call.args[2]);
    return out;
}

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads like an empty one, so callers compare the size or the
    // content as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure. The file is closed when f goes out of scope, so the pane
    // can open it as soon as this returns.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Registering the same string gives the same message number, which lets a test send the pane a
// report of its own. The string must stay equal to the one the reports are sent with.
const UINT WM_UPGRADE_PROGRESS = ::RegisterWindowMessage(L"NORRIM_UPGRADE_PROGRESS");

// Qt's own texts and forms in Chinese while it lives, as the operator program sets them when it
// starts in Chinese: the default locale and Qt's translation for it.
class QtInChinese {
public:
    QtInChinese() {
        // The default has to be set first: the QLocale() handed to load below is the default
        // locale, and it decides which translation is looked for.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        if (translator_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translator_);
    }
    // Undoes both settings, so the tests that run afterwards see Qt's texts and the default locale
    // as they were.
    ~QtInChinese() {
        QCoreApplication::removeTranslator(&translator_);
        QLocale::setDefault(previous_);
    }

private:
    // Initialised before the constructor's body runs, so it holds the default locale from before
    // the change.
    QLocale previous_;
    QTranslator translator_;
};

// The text of a column in the row of the entry named name, in the folder the details show.
QString RowText(QTreeView* details, const QString& name, int column) {
    // Looks only at the rows the model has at this moment. A row that is still to come gives an
    // empty string, which is why the caller asks again until there is text.
    QAbstractItemModel* model = details->model();
    for (int r = 0; r < model->rowCount(details->rootIndex()); ++r)
        if (model->index(r, 0, details->rootIndex()).data().toString() == name)
            return model->index(r, column, details->rootIndex()).data().toString();
    return QString();
}

// The texts status line 1 showed, each once and with line 2 beside it, noted before each event
// the pane's window takes: the state the event before left.
class UpgradeLines : public QObject {
public:
    UpgradeLines(CDeviceSetPane* page, QStringList* secondLines) : page_(page), secondLines_(secondLines) {}
    void Note() {
        const QString line = Wide(page_->StatusLine(1));
        // Only the last noted text is compared: a repeated report adds nothing, while a text that
        // came back after another one would be listed again. Empty lines are left out.
        if (line.isEmpty() || (!shown.isEmpty() && shown.last() == line)) return;
        shown << line;
        if (secondLines_) *secondLines_ << Wide(page_->StatusLine(2));
    }
    bool eventFilter(QObject*, QEvent*) override {
        Note();
        // False lets the event go on to the window. True would swallow it, and the pane would
        // never handle the report.
        return false;
    }
    QStringList shown;

private:
    CDeviceSetPane* page_;
    QStringList* secondLines_;
};

// The upgrade pane, counting the turns of its busy timer: the turn is taken from the queue before
// the pane handles it.
class TimedUpgradePane : public CDeviceSetPane {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        // The window and the timer id are both checked, so timers of child controls or other
        // timers of the pane do not count as busy turns.
        if (msg->hwnd == m_hWnd && msg->message == WM_TIMER && msg->wParam == kBusyTimer) ++busyTurns;
        return CDeviceSetPane::PreTranslateMessage(msg);
    }
    int busyTurns = 0;
};

}  // namespace

// Each test makes a pane under the shared host, drives it with Command and judges it by its
// controls, the captured boxes, the simulator's call log and the device's stored data. Qt Test
// runs init before and cleanup after every test and every data row; initTestCase and
// cleanupTestCase run once around them all. A failed check returns from its test at once, so the
// lines after it do not run.
class NorrimDeviceFileTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;
    // Shared by all tests, so files stay from one test to the next. Tests that ask whether a file
    // was written remove it first.
    QTemporaryDir dir_;

    template <class P>
    P* Make(int viewId) {
        return MakePage<P>(host_, viewId);
    }
    // Waits for the list to be no longer empty, then compares its last entry. A box left from an
    // earlier step would end the wait at once, so a test that expects a second box clears g_boxes
    // before the command.
    static bool BoxShown(int textId) {
        return QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000) && g_boxes.back() == Lang(textId);
    }
    // The pane asks for the record when it is made, so the device's record has to be set before
    // this is called.
    CDevSetupPane* LoadedSetupPane() {
        return WhenLoaded(Make<CDevSetupPane>(4066), [](CDevSetupPane* page) { return page->IsRecordLoaded() != 0; });
    }
    // Every text status line 1 showed from now until the pane is no longer busy: each report is seen,
    // also when several arrive between two turns of the test's loop.
    static QStringList FollowUpgrade(CDeviceSetPane* page, QStringList* secondLines = nullptr) {
        // Call it directly after the command that starts the upgrade. The result of the wait is
        // not checked here: an upgrade that does not end in 10 seconds shows as a missing outcome
        // in the returned list.
        UpgradeLines lines(page, secondLines);
        QWidget* window = ::WidgetFromHandle(page->m_hWnd);
        window->installEventFilter(&lines);
        (void)QTest::qWaitFor([&] { return !page->IsBusy(); }, 10000);
        window->removeEventFilter(&lines);
        // The filter notes the state before each event, so what the last event wrote, the outcome,
        // has no later event to note it and is taken here.
        lines.Note();
        return lines.shown;
    }
    static void ChooseFilesByHook() {
        mfc::SetFileDialogHookForTesting([](const CFileDialog& dialog, CString* path) {
            // Counted before the filter is looked at, so every dialog that asks the hook shows in
            // the count. The chosen path is read when the dialog opens, so a test may set it at
            // any time before its command.
            ++g_fileDialogs;
            // A dialog with any filter but these two is answered like Cancel, so a test that
            // expected a file from it fails.
            if (Wide(dialog.GetFilter()) != "*.dat|*.dat||" && Wide(dialog.GetFilter()) != "*.*|*.*||") return false;
            *path = CString::FromQString(g_chosenFile);
            return !g_chosenFile.isEmpty();
        });
    }
    // Percent(55) is the upgrading text followed by ".....55%".
    static QString Percent(int value) { return Lang(CDeviceSetPane::kTextUpgrading) + "....." + QString::number(value) + "%"; }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        UseChineseTexts();
        // The boxes are recorded and answered with IDOK. A real one would be modal and hold up the
        // run until somebody closed it.
        CaptureMessageBoxes(IDOK);
        ChooseFilesByHook();
        QVERIFY(ParamResultNotifier::Create());
        RegisterAllViews();
        // The parent window of the panes in all tests; cleanupTestCase hands it to StopPages.
        host_ = new RecordingPane(700, 500);
        QVERIFY(host_->Make());
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "devicefile.json", &error), error.c_str());
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() {
        // The pages stop while both hooks are still set, so a box raised during the stop is still
        // recorded and not shown.
        StopPages(host_);

        mfc::SetFileDialogHookForTesting(nullptr);
        mfc::SetMessageBoxHookForTesting(nullptr);
    }
    // A test of the real dialogs puts the hook back, passed or failed.
    void cleanup() { ChooseFilesByHook(); }
    // Gives each test and data row empty records and the four-channel device, also after a test
    // that switched to another one. The call log is cleared so that counts such as "exactly one
    // call" cover one test only.
    void init() {
        g_boxes.clear();
        g_chosenFile.clear();
        g_fileDialogs = 0;
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        UseDevice(kFourChannels);
    }

    void theRegistryMakesBothPanes() {
        // The registry returns the base class. The casts below give null for a missing view as
        // well as for one of the wrong class.
        CViewBaseWnd* upgrade = CreateRegisteredView(host_->m_hWnd, 4061);
        CViewBaseWnd* setup = CreateRegisteredView(host_->m_hWnd, 4066);
        QVERIFY(dynamic_cast<CDeviceSetPane*>(upgrade));
        QVERIFY(dynamic_cast<CDevSetupPane*>(setup));
        QCOMPARE(::GetParent(setup->m_hWnd), host_->m_hWnd);
        for (CViewBaseWnd* view : {upgrade, setup}) {
            // DestroyWindow ends only the window; the object made by the registry belongs to this
            // test and is deleted after it.
            view->DestroyWindow();
            delete view;
        }
    }

    // --- Upgrade -------------------------------------------------------------------------------

    void progressAndOutcomesShowInTheStatusLines_data() {
        // Code -10 is progress with the percentage in value; the other codes are outcomes, which
        // end the busy state and whose value is 0 here.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<bool>("busy");
        QTest::newRow("10%") << -10 << 10 << Percent(10) << "" << true;
        QTest::newRow("55%") << -10 << 55 << Percent(55) << "" << true;
        // At 100 the percentage gives way to two texts, and the pane stays busy because the
        // outcome has yet to come.
        QTest::newRow("100%") << -10 << 100 << Lang(300835) << "请等待设备升级" << true;
        QTest::newRow("0 success") << 0 << 0 << Lang(300827) << "" << false;
        QTest::newRow("1") << 1 << 0 << Lang(300831) << "" << false;
        QTest::newRow("2") << 2 << 0 << Lang(300832) << "" << false;
        QTest::newRow("3") << 3 << 0 << Lang(300829) << "" << false;
        // Codes 3 and 4 share a text, and a code without a text of its own, above or below zero,
        // gets 300833.
        QTest::newRow("4 as 3") << 4 << 0 << Lang(300829) << "" << false;
        QTest::newRow("5") << 5 << 0 << Lang(300830) << "" << false;
        QTest::newRow("-1") << -1 << 0 << Lang(300828) << "" << false;
        QTest::newRow("any other") << 17 << 0 << Lang(300833) << "" << false;
        QTest::newRow("-2") << -2 << 0 << Lang(300833) << "" << false;
    }
    void progressAndOutcomesShowInTheStatusLines() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(bool, busy);
        // With true as the second argument the simulated upgrade brings progress but no outcome,
        // so the pane is still busy when the test sends its own report.
        pembrook::ScriptUpgrades(0, true);
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        Command(page, CDeviceSetPane::kUpgradeMode1);
        // Waits until the simulator has sent its last report; one that came later would overwrite
        // the text under test.
        QTRY_COMPARE_WITH_TIMEOUT(Wide(page->StatusLine(2)), QStringLiteral("请等待设备升级"), 10000);  // the simulator's last step
        ::SendMessage(page->m_hWnd, WM_UPGRADE_PROGRESS, WPARAM(code), LPARAM(value));
        // SendMessage returns after the pane has handled the report, so the lines can be compared
        // without waiting.
        QCOMPARE(Wide(page->StatusLine(1)), line1);
        if (code != -10 || value == 100) QCOMPARE(Wide(page->StatusLine(2)), line2);
        QCOMPARE(page->IsBusy() != 0, busy);
        QCOMPARE(page->IsRunning() != 0, busy);
        Destroy(page);
    }

    void anUpgradeRunsThroughItsProgressToItsOutcome_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("outcome");
        // The outcomes differ from row to row, so the run also covers the way from the simulator's
        // code to the text of OutcomeTextId.
        QTest::newRow("4086 with the file") << int(CDeviceSetPane::kUpgrade) << true << "0" << 0;
        QTest::newRow("4112 as 4086") << int(CDeviceSetPane::kUpgradeWithFile) << true << "0" << 0;
        QTest::newRow("4110 mode 1 without a file") << int(CDeviceSetPane::kUpgradeMode1) << false << "1" << 3;
        QTest::newRow("4111 mode 6 without a file") << int(CDeviceSetPane::kUpgradeMode6) << false << "6" << -1;
    }
    void anUpgradeRunsThroughItsProgressToItsOutcome() {
        QFETCH(int, command);
        QFETCH(bool, withFile);
        QFETCH(QString, mode);
        QFETCH(int, outcome);
        const QString firmware = dir_.filePath("firmware.bin");
        QVERIFY(WriteAll(firmware, QByteArray(4096, 'F')));
        pembrook::ScriptUpgrades(outcome);
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        // Modes without a file send none even when the field holds one.
        SetText(page, CDeviceSetPane::kFileField, withFile ? firmware : QString());
        Command(page, command);
        // Command returns while the upgrade still runs, and the pane has to be busy already by
        // then.
        QVERIFY(page->IsBusy());
        // Without mouse capture the rest of the program can still be clicked during an upgrade.
        QVERIFY(!::GetCapture());
        QStringList seconds;
        const QStringList shown = FollowUpgrade(page, &seconds);
        // Two percentages, the 100% text and the outcome, in this order and with nothing between
        // them.
        QCOMPARE(shown, (QStringList{Percent(10), Percent(55), Lang(300835), Lang(CDeviceSetPane::OutcomeTextId(outcome))}));
        // Entry by entry beside the texts above: the wait text stands only beside the 100% text,
        // and the outcome clears it again.
        QCOMPARE(seconds, (QStringList{"", "", "请等待设备升级", ""}));
        QVERIFY(g_boxes.empty());
        const std::vector<pembrook::CallRecord> calls = Calls("IPNC_UpdateDev");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(QString::fromStdString(calls[0].args[2]), mode);
        // The log shows string arguments in quotes, so a mode without a file appears as a pair of
        // quotes with nothing between them.
        QCOMPARE(QString::fromStdString(calls[0].args[3]), "\"" + (mode == "0" ? firmware : QString()) + "\"");
        // Within a turn of the timer the pane no longer shows that it is busy.
        QTRY_VERIFY_WITH_TIMEOUT(!::WidgetFromHandle(page->m_hWnd)->testAttribute(Qt::WA_SetCursor), 10000);
        Destroy(page);
    }

    // The field of a new pane is empty. The box is compared without a wait, so the pane has to
    // refuse within the command itself, before it becomes busy.
    void modeZeroWithoutAFileSendsNothing() {
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        Command(page, CDeviceSetPane::kUpgrade);
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CDeviceSetPane::kTextNoFile)});
        QVERIFY(!page->IsBusy());
        QVERIFY(Calls("IPNC_UpdateDev").empty());
        Destroy(page);
    }

    void aFileThatDoesNotOpenEndsTheUpgradeAtOnce() {
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        // The field is not empty, so the pane starts the upgrade. The failure comes back as an
        // outcome, 300831 being the text of code 1, with no percentage before it.
        SetText(page, CDeviceSetPane::kFileField, dir_.filePath("missing.bin"));
        Command(page, CDeviceSetPane::kUpgrade);
        QCOMPARE(FollowUpgrade(page), QStringList{Lang(300831)});
        Destroy(page);
    }

    void withoutAnOutcomeThePaneStaysBusyAndUsable() {
        pembrook::ScriptUpgrades(0, true);
        auto* page = Make<TimedUpgradePane>(4061);
        QVERIFY(page);
        Command(page, CDeviceSetPane::kUpgradeMode1);
        QTRY_COMPARE_WITH_TIMEOUT(Wide(page->StatusLine(1)), Lang(300835), 10000);
        // Every report has been taken: an outcome would have come with them. Then the busy timer
        // turns once more, and still finds the upgrade running.
        QVERIFY(AnswersDelivered());
        // Taken after the reports were delivered, so a higher count proves a turn that ran
        // afterwards and did not end the busy state.
        const int turns = page->busyTurns;
        QTRY_VERIFY_WITH_TIMEOUT(page->busyTurns > turns, 10000);
        QVERIFY(page->IsBusy());
        QVERIFY(page->IsRunning());
        QCOMPARE(::GetCapture(), HWND(0));
        QCOMPARE(::WidgetFromHandle(page->m_hWnd)->cursor().shape(), Qt::BusyCursor);
        Command(page, CDeviceSetPane::kUpgradeMode6);
        Command(page, CDeviceSetPane::kUpgrade);
        // kUpgrade is refused as busy although the file field is empty: the busy check comes
        // before the check for a file.
        QCOMPARE(g_boxes, (std::vector<QString>{Lang(CDeviceSetPane::kTextBusy), Lang(CDeviceSetPane::kTextBusy)}));
        QCOMPARE(Calls("IPNC_UpdateDev").size(), size_t(1));
        // The pane's other commands still run.
        g_boxes.clear();
        // g_boxes was emptied just above, so BoxShown waits for the export's own box and does not
        // look at the two busy boxes.
        g_chosenFile = dir_.filePath("while-busy.dat");
        Command(page, CDeviceSetPane::kExportParamFile);
        QVERIFY(BoxShown(CDeviceSetPane::kTextExported));
        Destroy(page);
    }

    void aClosedPaneDropsTheProgress() {
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        Command(page, CDeviceSetPane::kUpgradeMode1);
        // Destroyed directly after the command, while the upgrade's reports are still to come.
        // They must neither reach the pane that is gone nor raise a box.
        Destroy(page);
        QVERIFY(AnswersDelivered());  // the whole upgrade's reports, for no window
        QVERIFY(g_boxes.empty());
    }

    // --- Parameter file ------------------------------------------------------------------------

    void exportWritesBothPartsBehindTheHeaderAndImportSendsThemBack() {
        const QString path = dir_.filePath("export.dat");
        // A file left from an earlier run of the pane would otherwise pass for this export's
        // result.
        QFile::remove(path);
        // Read from the simulator directly, not through the pane, so the exported file is compared
        // with an independent copy.
        const pembrook::ParameterParts device = pembrook::ParameterFileParts(Id(kFourChannels));
        QCOMPARE(device.system.size(), kParamExportPartOne);
        QCOMPARE(device.smartHome.size(), kParamExportPartTwo);
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        g_chosenFile = path;
        Command(page, CDeviceSetPane::kExportParamFile);
        QVERIFY(BoxShown(CDeviceSetPane::kTextExported));
        // Two reads, one for each part: the 8-byte request is for the system part and the 12-byte
        // one for the smart-home part.
        QCOMPARE(FrameSizes("IPNC_ExtGetDevParam"), (QStringList{"<8 bytes>", "<12 bytes>"}));
        QByteArray file = ReadAll(path);
        QCOMPARE(file.size(), 233093);
        QCOMPARE(file.left(33), QByteArray("SYSTEM_PARAMETERSMART_HOME_PARA_S"));
        QCOMPARE(file.mid(33, 101376), Bytes(device.system));
        // 33 + 101376 = 101409 is where the smart-home part starts; it runs to the end of the
        // file, 131684 bytes.
        QCOMPARE(file.mid(101409), Bytes(device.smartHome));

        // The same file back: the device's parts do not change.
        g_boxes.clear();
        // Drops the export's calls, so the log below holds the import's single frame with both
        // parts.
        pembrook::ClearCallLog();
        Command(page, CDeviceSetPane::kImportParamFile);
        QVERIFY(BoxShown(CDeviceSetPane::kTextImported));
        QCOMPARE(FrameSizes("IPNC_ExtSetDevParam"), QStringList{"<233072 bytes>"});
        const pembrook::ParameterParts same = pembrook::ParameterFileParts(Id(kFourChannels));
        QCOMPARE(Bytes(same.system), Bytes(device.system));
        QCOMPARE(Bytes(same.smartHome), Bytes(device.smartHome));

        // An edited file into the other device: it keeps what the file holds.
        file[33 + 8 + 10] = char(0x11);  // past the part's reply header, which the device makes anew
        file[101409 + 500] = char(0x22);
        // The last byte, index 233092 of 233093. Together with the edits in each part it shows
        // that the import sends the data right to its end.
        file[233092] = char(0x33);
        QVERIFY(WriteAll(path, file));
        // The page stays the same while the device changes: the import goes to the device in use
        // when the command is given, not to the one the page was made for.
        UseDevice(kTwoChannels);
        g_boxes.clear();
        Command(page, CDeviceSetPane::kImportParamFile);
        QVERIFY(BoxShown(CDeviceSetPane::kTextImported));
        const pembrook::ParameterParts other = pembrook::ParameterFileParts(Id(kTwoChannels));
        // The whole part is compared, so bytes that were not edited must arrive as well.
        QCOMPARE(Bytes(other.system), file.mid(33, 101376));
        QCOMPARE(Bytes(other.smartHome), file.mid(101409));
        Destroy(page);
    }

    void importTakesOnlyAWholeParameterFile_data() {
        QTest::addColumn<QByteArray>("content");
        // 33 header bytes and 233060 others give the right size of 233093, so each row below
        // breaks one rule at a time, apart from the empty file.
        QByteArray whole = QByteArray("SYSTEM_PARAMETERSMART_HOME_PARA_S") + QByteArray(233060, '\x07');
        QByteArray header = whole;
        header[32] = 's';  // one character, by case
        QTest::newRow("another header") << header;
        // The header is right and only the size is wrong; the header alone must not be enough. The
        // next two rows miss the size by one byte on either side.
        QTest::newRow("1000 bytes with the header") << whole.left(1000);
        QTest::newRow("one byte short") << whole.left(233092);
        QTest::newRow("one byte long") << whole + QByteArray(1, '\0');
        QTest::newRow("empty") << QByteArray();
    }
    void importTakesOnlyAWholeParameterFile() {
        QFETCH(QByteArray, content);
        const QString path = dir_.filePath("refused.dat");
        QVERIFY(WriteAll(path, content));
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        g_chosenFile = path;
        Command(page, CDeviceSetPane::kImportParamFile);
        // The box is there when Command returns, because the file is checked before anything is
        // sent.
        QCOMPARE(g_boxes, std::vector<QString>{Lang(CDeviceSetPane::kTextNotParamFile)});
        // Waits for everything under way, so that the empty log below also covers a call that
        // would have come late.
        QVERIFY(AnswersDelivered());
        QVERIFY(Calls("IPNC_ExtSetDevParam").empty());
        Destroy(page);
    }

    void aFailedExportReadWritesNoFile_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("failure");
        // 101375 bytes where 101376 are due: a part that is short by a single byte must not be
        // written. The failure column is 0 for a cut reply.
        QTest::newRow("system part one byte short") << int(kParamExportPartOne - 1) << 0;
        QTest::newRow("system part of the header only") << 8 << 0;
        QTest::newRow("read error") << -1 << -1;
    }
    void aFailedExportReadWritesNoFile() {
        QFETCH(int, cut);
        QFETCH(int, failure);
        const QString path = dir_.filePath("failed.dat");
        QFile::remove(path);
        // Set before the pane is made and still meant for the export: making this pane sends
        // nothing to the device, so the export's first read takes the next answer.
        if (failure) pembrook::FailNextAnswer(failure);
        else pembrook::CutNextReply(cut);
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        g_chosenFile = path;
        Command(page, CDeviceSetPane::kExportParamFile);
        QVERIFY(BoxShown(kTextReadFailed));
        QVERIFY(AnswersDelivered());
        QCOMPARE(g_boxes.size(), size_t(1));
        // Only the 8-byte request of the first part appears. When it fails, the second part is not
        // asked for and there is one box, not two.
        QCOMPARE(FrameSizes("IPNC_ExtGetDevParam"), QStringList{"<8 bytes>"});
        QVERIFY(!QFile::exists(path));
        Destroy(page);
    }

    void anExportThatCannotBeWrittenSaysSo() {
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        // The folder does not exist, so both reads succeed and only the writing fails, which has a
        // text of its own.
        g_chosenFile = dir_.filePath("no-such-folder/export.dat");
        Command(page, CDeviceSetPane::kExportParamFile);
        QVERIFY(BoxShown(CDeviceSetPane::kTextExportNotWritten));
        QCOMPARE(g_boxes.size(), size_t(1));
        Destroy(page);
    }

    void aRefusedImportSaysSo() {
        const QString path = dir_.filePath("good.dat");
        // A file with the right header and size, which passes the pane's check, so the refusal can
        // come only from the device.
        QVERIFY(WriteAll(path, QByteArray("SYSTEM_PARAMETERSMART_HOME_PARA_S") + QByteArray(233060, '\x05')));
        const pembrook::ParameterParts before = pembrook::ParameterFileParts(Id(kFourChannels));
        pembrook::FailNextAnswer(-1);
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        g_chosenFile = path;
        Command(page, CDeviceSetPane::kImportParamFile);
        QVERIFY(BoxShown(kTextSaveFailed));
        // The file is filled with 0x05, so a system part that had been stored in spite of the
        // failure would differ from the one read before.
        QCOMPARE(Bytes(pembrook::ParameterFileParts(Id(kFourChannels)).system), Bytes(before.system));
        Destroy(page);
    }

    void cancelledFileDialogsSendNothing() {
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        Command(page, CDeviceSetPane::kExportParamFile);
        Command(page, CDeviceSetPane::kImportParamFile);
        Command(page, CDeviceSetPane::kBrowse);
        // Three dialogs for three commands, so nothing was sent because each was cancelled and not
        // because a command did nothing.
        QCOMPARE(g_fileDialogs, 3);
        QVERIFY(AnswersDelivered());
        QVERIFY(pembrook::CallLog().empty());
        QVERIFY(g_boxes.empty());
        QCOMPARE(TextOf(page, CDeviceSetPane::kFileField), QString());
        // Browsing again with an answer this time puts the chosen path into the field unchanged.
        g_chosenFile = dir_.filePath("firmware.bin");
        Command(page, CDeviceSetPane::kBrowse);
        QCOMPARE(TextOf(page, CDeviceSetPane::kFileField), g_chosenFile);
        Destroy(page);
    }

    // The real dialogs, in the Chinese program on a system whose own locale is not Chinese (the
    // test's environment): a folder's type and a file's date in the program's language.
    void theFileDialogsSpeakTheProgramsLanguage_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("dated");  // the entry whose date is read
        QTest::newRow("upgrade file") << int(CDeviceSetPane::kBrowse) << "firmware.bin";
        QTest::newRow("parameter file export") << int(CDeviceSetPane::kExportParamFile) << "params.dat";
        QTest::newRow("parameter file import") << int(CDeviceSetPane::kImportParamFile) << "params.dat";
    }
    void theFileDialogsSpeakTheProgramsLanguage() {
        QFETCH(int, command);
        QFETCH(QString, dated);
        // Lives until the test ends, so the dialog is created and read in Chinese, and the former
        // state returns also when a check fails.
        const QtInChinese chinese;
        // A folder of its own with known entries, separate from dir_, which collects the files of
        // the other tests.
        QTemporaryDir files;
        QVERIFY(QDir(files.path()).mkpath("folder"));
        for (const char* name : {"firmware.bin", "params.dat"}) {
            QFile file(files.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto* page = Make<CDeviceSetPane>(4061);
        QVERIFY(page);
        // Without the hook the command opens the real dialog; cleanup sets the hook again.
        mfc::SetFileDialogHookForTesting(nullptr);
        bool opened = false;
        QString folderType, date;
        QObject untilAnswered;  // a dialog that never opens leaves no answer behind
        // Command does not return while the modal dialog is open, so the reading is scheduled
        // beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, &untilAnswered, [&] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }))
                return;
            opened = true;
            dialog->setDirectory(files.path());
            // The object name of the details view in Qt's own file dialog. If it is not found,
            // both texts stay empty and the comparisons at the end fail.
            if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                // The model fills the folder's rows on its own thread.
                (void)QTest::qWaitFor([&] {
                    // Columns 2 and 3 of Qt's file system model hold the type and the date of the
                    // last change.
                    return !RowText(details, "folder", 2).isEmpty() && !RowText(details, dated, 3).isEmpty();
                });
                folderType = RowText(details, "folder", 2);
                date = RowText(details, dated, 3);
            }
            // Closes the dialog whatever was found; while it stays open, Command below cannot
            // return.
            dialog->reject();
        });
        Command(page, command);
        // Before the checks, because a failed one returns at once and would leave the page behind.
        Destroy(page);
        QVERIFY(opened);
        QCOMPARE(folderType, QString::fromUtf8("文件夹"));
        // The expected text is made from the file's own time in the same locale and short format,
        // so the test depends on no fixed date.
        QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China)
                           .toString(QFileInfo(files.filePath(dated)).lastModified(), QLocale::ShortFormat));
    }

    // --- Device setup ----------------------------------------------------------------------------

    void theSetupRecordFillsTheControls() {
        std::string error;
        // The first four bytes are the channel bits, lowest byte first: 0x05 sets bits 0 and 2.
        // The next two are the values A and B, 7 and 200.
        QVERIFY2(pembrook::SetDeviceSetupRecord(Id(kFourChannels), {0x05, 0, 0, 0, 7, 200, 0x5A, 0xA5}, &error),
                 error.c_str());
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        QCOMPARE(QString::fromStdString(pembrook::CallLog().at(0).args[2]), "<12 bytes>");
        // The last two bytes are the command, low byte first: F0 7F is 0x7FF0. The 04 in the
        // middle fits the frame of 12 bytes, 8 of this record and 4 more.
        QCOMPARE(Bytes(pembrook::LastRequestRecord("IPNC_ExtGetDevParam")), QByteArray("\x55\xAA\x04\x00\x00\x00\xF0\x7F", 8));
        QCOMPARE(TextOf(page, CDevSetupPane::kValueA), "7");
        QCOMPARE(TextOf(page, CDevSetupPane::kValueB), "200");
        for (int i = 0; i < 16; ++i) {
            // Box 1061 + i stands for bit i, so 0x05 checks 1061 and 1063. All sixteen boxes
            // exist, but a device with four channels shows only the first four.
            QCOMPARE(Check(page, 1061 + i)->IsChecked() != 0, i == 0 || i == 2);
            QCOMPARE(Check(page, 1061 + i)->IsVisible() != 0, i < 4);
        }
        QCOMPARE(Wide(Check(page, 1061)->GetText()), Lang(302487) + "1");
        // The caption counts from 1 while the bits count from 0, so box 1076, bit 15, is number
        // 16.
        QCOMPARE(Wide(Check(page, 1076)->GetText()), Lang(302487) + "16");
        Destroy(page);
    }

    void applyStoresTheShownChannelsAndSaveWritesTheRecord() {
        UseDevice(kTwoChannels);
        std::string error;
        // 0x0C sets bits 2 and 3 and the 0x80 in the fourth byte sets bit 31, none of which
        // belongs to one of the device's two channels.
        QVERIFY2(pembrook::SetDeviceSetupRecord(Id(kTwoChannels), {0x0C, 0, 0, 0x80, 1, 2, 0x5A, 0xA5}, &error),
                 error.c_str());
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        // The boxes of channels 3 and 4 are cleared on purpose: the device does not have them, so
        // their state must not reach the record.
        for (int i = 0; i < 4; ++i) Check(page, 1061 + i)->SetCheck(i < 2 ? 1 : 0);
        SetText(page, CDevSetupPane::kValueA, "12");
        SetText(page, CDevSetupPane::kValueB, "255");
        Command(page, CDevSetupPane::kApply);
        // Apply has only moved the controls into the pane's record; from here on the log holds
        // what Save sends.
        pembrook::ClearCallLog();
        Command(page, CDevSetupPane::kSave);
        QVERIFY(BoxShown(kTextSaveSucceeded));
        // Bits 0 and 1 from the boxes of the device's two channels, bits 2, 3 and 31 as read.
        QCOMPARE(Bytes(pembrook::DeviceSetupRecord(Id(kTwoChannels))), QByteArray("\x0F\x00\x00\x80\x0C\xFF\x5A\xA5", 8));
        // The write goes out through the call that also returns an answer, with command 0x7FEE.
        // The frame is 16 bytes, 8 of request record and the 8 of the setup record.
        QCOMPARE(FrameSizes("IPNC_ExtGetDevParam"), QStringList{"<16 bytes>"});
        QVERIFY(Calls("IPNC_ExtSetDevParam").empty());
        QCOMPARE(Bytes(pembrook::LastRequestRecord("IPNC_ExtGetDevParam")), QByteArray("\x55\xAA\x08\x00\x00\x00\xEE\x7F", 8));
        Destroy(page);
    }

    void numbersOutOfRangeBecome255_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("300") << "300" << 255 << "255";
        QTest::newRow("-5") << "-5" << 255 << "255";
        // Text without leading digits counts as 0, which is in range, so the field keeps what was
        // typed. Only a value below 0 or above 255 replaces the text, by 255.
        QTest::newRow("letters") << "abc" << 0 << "abc";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("255") << "255" << 255 << "255";
        QTest::newRow("digits then letters") << "42x" << 42 << "42x";
    }
    void numbersOutOfRangeBecome255() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        SetText(page, CDevSetupPane::kValueA, typed);
        SetText(page, CDevSetupPane::kValueB, typed);
        Command(page, CDevSetupPane::kApply);
        // The stored value and the shown text are checked apart, since for "abc" and "42x" they
        // differ after Apply.
        QCOMPARE(int(page->Record().valueA), stored);
        QCOMPARE(int(page->Record().valueB), stored);
        QCOMPARE(TextOf(page, CDevSetupPane::kValueA), shown);
        QCOMPARE(TextOf(page, CDevSetupPane::kValueB), shown);
        QVERIFY(g_boxes.empty());
        Destroy(page);
    }

    void theFieldsTakeThreeCharacters() {
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        // Three characters are enough for 255 but also allow 300 or -5, so the limit does not
        // replace the range check of Apply.
        QCOMPARE(int(::SendMessage(Item(page, CDevSetupPane::kValueA), EM_GETLIMITTEXT, 0, 0)), 3);
        QCOMPARE(int(::SendMessage(Item(page, CDevSetupPane::kValueB), EM_GETLIMITTEXT, 0, 0)), 3);
        Destroy(page);
    }

    void saveBeforeAnyRecordSendsNothing() {
        // Held before the pane is made, because the pane sends its first read at that moment.
        pembrook::HoldNextAnswer();
        auto* page = Make<CDevSetupPane>(4066);
        QVERIFY(page);
        Command(page, CDevSetupPane::kApply);
        Command(page, CDevSetupPane::kSave);
        // The log holds nothing but that read. Saving now would overwrite the device's record with
        // one that was never read.
        QCOMPARE(FrameSizes("IPNC_ExtGetDevParam"), QStringList{"<12 bytes>"});
        // Exactly one answer was waiting, the one to the first read. Once it has been taken, the
        // same command saves.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->IsRecordLoaded(), 10000);
        Command(page, CDevSetupPane::kSave);
        QVERIFY(BoxShown(kTextSaveSucceeded));
        QCOMPARE(FrameSizes("IPNC_ExtGetDevParam"), (QStringList{"<12 bytes>", "<16 bytes>"}));
        Destroy(page);
    }

    void writeResultsAndFailures_data() {
        QTest::addColumn<QByteArray>("reply");  // the device's answer to 0x7FEE; empty: the call fails
        QTest::addColumn<int>("text");
        // The answer is a 32-bit value, and only 0xFFFFFFFF means refused; the rows with 0 and 1
        // both count as saved.
        QTest::newRow("0xFFFFFFFF refused") << QByteArray("\xFF\xFF\xFF\xFF", 4) << int(kTextSaveFailed);
        QTest::newRow("0 taken") << QByteArray(4, '\0') << int(kTextSaveSucceeded);
        QTest::newRow("any other value taken") << QByteArray("\x01\x00\x00\x00", 4) << int(kTextSaveSucceeded);
        QTest::newRow("the call fails") << QByteArray() << int(kTextSaveFailed);
    }
    void writeResultsAndFailures() {
        QFETCH(QByteArray, reply);
        QFETCH(int, text);
        // A device of its own, so that the scripted answers to 0x7FEE do not touch tests that save
        // on the other two.
        UseDevice(kScriptedReplies);
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        std::string error;
        // Shaped after the record has loaded; a failure set earlier would hit the pane's first
        // read and not the save.
        if (reply.isEmpty())
            pembrook::FailNextAnswer(-1);
        else
            QVERIFY(pembrook::SetCommandReply(Id(kScriptedReplies), 0x7FEE, std::vector<uint8_t>(reply.begin(), reply.end()),
                                              &error));
        Command(page, CDevSetupPane::kSave);
        QVERIFY(BoxShown(text));
        QVERIFY(AnswersDelivered());
        // One save gives one box, also when the call itself fails.
        QCOMPARE(g_boxes.size(), size_t(1));
        Destroy(page);
    }

    void command4099ReadsTheRecordAgainWith0x7FEF() {
        auto* page = LoadedSetupPane();
        QVERIFY(page);
        std::string error;
        // Changed after the pane has loaded, so 99 can appear only through a second read. 0x0A
        // sets bits 1 and 3, the boxes 1062 and 1064.
        QVERIFY(pembrook::SetDeviceSetupRecord(Id(kFourChannels), {0x0A, 0, 0, 0, 99, 3, 0, 0}, &error));
        Command(page, CDevSetupPane::kRead);
        QTRY_COMPARE_WITH_TIMEOUT(TextOf(page, CDevSetupPane::kValueA), "99", 10000);
        // EF 7F is 0x7FEF, where the read made on opening the pane uses 0x7FF0; the rest of the
        // request is the same.
        QCOMPARE(Bytes(pembrook::LastRequestRecord("IPNC_ExtGetDevParam")), QByteArray("\x55\xAA\x04\x00\x00\x00\xEF\x7F", 8));
        QVERIFY(!Check(page, 1061)->IsChecked() && Check(page, 1062)->IsChecked() && Check(page, 1064)->IsChecked());
        QCOMPARE(TextOf(page, CDevSetupPane::kValueB), "3");
        Destroy(page);
    }

    void aFailedReadShows300731AndKeepsTheControls() {
        // Set before the pane is made, so it is the read on opening that fails.
        pembrook::FailNextAnswer(-1);
        auto* page = Make<CDevSetupPane>(4066);
        QVERIFY(page);
        QVERIFY(BoxShown(kTextReadFailed));
        QVERIFY(!page->IsRecordLoaded());
        // No record arrived, so the field stays empty; a 0 here would look like a value read from
        // the device.
        QCOMPARE(TextOf(page, CDevSetupPane::kValueA), QString());
        Destroy(page);
    }
};

// Supplies a main with a QApplication, which the windows and dialogs need, and runs the private
// slots. The moc file below is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(NorrimDeviceFileTest)
#include "NorrimDeviceFileTest.moc"
