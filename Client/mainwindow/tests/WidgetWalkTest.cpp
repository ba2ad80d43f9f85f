// What a new user sees, on the screen sizes the program is used on: every window met from the login
// to the main window of each user type, in every state it shows (pages, panels, tabs, messages),
// keeps every text whole. The screen comes from TARSEL_TEST_SCREEN ("1366x768"); the program's font
// and skin.qss are on, and pictures load from the program folder as in the program.
#include "MainWidget.h"

#include "CToolButton.h"
#include "ClientPaths.h"
#include "ClippedTexts.h"
#include "OffscreenScreenMain.h"
#include "DeviceAdminActions.h"
#include "DeviceAdminHost.h"
#include "HelpWidget.h"
#include "ImageViewer.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"
#include "QPickupAlarmWidget.h"
#include "QQueryLogWidget.h"
#include "Ui_QPickupAlarmWidget.h"
#include "Ui_QQueryLogWidget.h"
#include "CTreeItemAlarmLogData.h"
#include "RecordField.h"
#include "MsgWidget.h"
#include "PredistributionDevItemWidget.h"
#include "QAreaMngWidget.h"
#include "QClubAddDevWidget.h"
#include "QDevManageWidget.h"
#include "QDevTreeView.h"
#include "QDeviceInfoWidget.h"
#include "QDiyEditWidget.h"
#include "QProcessPredistributionDev.h"
#include "QTermimalUseMngDevWidget.h"
#include "Ui_QTermimalUseMngDevWidget.h"
#include "QAboutDialog.h"
#include "QGuideFrame.h"
#include "QLoginWidget.h"
#include "QRegUserDialog.h"
#include "QSplashDialog.h"
#include "QUnlockDialog.h"
#include "MySortFilterProxyModel.h"
#include "QUserMngWidget.h"
#include "RequestTable.h"
#include "Ui_MainWidget.h"
#include "playback/DownloadWidget.h"
#include "playback/PlayBackPage.h"
#include "playback/Ui_DownloadWidget.h"
#include "LanguageLoader.h"
#include "QExportDialog.h"
#include "QLocalPropertyWidget.h"
#include "QMessageBoxEx.h"
#include "QQuestionUploadDlg.h"
#include "SetAccountInfoWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <cstdio>
#include <utility>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Pages the navigation tiles switch to; 5 (lock), 12 (help), 13 (messages) and 14 (web site) are
// not pages and are walked on their own.
bool IsCentrePage(int page) { return page >= 0 && page <= 11 && page != 5; }

// Atomic because the callback may write it from another thread while the test waits. -100 means
// that no answer has come yet.
std::atomic<int> loginResult{-100};
void CALLBACK OnLogin(int result, char*, int, char, char, char, int, void*) { loginResult = result; }

// Logs the platform session in as the walk world's device administrator (not "admin", whose
// password the reset dialog changes); its result code.
int LogInAsAdministrator() {
    // Reset first, so that the result of an earlier login is not taken for the answer to this one.
    loginResult = -100;
    QByteArray name("manager01"), password("123456");
    // Separates the ways to fail: -101 when the request itself is not accepted, -100 when it is
    // accepted but no answer comes within 20 seconds. Other values are the callback's result, and
    // the caller expects 0.
    if (OSTREL_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, name.data(), password.data(), nullptr) != 1)
        return -101;
    (void)QTest::qWaitFor([] { return loginResult != -100; }, 20000);
    return loginResult;
}

// The first row, at any depth, that shows the text in one of its columns.
QModelIndex FindText(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent = {}) {
    // Depth first: a row's own columns are compared before its children, and its children before
    // the next row. The text must match a whole cell exactly.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        // Whichever column matches, the index returned is that of column 0, so callers can use it
        // as the row's index.
        for (int column = 0; column < model->columnCount(parent); ++column)
            if (model->index(row, column, parent).data().toString() == text)
                return model->index(row, 0, parent);
        // Children are looked for under column 0, where tree models keep them by convention.
        if (const QModelIndex inner = FindText(model, text, model->index(row, 0, parent)); inner.isValid())
            return inner;
    }
    return {};
}

} // namespace

