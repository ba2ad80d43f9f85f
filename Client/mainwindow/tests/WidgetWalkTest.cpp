// What a new user sees, on the screen sizes the program is used on: every window met from the login
// to the main window of each user type, in every state it shows (pages, panels, tabs, messages),
// keeps every text whole. The screen comes from TARSEL_TEST_SCREEN ("1366x768"); the program's font
// and skin.qss are on, and pictures load from the program folder as in the program.
#include "MainWidget.h"

#include "CToolButton.h"
#include "ClientPaths.h"
#include "ClippedTexts.h"
#include "HelpWidget.h"
#include "ImageViewer.h"
#include "PendingWidgets.h"
#include "QPickupAlarmWidget.h"
#include "QQueryLogWidget.h"
#include "Ui_QPickupAlarmWidget.h"
#include "Ui_QQueryLogWidget.h"
#include "CTreeItemAlarmLogData.h"
#include "RecordField.h"
#include "MsgWidget.h"
#include "QAboutDialog.h"
#include "QGuideFrame.h"
#include "QLoginWidget.h"
#include "QRegUserDialog.h"
#include "QSplashDialog.h"
#include "QUnlockDialog.h"
#include "RequestTable.h"
#include "Ui_MainWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Pages the navigation tiles switch to; 5 (lock), 12 (help), 13 (messages) and 14 (web site) are
// not pages and are walked on their own.
bool IsCentrePage(int page) { return page >= 0 && page <= 11 && page != 5; }

} // namespace

class WidgetWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QStringList m_findings;

    // Collects what root shows cut short in this state; the test function fails at its end with all
    // of them, so that one run names every clipped text.
    void Look(const QWidget* root, const QString& state) {
        // A changed text relays its row first, then the rows around it: each round posts the next
        // layout request, so the walk looks once they have all settled, as a user does.
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("%1 [%2]").arg(root->objectName(), state);
        const auto found = ClippedTexts::Find(root);
        if (!found.isEmpty()) m_findings << ClippedTexts::Describe(found, where);
    }
    void VerifyNothingClipped() {
        const QString all = m_findings.join('\n');
        m_findings.clear();
        if (!all.isEmpty()) qWarning().noquote() << "texts cut short:\n" + all;
        QVERIFY2(all.isEmpty(), "texts cut short, listed above");
    }
    static void Show(QWidget* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/walk-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        InitRequestTable();
        qInfo("screen %dx%d", QGuiApplication::primaryScreen()->geometry().width(),
              QGuiApplication::primaryScreen()->geometry().height());
    }
    void cleanupTestCase() {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }
    void init() { pembrook::ResetShaping(); }

    void loginDialog() {
        QLoginWidget login;
        Show(&login);
        Look(&login, "start");
        login.m_pComboxUser->setCurrentText("admin");
        login.m_pLePwd->setText("wrong");
        pembrook::FailNextAnswer(12345);
        QTest::mouseClick(login.m_pBtnLogin, Qt::LeftButton);
        QTRY_VERIFY(login.m_pBtnLogin->isEnabled());
        Look(&login, "failed login");
        login.LoginTimeoutSlot();
        Look(&login, "timed out");
        VerifyNothingClipped();
    }

    void signUpAndResetDialogs() {
        QRegUserDialog signUp;
        Show(&signUp);
        Look(&signUp, "sign-up");
        signUp.m_pLeUserID->setText("walker01");
        signUp.m_pLePassword->setText("Pass1234");
        QTest::mouseClick(signUp.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_VERIFY(signUp.m_pBtnReg->isEnabled());
        Look(&signUp, "code sent");
        signUp.m_pLeCheckCode->setText("135790");
        QTest::mouseClick(signUp.m_pBtnReg, Qt::LeftButton);
        QTRY_COMPARE(signUp.m_pBtnReg->text(), Utf8("返回登录"));
        Look(&signUp, "signed up");

        QRegUserDialog reset;
        reset.SetTitle(Utf8("重置密码"));
        Show(&reset);
        Look(&reset, "reset");
        reset.m_pLeUserID->setText("admin");
        QTest::mouseClick(reset.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_VERIFY(reset.CountdownTimer() && reset.CountdownTimer()->isActive());
        QMetaObject::invokeMethod(reset.CountdownTimer(), "timeout");
        Look(&reset, "counting down");
        reset.m_pLePassword->setText("Pass5678");
        reset.m_pLeCheckCode->setText("135790");
        QTest::mouseClick(reset.m_pBtnReg, Qt::LeftButton);
        QTRY_COMPARE(reset.m_pBtnReg->text(), Utf8("返回登录"));
        Look(&reset, "password reset");
        VerifyNothingClipped();
    }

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
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        Show(&window);
        window.OnUpdateTimeSlot();  // the clock and the load figures as they read after a second
        Ui_MainWidget* ui = window.ui;
        Look(&window, "start");

        for (QPushButton* tab : {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4}) {
            if (!tab->isVisible()) continue;
            tab->click();
            Look(&window, "panel tab " + tab->text());
        }
        for (CToolButton* tile : ui->widget_3->findChildren<CToolButton*>()) {
            if (!tile->isVisible() || !IsCentrePage(tile->Page())) continue;
            window.OnChangePageSlot(tile->Page());
            Look(&window, QStringLiteral("page %1").arg(tile->Page()));
        }
        window.OnChangePageSlot(0);
        for (QPushButton* list : ui->m_pWidgetListCtrl->findChildren<QPushButton*>()) {
            if (!list->isVisible()) continue;
            list->click();
            Look(&window, "device list " + list->text());
        }

        window.ToggleMsgPanel();
        if (auto* slide = window.findChild<QPropertyAnimation*>()) slide->setCurrentTime(slide->duration());
        Look(&window, "message panel");
        window.m_pMsgWidget->findChild<QPushButton*>("m_pBtnChngOptLogPage")->click();
        Look(&window, "message panel, operations");
        window.ToggleMsgPanel();

        window.OnHelpSlot();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<HelpWidget*>(top); panel && panel->isVisible()) {
                QVERIFY(QTest::qWaitForWindowExposed(panel));
                Look(panel, "help panel");
                panel->hide();
            }
        }
        auto* guide = window.findChild<QGuideFrame*>();
        QVERIFY(guide);
        for (int task = 0; task <= 8; ++task) {
            for (int step = 0; step <= 4; ++step) {
                guide->hide();
                window.ShowGuideStep(task, step);
                if (guide->isVisible()) Look(&window, QStringLiteral("guided tour %1.%2").arg(task).arg(step));
            }
        }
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
        window.m_strJurisdiction = QString(69, QLatin1Char('1'));

        _ALARM_INFO alarm{};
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
        auto* row = new CAlarmMsgData(&alarm);
        window.m_pAlarmMsgWidget->AddAlarmItem(row, false);
        window.ToggleMsgPanel();
        if (auto* slide = window.findChild<QPropertyAnimation*>()) slide->setCurrentTime(slide->duration());
        Look(&window, "alarm list");
        window.ToggleMsgPanel();

        QPickupAlarmWidget* dialog = window.m_pAlarmMsgWidget->Dialog(0);
        dialog->SetInUse(true);
        dialog->ShowAlarmInfo(row, QModelIndex(), false);
        Show(dialog);
        Look(dialog, "alarm, details hidden");
        dialog->OnDetailInfoSlot();
        Look(dialog, "alarm, details shown");
        for (const char* note : {"正在接警", "正在处理报警", "失败: 执行超时. ", "执行失败,errCode=12",
                                 "处理报警失败,无法连接服务器.", "获取设备资料超时. "}) {
            dialog->ui->m_pLabelNoteMsg->setText(Utf8(note));
            dialog->ui->m_pLabelNoteMsg->show();
            dialog->ui->m_pGif->show();
            Look(dialog, Utf8(note));
        }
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
            QTRY_VERIFY(log->m_pBtnSearch->isEnabled());
            button->click();
            Look(&window, "log page " + button->text());
        }
        QTRY_VERIFY(log->m_pBtnSearch->isEnabled());
        log->m_pLableTotalPage->setText("12345");
        log->m_pLableTotalItem->setText("394999");
        log->m_spinBoxCurrPage->setRange(1, 12345);
        log->m_spinBoxCurrPage->setValue(12345);
        Look(&window, "log page, many pages");

        QByteArray logRecord(7328, '\0');
        std::memcpy(logRecord.data() + 8, &alarm, sizeof alarm);
        logRecord[4552] = 3;
        CTreeItemAlarmLogData logRow(logRecord.constData());
        QPickupAlarmWidget* logDialog = page->PickupDialog();
        logDialog->ShowAlarmLogInfo(&logRow, QModelIndex(), nullptr);
        Show(logDialog);
        QTRY_VERIFY(logDialog->ui->m_pGif->isHidden());
        Look(logDialog, "log row");
        logDialog->OnCloseSlot();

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

    void aboutUnlockAndSplash() {
        QAboutDialog about;
        Show(&about);
        Look(&about, "about");

        QUnlockDialog unlock;
        Show(&unlock);
        Look(&unlock, "unlock");
        unlock.m_pLePwd->setText("not the password");
        unlock.OnUnlockScreenSlot();
        Look(&unlock, "wrong password");

        QLoginWidget login;  // the splash takes its title from the login dialog
        QSplashDialog splash;
        Show(&splash);
        for (const QString& text : {QStringLiteral("3%"), QStringLiteral("100%"), Utf8("正在载入设备列表...")}) {
            splash.SetMsgSlot(text);
            Look(&splash, text);
        }
        VerifyNothingClipped();
    }
};

int main(int argc, char** argv) {
    // The offscreen platform with one screen of the size asked for, at the 96 dpi the forms assume.
    const QByteArray screen = qgetenv("TARSEL_TEST_SCREEN").isEmpty() ? "1680x1050" : qgetenv("TARSEL_TEST_SCREEN");
    int width = 0, height = 0;
    if (std::sscanf(screen.constData(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "TARSEL_TEST_SCREEN must read WIDTHxHEIGHT, not %s\n", screen.constData());
        return 2;
    }
    QTemporaryDir configFolder;
    const QString config = configFolder.filePath("screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"walk\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    // Pictures named "./images/..." are found from the program folder, as the program runs there.
    QDir::setCurrent(TARSEL_BIN_DIR);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    WidgetWalkTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WidgetWalkTest.moc"