// Each walking test function opens windows, drives them into a state and calls Look, which only
// gathers findings; VerifyNothingClipped at the end turns them into one failure. Qt Test runs the
// functions in the order they are declared, which is what keeps deviceAdministration last.
class WidgetWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // Shared by every Look of a test function or data row, and emptied by VerifyNothingClipped.
    QStringList m_findings;

    // Collects what root shows cut short in this state; the test function fails at its end with all
    // of them, so that one run names every clipped text.
    void Look(const QWidget* root, const QString& state) {
        // A changed text relays its row first, then the rows around it: each round posts the next
        // layout request, so the walk looks once they have all settled, as a user does.
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // After the layout rounds, handles whatever else is pending, such as paint events, before
        // anything is measured.
        QCoreApplication::processEvents();
        // Labels a finding with the object name of the root and the state, for example "MainWidget
        // [page 4]" for a root of that object name.
        const QString where = QStringLiteral("%1 [%2]").arg(root->objectName(), state);
        const auto found = ClippedTexts::Find(root);
        if (!found.isEmpty()) m_findings << ClippedTexts::Describe(found, where);
        // A window is named by its caption, never by the form's placeholder.
        const QString title = root->window()->windowTitle();
        // The title is read from the window that holds root but judged only when root is itself a
        // window, so an embedded page is not blamed for its host's caption.
        if (root->isWindow() && (title.isEmpty() || title == "Form" || title == "Dialog"))
            m_findings << QStringLiteral("%1: window title \"%2\"").arg(where, title);
        // A read-only text box shows its whole text without scrolling.
        for (const QTextEdit* box : root->findChildren<QTextEdit*>()) {
            // Editable boxes may scroll, and a hidden or empty box has nothing to cut, so these
            // are passed over.
            if (!box->isVisible() || !box->isReadOnly() || box->toPlainText().isEmpty()) continue;
            // The laid-out height of the document less the height of the visible area: a text 130
            // pixels high in a 100-pixel viewport hides 30. Zero or less means that it fits.
            const int hidden = box->document()->size().toSize().height() - box->viewport()->height();
            if (hidden > 0)
                m_findings << QStringLiteral("%1: %2 hides the last %3 pixels of its text")
                                  .arg(where, box->objectName())
                                  .arg(hidden);
        }
    }
    // Runs look on the modal window that opens within a moment, then closes it with reject().
    template <typename Window>
    void LookAtNextModal(const QString& state, std::function<void(Window*)> look = {}) {
        // Call this before the call that opens the modal window. That call blocks in its own event
        // loop, and the zero timer fires inside it. state and look are captured by value because
        // the timer runs after this function has returned.
        QTimer::singleShot(0, this, [this, state, look] {
            Window* shown = nullptr;
            (void)QTest::qWaitFor([&shown] {
                // Matches by type and visibility among all top-level windows, so no pointer to the
                // modal window is needed, which the code under test creates for itself.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* window = qobject_cast<Window*>(top); window && window->isVisible()) shown = window;
                return shown != nullptr;
            }, 20000);
            // Recorded as a finding, since a QVERIFY inside this lambda would leave only the
            // lambda. There is no window to reject in this case, so it stops here.
            if (!shown) {
                m_findings << QStringLiteral("%1: no window opened").arg(state);
                return;
            }
            if (!QTest::qWaitForWindowExposed(shown))
                m_findings << QStringLiteral("%1: never exposed").arg(state);
            Look(shown, state);
            // The caller's own check runs while the window still exists; afterwards its widgets
            // may be gone.
            if (look) look(shown);
            // Ends the modal loop, so that the blocked call in the test function returns.
            shown->reject();
        });
    }
    void VerifyNothingClipped() {
        // The list is joined and cleared before the check, because a failing QVERIFY2 returns at
        // once and the next function or data row must start with an empty list.
        const QString all = m_findings.join('\n');
        m_findings.clear();
        // noquote() keeps the line breaks between findings; quoted output would print them as
        // escapes on one line.
        if (!all.isEmpty()) qWarning().noquote() << "texts cut short:\n" + all;
        QVERIFY2(all.isEmpty(), "texts cut short, listed above");
    }
    // Waits until the window system has exposed the window, since sizes and layouts are final only
    // after that. A failed wait marks the test as failed and leaves this helper, not the function
    // that called it.
    static void Show(QWidget* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    // Runs once, before the first test function. The program folder is redirected first and the
    // test world is loaded before the platform library is started, so both are in place when
    // windows and logins begin to ask for them.
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        std::string error;
        // The loader's own error text becomes the failure message, so a broken world file is named
        // in the test output.
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/walk-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        InitRequestTable();
        LanguageLoader::LoadLanguage("zh-CN.qm");
        qInfo("screen %dx%d", QGuiApplication::primaryScreen()->geometry().width(),
              QGuiApplication::primaryScreen()->geometry().height());
    }
    // Undoes initTestCase in reverse: the library is shut down while the folder override still
    // stands, then the override is cleared.
    void cleanupTestCase() {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }
    // Qt Test calls this before each test function and also before each data row, so every row of
    // mainWindow starts from the reset state too.
    void init() { pembrook::ResetShaping(); }

    void loginDialog() {
        QLoginWidget login;
        Show(&login);
        Look(&login, "start");
        login.m_pComboxUser->setCurrentText("admin");
        login.m_pLePwd->setText("wrong");
        // Must come before the click, since it concerns the next answer. The failure is made by
        // the test platform, so the dialog shows its error state without depending on how the
        // password is judged.
        pembrook::FailNextAnswer(12345);
        QTest::mouseClick(login.m_pBtnLogin, Qt::LeftButton);
        // The login button being enabled again is taken as the sign that the attempt is over and
        // its message is on show.
        QTRY_VERIFY_WITH_TIMEOUT(login.m_pBtnLogin->isEnabled(), 20000);
        Look(&login, "failed login");
        // Calls the slot directly, so the timeout message is seen without waiting for the real
        // delay.
        login.LoginTimeoutSlot();
        Look(&login, "timed out");
        VerifyNothingClipped();
    }

    void signUpAndResetDialogs() {
        QRegUserDialog signUp;
        Show(&signUp);
        Look(&signUp, "sign-up");
        // Both fields are filled in before the code is asked for, so that the request is made with
        // a name and a password in place.
        signUp.m_pLeUserID->setText("walker01");
        signUp.m_pLePassword->setText("Pass1234");
        QTest::mouseClick(signUp.m_pBtnGetCheckCode, Qt::LeftButton);
        // The register button becoming usable marks the arrival of the answer to the code request;
        // only then is the code typed in.
        QTRY_VERIFY_WITH_TIMEOUT(signUp.m_pBtnReg->isEnabled(), 20000);
        Look(&signUp, "code sent");
        signUp.m_pLeCheckCode->setText("135790");
        QTest::mouseClick(signUp.m_pBtnReg, Qt::LeftButton);
        // On success the register button becomes the way back to the login, so its new caption is
        // the signal waited for. The same caption ends the reset below.
        QTRY_COMPARE_WITH_TIMEOUT(signUp.m_pBtnReg->text(), Utf8("返回登录"), 20000);
        Look(&signUp, "signed up");

        QRegUserDialog reset;
        // The same dialog class serves both purposes; the title set here turns it into the
        // password reset.
        reset.SetTitle(Utf8("重置密码"));
        Show(&reset);
        Look(&reset, "reset");
        reset.m_pLeUserID->setText("admin");
        QTest::mouseClick(reset.m_pBtnGetCheckCode, Qt::LeftButton);
        // The timer may not exist until the request is answered, so both its existence and its
        // running are polled.
        QTRY_VERIFY_WITH_TIMEOUT(reset.CountdownTimer() && reset.CountdownTimer()->isActive(), 20000);
        // Fires one tick at once instead of waiting for the interval, so the countdown text is on
        // the button or label when it is measured. timeout is a private signal of QTimer, hence
        // the call by name.
        QMetaObject::invokeMethod(reset.CountdownTimer(), "timeout");
        Look(&reset, "counting down");
        reset.m_pLePassword->setText("Pass5678");
        reset.m_pLeCheckCode->setText("135790");
        QTest::mouseClick(reset.m_pBtnReg, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(reset.m_pBtnReg->text(), Utf8("返回登录"), 20000);
        Look(&reset, "password reset");
        VerifyNothingClipped();
    }

    // One row for each type, named for instance "user type 3", so a failure tells whose main
    // window clips. 6 is not among the types walked.
    void mainWindow_data() {
        QTest::addColumn<int>("userType");
        for (int type : {1, 2, 3, 4, 5, 7, 8, 9}) QTest::addRow("user type %d", type) << type;
    }

    void mainWindow() {
        QFETCH(int, userType);
        LoginSession session;
        session.userType = userType;
        session.alias = Utf8("值班员");
        session.userName = "operator01";
        MainWidget window(session, MainWindowPlatform());
        window.InitAfterLogin();
        // Takes the screen's whole available area after the window has set itself up, so that the
        // layout is measured at the size the chosen test screen allows.
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        Show(&window);
        window.OnUpdateTimeSlot();  // the clock and the load figures as they read after a second
        Ui_MainWidget* ui = window.ui;
        QTRY_VERIFY_WITH_TIMEOUT(ui->m_pLabelMem->text().endsWith('M'), 20000);  // measured aside, a moment after the tick
        Look(&window, "start");

        // Which tabs are visible depends on the user type, so hidden ones are skipped instead of
        // being clicked, which a user could not do.
        for (QPushButton* tab : {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4}) {
            if (!tab->isVisible()) continue;
            tab->click();
            Look(&window, "panel tab " + tab->text());
        }
        for (CToolButton* tile : ui->widget_3->findChildren<CToolButton*>()) {
            if (!tile->isVisible() || !IsCentrePage(tile->Page())) continue;
            // Calls the slot with the tile's page number instead of clicking, so the filter above
            // decides which pages are opened.
            window.OnChangePageSlot(tile->Page());
            Look(&window, QStringLiteral("page %1").arg(tile->Page()));
        }
        // Back to the first page, since the loop above leaves the window on whichever page its
        // last tile opened.
        window.OnChangePageSlot(0);
        for (QPushButton* list : ui->m_pWidgetListCtrl->findChildren<QPushButton*>()) {
            if (!list->isVisible()) continue;
            list->click();
            Look(&window, "device list " + list->text());
        }

        window.ToggleMsgPanel();
        // Jumps the sliding animation to its last frame, so the panel is measured in its resting
        // place and not halfway.
        if (auto* slide = window.findChild<QPropertyAnimation*>()) slide->setCurrentTime(slide->duration());
        Look(&window, "message panel");
        window.m_pMsgWidget->findChild<QPushButton*>("m_pBtnChngOptLogPage")->click();
        Look(&window, "message panel, operations");
        // A second toggle puts the panel away again, so that it does not cover or crowd what is
        // looked at next.
        window.ToggleMsgPanel();

        window.OnHelpSlot();
        // The help panel is a window of its own, so it is searched for among the application's
        // top-level widgets. Visibility tells the panel just opened from one that is merely kept.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<HelpWidget*>(top); panel && panel->isVisible()) {
                QVERIFY(QTest::qWaitForWindowExposed(panel));
                Look(panel, "help panel");
                panel->hide();
            }
        }
        auto* guide = window.findChild<QGuideFrame*>();
        QVERIFY(guide);
        // Tries all 9 times 5 combinations, 45 in all. Not each of them need have a step: the
        // guide is hidden before every try, so it is visible afterwards only if ShowGuideStep has
        // shown it, and only then is it looked at.
        for (int task = 0; task <= 8; ++task) {
            for (int step = 0; step <= 4; ++step) {
                guide->hide();
                window.ShowGuideStep(task, step);
                if (guide->isVisible()) Look(&window, QStringLiteral("guided tour %1.%2").arg(task).arg(step));
            }
        }
        // Leaves the tour the way its cancel signal does, so the window is not torn down in the
        // middle of a step.
        emit guide->CancelSignal();
        VerifyNothingClipped();
    }

    // The alarm windows: the live list with an alarm, its pick-up dialog in every state, the log
    // page's kinds and paging bar, its dialog for a log row, and the picture viewer.
    void alarmWindows() {
        LoginSession session;
        session.userType = 1;
        session.alias = Utf8("值班员");
        session.userName = "operator01";
        MainWidget window(session, MainWindowPlatform());
        window.InitAfterLogin();
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        Show(&window);
        // Every position of the rights string is granted here. It is cleared further down to show
        // the same alarm to a user without rights.
        window.m_strJurisdiction = QString(69, QLatin1Char('1'));

        // Value-initialised, so fields that are not filled below are zero or empty.
        _ALARM_INFO alarm{};
        // Writes a text into a fixed-width character field as UTF-8. The widths are passed by
        // hand, so they have to be kept equal to the field sizes of _ALARM_INFO when that record
        // changes.
        const auto put = [](char* field, size_t width, const char* text) {
            record::WriteText(field, width, Utf8(text));
        };
        put(alarm.szAlarmKey, 16, "WALK-000000001");
        put(alarm.szDevId, 128, "NVR0001");
        put(alarm.szDevName, 64, "仓库东门录像机");
        put(alarm.szEventCode, 32, "1130");
        put(alarm.szEventText, 128, "窃盗");
        put(alarm.szPictureName, 256, "http://127.0.0.1/alarm/WALK.bmp");
        put(alarm.szExtraText, 32, "2026-03-01 08:15:00");
        put(alarm.szZoneName, 66, "后门走廊红外探测器");
        alarm.nChannel = 0;
        alarm.byZone = 12;
        alarm.byHasRecord = 1;
        put(alarm.accountInfo.accountId, 128, "NVR0001");
        put(alarm.accountInfo.alias, 193, "仓库东门录像机");
        // The pointer is kept after the row is handed to the list, because the dialog is filled
        // from this same row several times below and its state is changed in place.
        auto* row = new CAlarmMsgData(&alarm);
        window.m_pAlarmMsgWidget->AddAlarmItem(row, false);
        window.ToggleMsgPanel();
        if (auto* slide = window.findChild<QPropertyAnimation*>()) slide->setCurrentTime(slide->duration());
        Look(&window, "alarm list");
        window.ToggleMsgPanel();

        QPickupAlarmWidget* dialog = window.m_pAlarmMsgWidget->Dialog(0);
        // Marked as in use before it is filled, as the first of the widget's dialogs is taken
        // directly here and not by opening the row in the list.
        dialog->SetInUse(true);
        dialog->ShowAlarmInfo(row, QModelIndex(), false);
        Show(dialog);
        Look(dialog, "alarm, details hidden");
        dialog->OnDetailInfoSlot();
        Look(dialog, "alarm, details shown");
        // The progress and error notes are written straight into the label instead of provoking
        // each failure. The animation is shown beside the note, so the text is measured in the
        // space it has while both are visible.
        for (const char* note : {"正在接警", "正在处理报警", "失败: 执行超时. ", "执行失败,errCode=12",
                                 "处理报警失败,无法连接服务器.", "获取设备资料超时. "}) {
            dialog->ui->m_pLabelNoteMsg->setText(Utf8(note));
            dialog->ui->m_pLabelNoteMsg->show();
            dialog->ui->m_pGif->show();
            Look(dialog, Utf8(note));
        }
        // The change on the row shows only when the dialog is filled again, so ShowAlarmInfo
        // follows it; the same goes for clearing the rights.
        row->m_nState = 1;
        dialog->ShowAlarmInfo(row, QModelIndex(), false);
        Look(dialog, "picked up");
        window.m_strJurisdiction.clear();
        dialog->ShowAlarmInfo(row, QModelIndex(), false);
        Look(dialog, "without rights");
        dialog->OnCloseSlot();

        window.OnChangePageSlot(4);
        QQueryLogWidget* page = window.m_pQueryLogWidget;
        Ui_QQueryLogWidget* log = page->ui;
        for (QPushButton* button : {log->m_pBtnAlarmInfoPage, log->m_pBtnUnRead, log->m_pBtnProcessed,
                                    log->m_pBtnClubInfoPage, log->m_pBtnAlarmLog, log->m_pBtnDevOnOfflineLog,
                                    log->m_pBtnExpireDev, log->m_pBtnPaylog, log->m_pBtnLogInfoPage,
                                    log->m_pBtnTUser, log->m_pBtnClubUser}) {
            // A running query holds the search button, so the next kind is chosen only when the
            // previous answer is in.
            QTRY_VERIFY_WITH_TIMEOUT(log->m_pBtnSearch->isEnabled(), 20000);
            button->click();
            Look(&window, "log page " + button->text());
        }
        // Waits for the last query as well, so that a late answer does not overwrite the totals
        // set below.
        QTRY_VERIFY_WITH_TIMEOUT(log->m_pBtnSearch->isEnabled(), 20000);
        log->m_pLableTotalPage->setText("12345");
        log->m_pLableTotalItem->setText("394999");
        // The range comes before the value, since a spin box cuts a value down to its current
        // maximum: 12345 would not hold under a smaller one. These five-digit and six-digit
        // numbers test the paging bar at its widest.
        log->m_spinBoxCurrPage->setRange(1, 12345);
        log->m_spinBoxCurrPage->setValue(12345);
        Look(&window, "log page, many pages");

        // The log row is read from a raw record, built here by hand: 7328 zero bytes, the alarm
        // copied in from byte 8, and one byte set at 4552. Size and offsets have to follow the
        // layout CTreeItemAlarmLogData reads.
        QByteArray logRecord(7328, '\0');
        std::memcpy(logRecord.data() + 8, &alarm, sizeof alarm);
        // Set after the copy, so that the copied alarm cannot overwrite it.
        logRecord[4552] = 3;
        CTreeItemAlarmLogData logRow(logRecord.constData());
        QPickupAlarmWidget* logDialog = page->PickupDialog();
        logDialog->ShowAlarmLogInfo(&logRow, QModelIndex(), nullptr);
        Show(logDialog);
        // The dialog hides its animation when its loading is over, so the texts are looked at in
        // their final state.
        QTRY_VERIFY_WITH_TIMEOUT(logDialog->ui->m_pGif->isHidden(), 20000);
        Look(logDialog, "log row");
        logDialog->OnCloseSlot();

        // The viewer loads from a file, so a plain picture of 640 by 360 is saved into a folder
        // that is removed when the function ends.
        QTemporaryDir pictures;
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = pictures.filePath("WALK-000000001.bmp");
        QVERIFY(picture.save(file));
        ImageViewer viewer;
        QVERIFY(viewer.loadFile(file));
        Show(&viewer);
        Look(&viewer, "picture");
        VerifyNothingClipped();
    }

    // Remote playback and record download, as a device tree opens them, and the playback page as
    // the main window hosts it.
    void playbackAndDownloadDialogs() {
        PlayBackPage page;
        Show(&page);
        Look(&page, "remote playback");
        // Changes the page to the form the main window embeds, so this state has to follow the
        // look at the full, stand-alone one.
        page.HideRestrictedControl();
        Look(&page, "remote playback in the main window");
        // Opens the page for a given device, channel and time, the way an alarm leads to its
        // recording.
        page.OpenForAlarm(QStringLiteral("WALK0001"), 1, 0, QStringLiteral("2026-01-01 08:00:00"));
        Look(&page, "an alarm's recording");

        DownloadWidget download;
        Show(&download);
        Look(&download, "record download");
        // Puts a found recording into the list directly, so no search has to run and the one-hour
        // row is the same on every run.
        download.AddQueryRow(QStringLiteral("NVR00001"), 0, QStringLiteral("2026-01-01 08:00:00"),
                             QStringLiteral("2026-01-01 09:00:00"), 0);
        // The row is ticked through the check-all box before the second button is clicked, so that
        // there is a selection for it to work on.
        download.Form()->m_pCbxCheckAllRemote->click();
        download.Form()->pushButton_2->click();
        Look(&download, "record download with a plan");
        VerifyNothingClipped();
    }

    // The windows the title bar, the system menu and the list pages open: the logout and exit
    // questions, feedback, local settings, the account form, the export dialog and its file chooser.
    void menuDialogs() {
        // These windows are plain locals that stay open until the function ends. Each is shown
        // without a modal loop, so the walk can go on to the next.
        QMessageBoxEx logout;
        logout.SetMessage(Utf8("您确定要注销登录吗?"));
        Show(&logout);
        Look(&logout, "logout question");
        QMessageBoxEx exit;
        exit.SetMessage(Utf8("您确定要退出客户端吗?"));
        Show(&exit);
        Look(&exit, "exit question");

        QQuestionUploadDlg feedback;
        Show(&feedback);
        Look(&feedback, "feedback");

        QLocalPropertyWidget settings;
        Show(&settings);
        Look(&settings, "local settings");

        SetAccountInfoWidget account(true);
        Show(&account);
        Look(&account, "new account");

        // Three columns are offered, each with its number and caption, and no rows: the dialog's
        // texts need only the column names.
        QExportDialog exportDialog(nullptr, 1);
        exportDialog.SetExportData(Utf8("用户列表"), {{0, Utf8("用户ID")}, {1, Utf8("用户名称")}, {2, Utf8("创建时间")}},
                                   nullptr, 0);
        Show(&exportDialog);
        Look(&exportDialog, "export");
        exportDialog.OnAddItemSlot();
        Look(&exportDialog, "export, columns chosen");
        // The file chooser is Qt's own dialog: it speaks the program's language.
        QString saveText;
        // Queued before OnExportSlot, which blocks until the file chooser closes. Capturing
        // saveText by reference is fine because the lambda runs during that call, while the
        // variable is still alive.
        LookAtNextModal<QFileDialog>("save file", [&saveText](QFileDialog* chooser) {
            if (auto* box = chooser->findChild<QDialogButtonBox*>())
                if (QPushButton* save = box->button(QDialogButtonBox::Save)) saveText = save->text();
        });
        exportDialog.OnExportSlot();
        // The caption includes its shortcut mark, so an untranslated button fails. So does a
        // chooser that never opened or has no such button, as the text then stays empty.
        QCOMPARE(saveText, Utf8("保存(&S)"));
        VerifyNothingClipped();
    }

    void aboutUnlockAndSplash() {
        QAboutDialog about;
        Show(&about);
        Look(&about, "about");

        QUnlockDialog unlock;
        Show(&unlock);
        Look(&unlock, "unlock");
        // The slot is called directly after a wrong password is typed, so the dialog stays open
        // with its refusal on show.
        unlock.m_pLePwd->setText("not the password");
        unlock.OnUnlockScreenSlot();
        Look(&unlock, "wrong password");

        QLoginWidget login;  // the splash takes its title from the login dialog
        QSplashDialog splash;
        Show(&splash);
        // A short percentage, the longest one and a whole sentence: the same label has to hold all
        // three.
        for (const QString& text : {QStringLiteral("3%"), QStringLiteral("100%"), Utf8("正在载入设备列表...")}) {
            splash.SetMsgSlot(text);
            Look(&splash, text);
        }
        VerifyNothingClipped();
    }

    // The administrator's device administration: the four function pages of "设备管理" with their
    // lists filled and their answers shown, the area editor over the area page, and the windows
    // these pages and the device trees open. Last, as it logs the platform session in.
    void deviceAdministration() {
        // The lists below come from the platform, so nothing after this makes sense without a
        // session; the value printed on failure tells a refused request (-101) from a missing
        // answer (-100).
        QCOMPARE(LogInAsAdministrator(), 0);
        LoginSession session;
        session.userType = 1;
        session.alias = Utf8("设备管理员");
        session.userName = "manager01";
        // Unlike the other main windows of this walk, which get a default MainWindowPlatform, this
        // one is connected to the platform library.
        MainWidget window(session, MainWindowPlatform::Ostrel());
        // The spy is set up before the window starts its work, so the signal is counted however
        // early it comes. Exactly one is expected once the device lists are loaded.
        QSignalSpy loaded(&window, &MainWidget::CloseSplashDlgSignal);
        window.InitAfterLogin();
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        Show(&window);
        window.LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
        auto* page = window.findChild<QDevManageWidget*>();
        QVERIFY(page);
        window.OnChangePageSlot(8);
        // These helpers search only below the device administration page, so widgets of the same
        // name elsewhere in the main window are not picked up.
        auto button = [page](const char* name) { return page->findChild<QPushButton*>(name); };
        auto edit = [page](const char* name) { return page->findChild<QLineEdit*>(name); };
        auto label = [page](const char* name) { return page->findChild<QLabel*>(name); };

        button("m_pBtnPreDistributePage")->click();
        QProcessPredistributionDev* requests = page->PredistributionPage();
        Look(&window, Utf8("设备管理, 处理预分配, 未查询"));
        // The refused request with its remark, then the waiting one, which the detail form opens.
        auto* state = requests->findChild<QComboBox*>("m_pCbxUserType");
        // The entry is found by its stored value, not its position, so the order of the list may
        // change. 2 selects the refused requests, 0 the waiting ones.
        state->setCurrentIndex(state->findData(2));
        requests->findChild<QPushButton*>("m_pBtnSearch")->click();
        QTRY_COMPARE_WITH_TIMEOUT(requests->VisibleList()->model()->rowCount(), 1, 20000);
        Look(&window, Utf8("设备管理, 处理预分配, 已拒绝"));
        state->setCurrentIndex(state->findData(0));
        requests->findChild<QPushButton*>("m_pBtnSearch")->click();
        // Waits for the content of a cell and not for a row count: the refused list already had
        // one row, so a count could be met before the new answer arrives. While the list is empty
        // the cell reads as an empty text and the wait goes on.
        QTRY_COMPARE_WITH_TIMEOUT(requests->VisibleList()->model()->index(0, 4).data().toString(), QString("NEW0001"), 20000);
        Look(&window, Utf8("设备管理, 处理预分配"));
        PredistributionDevItemWidget* detail =
            DeviceAdminActions::OpenPredistributionDetail(requests->VisibleList(), requests->VisibleList()->model()->index(0, 0));
        QVERIFY(detail);
        QVERIFY(QTest::qWaitForWindowExposed(detail));
        Look(detail, "request detail");
        // Put away before the walk returns to the main window, which is looked at next.
        detail->hide();

        button("m_pBtnDistributePage")->click();
        Look(&window, Utf8("设备管理, 设备分配"));
        button("m_pBtnDistrubuteDev")->click();
        // The empty ID is refused by the form itself, so the message is there right after the
        // click and no wait is needed.
        QVERIFY(label("m_pLabelMsg")->text().contains(Utf8("设备ID不能为空.")));
        Look(&window, Utf8("设备管理, 设备ID为空"));
        // All fields are filled, so the form's own checks pass and the request reaches the
        // platform, which refuses it because the owner nobody01 does not exist. That refusal is
        // the message wanted.
        const std::pair<const char*, const char*> fields[] = {
            {"m_pLeDevID", "NVR0001"},         {"m_pLeNickname", "录像机"},      {"m_pLeArea", "未知区域(0)"},
            {"m_pLeOwnerID", "nobody01"},      {"m_pLeEmail", "owner@example.com"}, {"m_pLeLinkMan1", "张三"},
            {"m_pLinkMan1TelPhone", "075500000001"}, {"m_pLeLinkMan1Mobile", "13800000001"},
            {"m_pLeLinkMan1Addr", "深圳市福田区"}};
        for (const auto& [name, text] : fields) edit(name)->setText(Utf8(text));
        button("m_pBtnDistrubuteDev")->click();
        QTRY_COMPARE_WITH_TIMEOUT(label("m_pLabelMsg")->text().contains(Utf8("用户不存在")), true, 20000);
        Look(&window, Utf8("设备管理, 分配失败"));

        button("m_pBtnCancelDistributePage")->click();
        // The page for taking back a device has fields of its own, with the suffix _2, and a
        // message label of its own that shows its failure.
        edit("m_pLeDevID_2")->setText("NVR0001");
        edit("m_pLeOwnerID_2")->setText("terminal01");
        button("pushButton_3")->click();
        QTRY_COMPARE_WITH_TIMEOUT(label("m_pLabelMsg_2")->text().contains(Utf8("解除分配失败")), true, 20000);
        Look(&window, Utf8("设备管理, 解除分配失败"));

        button("m_pBtnBindPage")->click();
        Look(&window, Utf8("设备管理, 设备绑定"));
        // One list at a time: a list being fetched holds the other list's button.
        button("m_pBtnGetAvailableBindDevList")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QDevTreeView*>("m_pRightTreeWidgetSrc")->model()->rowCount() > 0, 20000);
        // Rows may appear before the fetch has let go of the other button, so its being enabled is
        // awaited separately; a click on a disabled button would do nothing.
        QTRY_VERIFY_WITH_TIMEOUT(button("m_pBtnUpdateUserlist")->isEnabled(), 20000);
        button("m_pBtnUpdateUserlist")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QDevTreeView*>("m_pUserTreeWidgetSrc")->model()->rowCount() > 0, 20000);
        // Asks for the users bound to one device by calling the slot directly, in place of
        // choosing the device in the list.
        page->GetBindedUserlistSlot("IPC0002", Utf8("仓库后门摄像机"));
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QDevTreeView*>("m_pLeftTreeWidgetSrc")->model()->rowCount() > 0, 20000);
        Look(&window, Utf8("设备管理, 绑定列表"));

        window.OnChangePageSlot(7);
        auto* areas = window.findChild<QAreaMngWidget*>();
        QVERIFY(areas);
        QTRY_VERIFY_WITH_TIMEOUT(areas->AreaTree()->model()->rowCount() > 0, 20000);
        QDiyEditWidget* editor = DeviceAdminActions::AreaEditor(areas->AreaTree());
        // The editor is placed over the first area row and shown by hand, then looked at through
        // the main window, since it lies over the area page.
        DeviceAdminActions::PlaceEditor(editor, areas->AreaTree()->model()->index(0, 0));
        editor->show();
        Look(&window, Utf8("区域管理, 编辑区域"));
        editor->hide();

        // One form serves adding, modifying and the tree's own action further down, which is why
        // it is hidden between uses.
        QTermimalUseMngDevWidget* form = DeviceAdminActions::TerminalDeviceForm();
        QVERIFY(form);
        form->InitForm(true, nullptr);
        Show(form);
        Look(form, "adding a device");
        QVERIFY(DeviceAdminActions::DevActionFromMap(deviceAdminHost().MainDeviceTree(), "IPC0002"));
        // The form opens before the details of the device have arrived, so its texts are looked at
        // only when they are filled in.
        QTRY_VERIFY_WITH_TIMEOUT(form->HasDeviceDetails(), 20000);
        Look(form, "modifying a device");
        // Hidden here so that its being visible after the tree's action proves that the action
        // opened it.
        form->hide();

        // The window's device tree runs "修改设备资料" itself, for its current device row.
        QDevTreeView* tree = deviceAdminHost().MainDeviceTree();
        // FindDevIndex gives an index of the source model, but the view works on the sorting proxy
        // when it has one. The index is mapped first, as a view does not accept one from another
        // model; without a proxy it is used as it is.
        QModelIndex deviceRow = tree->FindDevIndex("NVR0001");
        if (tree->SortFilterModel())
            deviceRow = tree->SortFilterModel()->mapFromSource(deviceRow);
        QVERIFY(deviceRow.isValid());
        tree->setCurrentIndex(deviceRow);
        tree->Action(QDevTreeView::ActModifyDevice)->trigger();
        QVERIFY(form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(form->HasDeviceDetails(), 20000);
        // The form held IPC0002 before, so the ID shows that the current row's device was loaded
        // and not the former one kept.
        QCOMPARE(form->ui->m_pLeDevID->text(), QString("NVR0001"));
        form->hide();

        // The account list runs "查看用户关联设备资料": a terminal user's distributed devices, modally.
        window.OnChangePageSlot(6);
        auto* accounts = window.findChild<QUserMngWidget*>();
        QVERIFY(accounts);
        // Button 5 of the group lists the terminal users, the same type number that terminal01 has
        // at the end of this function.
        accounts->UserTypeGroup()->button(5)->click();
        QDevTreeView* accountList = accounts->VisibleList();
        QModelIndex terminal;
        // The search is repeated on each try and its result kept in terminal, so the index used
        // afterwards comes from the list as it was when the row appeared.
        QTRY_VERIFY_WITH_TIMEOUT((terminal = FindText(accountList->model(), "terminal01")).isValid(), 20000);
        accountList->setCurrentIndex(terminal);
        QString shownTitle;
        // -1 tells a window that never opened from one that opened with an empty list, which would
        // give 0.
        int shownRows = -1;
        // Queued before the action is triggered, because the action blocks until its modal window
        // closes. The locals captured by reference outlive that call.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* info = qobject_cast<QDeviceInfoWidget*>(top);
                if (!info || !info->isVisible())
                    continue;
                QAbstractItemModel* list = info->m_pTreeDistrubute->model();
                // Only a warning, as the lambda must go on to close the window: otherwise the
                // modal loop would not end and the test would hang. The row count compared below
                // makes the test fail.
                if (!QTest::qWaitFor([list] { return list->rowCount() > 0; }, 20000))
                    qWarning("the device list stayed empty");
                // Title and row count are copied out before close(), after which the window may no
                // longer exist.
                shownTitle = info->m_pLabelTitle->text();
                shownRows = list->rowCount();
                info->close();
            }
        });
        accountList->Action(QDevTreeView::ActQueryDevInfo)->trigger();
        QCOMPARE(shownTitle, Utf8("terminal01的设备信息"));
        QCOMPARE(shownRows, 1);

        window.OnClubAddDevSlot();
        QClubAddDevWidget* batch = nullptr;
        // The slot hands back no pointer, so the batch window is found among the visible top-level
        // windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QClubAddDevWidget*>(top); found && found->isVisible()) batch = found;
        QVERIFY(batch);
        QVERIFY(QTest::qWaitForWindowExposed(batch));
        Look(batch, "batch");
        batch->InitAreaTree();
        // The area is looked up by its ID in the world file, not by its row. Setting the current
        // index does not count as a click, so the click slot is called by hand to make the window
        // take the area over.
        const QModelIndex store = batch->AreaPopup()->FindIndexById(2);
        QVERIFY(store.isValid());
        batch->AreaPopup()->setCurrentIndex(store);
        batch->OnAreaQTreeViewItemDataClicked(store);
        // One device ID that is new and one that is already in use elsewhere in this walk, entered
        // as a user does, by typing and pressing return. Each adds a row to the table.
        for (const char* devId : {"NEW0001", "NVR0001"}) {
            batch->lineEdit->setText(devId);
            batch->OnReturnPressedSlot();
        }
        batch->OnAddSlot();
        // Done when no row still reads "waiting to be added" in the third column. The row count is
        // checked too, so an empty table, which has no waiting row, is not taken for an answered
        // one.
        auto answered = [batch] {
            for (int row = 0; row < batch->tableWidget->rowCount(); ++row)
                if (batch->tableWidget->item(row, 2)->text() == Utf8("等待添加")) return false;
            return batch->tableWidget->rowCount() == 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 20000);
        Look(batch, "batch answered");
        batch->hide();

        // The type decides which list is filled: a terminal user (5) has distributed devices, an
        // operator (4) bound ones. Each account has one device in the test world.
        for (const auto& [account, type] : {std::pair<const char*, int>{"terminal01", 5}, {"operator01", 4}}) {
            QDeviceInfoWidget info(account, type, nullptr);
            // Inset by 100 pixels on every side, so a main window of 1366 by 768 leaves 1166 by
            // 568 and the test covers a window smaller than the screen.
            info.setGeometry(window.geometry().adjusted(100, 100, -100, -100));
            Show(&info);
            QAbstractItemModel* list = (type == 5 ? info.m_pTreeDistrubute : info.m_pTreeBinded)->model();
            QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 20000);
            Look(&info, QStringLiteral("devices of %1").arg(account));
        }
        VerifyNothingClipped();
    }
};

int main(int argc, char** argv)
{
    // Uses the tests' own runner in place of QTEST_MAIN, which has no place for a screen size; the
    // walk is about what fits on a given screen.
    return client_test::RunOnOffscreenScreen<WidgetWalkTest>(argc, argv, "1680x1050");
}
#include "WidgetWalkTest.moc"
