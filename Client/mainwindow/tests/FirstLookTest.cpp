// What a Chinese-speaking operator meets first, on a real X display of 1920 x 1080: the main window
// right after login (the real clock and memory figure, the location bar without empty steps, the
// alarm gauge with its dial), windows named by their captions, and Qt's own save-file dialog and
// calendar in Chinese. With TARSEL_SHOTS_DIR set it keeps a screenshot of each there.
#include "MainWidget.h"

#include "ClientPaths.h"
#include "HelpWidget.h"
#include "LanguageLoader.h"
#include "QExportDialog.h"
#include "QMessageBoxEx.h"
#include "QUnlockDialog.h"
#include "Ui_MainWidget.h"
#include "playback/DownloadJob.h"
#include "playback/DownloadWidget.h"
#include "playback/PlayBackPage.h"
#include "playback/Ui_DownloadWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "testing/ProgramFolderCopy.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <atomic>

namespace {

std::atomic<int> g_loginResult{-100};

void CALLBACK OnLogin(int result, char*, int, char, char, char loginServerType, int, void*)
{
    if (loginServerType == 2 && result == 0)
        return;  // only the push server so far
    g_loginResult = result;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

void KeepShot(const QPixmap& picture, const char* name)
{
    const QString folder = qEnvironmentVariable("TARSEL_SHOTS_DIR");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(QString::fromLatin1(name)));
}

void KeepScreenShot(const char* name)
{
    QTest::qWait(200);
    KeepShot(QGuiApplication::primaryScreen()->grabWindow(0), name);
}

// The location bar as the operator reads it: the shown steps and separators, in order.
QString ShownLocation(Ui_MainWidget* ui)
{
    QStringList shown;
    for (QLabel* label : {ui->label_2, ui->label_6, ui->label_10, ui->label_11, ui->label_13, ui->label_17,
                          ui->label_15})
        if (label->isVisible())
            shown << label->text();
    return shown.join(' ');
}

}  // namespace

class FirstLookTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        LanguageLoader::LoadLanguage("zh-CN.qm");
        pembrook::LoadDemoWorld();
        QCOMPARE(OSTREL_Init(), 1);
        char account[] = "admin";
        char password[] = "123456";
        QCOMPARE(OSTREL_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, account, password, nullptr), 1);
        QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, 20000);
        QCOMPARE(int(g_loginResult), 0);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void mainWindowAfterLogin()
    {
        LoginSession session;
        session.userType = 1;
        session.alias = Utf8("超级管理员");
        session.userName = "admin";
        MainWidget window(session, MainWindowPlatform::Ostrel());
        QSignalSpy loaded(&window, &MainWidget::CloseSplashDlgSignal);
        window.InitAfterLogin();
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        const QDateTime shownAt = QDateTime::currentDateTime();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Ui_MainWidget* ui = window.ui;

        // Before the clock's first tick: the figures are already the real ones.
        const QString clock = ui->m_pLabelDataTime->text();
        const QDateTime readAt = QDateTime::currentDateTime();
        const QDateTime shownTime = QDateTime::fromString(clock.section('\n', 1) + ' ' + clock.section('\n', 0, 0),
                                                          "yyyy-MM-dd hh:mm:ss");
        // The time it was shown at, however long the window took to come up: never a placeholder.
        QVERIFY2(shownTime.isValid() && shownTime.secsTo(shownAt) <= 1 && readAt.secsTo(shownTime) <= 1,
                 qPrintable(clock));
        // The memory figure, measured aside from the show on, comes soon after it.
        QTRY_VERIFY_WITH_TIMEOUT(ui->m_pLabelMem->text().endsWith('M'), 20000);
        QCOMPARE(ShownLocation(ui), Utf8("当前位置 > 视频预览"));
        KeepScreenShot("41-first-screen.png");

        window.LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
        QCOMPARE(ShownLocation(ui), Utf8("当前位置 > 视频预览"));

        // The gauge: the dial's scale under the needle, blue where few alarms are unread.
        ui->stackedWidget_2->setCurrentWidget(ui->page_5);
        // Read once the shown page has laid itself out.
        QColor scale, full;
        const auto dialRead = [&] {
            const QImage gauge = ui->page_5->grab().toImage();
            const QPointF hub(gauge.width() / 2.0, gauge.height() / 2.0 - 14);
            const double radius = 91.0 * gauge.width() / 270;
            const double low = qDegreesToRadians(42.0 + 10 * 276 / 100.0);
            scale = gauge.pixelColor((hub + QPointF(-qSin(low), qCos(low)) * radius).toPoint());
            const double high = qDegreesToRadians(42.0 + 90 * 276 / 100.0);
            full = gauge.pixelColor((hub + QPointF(-qSin(high), qCos(high)) * radius).toPoint());
            return scale.blue() > 150 && scale.red() < 100 && full.red() > 150 && full.blue() < 100;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(dialRead(), qPrintable(scale.name() + " low, " + full.name() + " high"), 20000);
        KeepShot(ui->widget_3->window()->grab(ui->stackedWidget_2->geometry().translated(
                     ui->stackedWidget_2->parentWidget()->mapTo(&window, QPoint(0, 0)))),
                 "41-gauge.png");
    }

    // Every window a user can switch to is named by the caption it shows.
    void windowTitles()
    {
        PlayBackPage playback;
        DownloadWidget download;
        QExportDialog exportDialog(nullptr, 1);
        QMessageBoxEx logout;
        logout.SetMessage(Utf8("您确定要注销登录吗?"));
        QMessageBoxEx exit;
        exit.SetMessage(Utf8("您确定要退出客户端吗?"));
        QUnlockDialog unlock;
        HelpWidget help;
        const std::pair<QWidget*, QString> windows[] = {
            {&playback, Utf8("远程录像回放")}, {&download, Utf8("远程录像下载")}, {&exportDialog, Utf8("导出资料")},
            {&logout, Utf8("提示")},          {&exit, Utf8("提示")},           {&unlock, Utf8("解锁")},
            {&help, Utf8("帮助面板")}};
        for (const auto& [window, title] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->windowTitle(), title);
            window->hide();
        }
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        KeepScreenShot("41-help-panel.png");
    }

    void saveFileDialogInChinese()
    {
        QExportDialog exportDialog(nullptr, 1);
        exportDialog.SetExportData(Utf8("用户列表"), {{0, Utf8("用户ID")}, {1, Utf8("用户名称")}}, nullptr, 0);
        exportDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exportDialog));
        QCOMPARE(exportDialog.windowTitle(), Utf8("用户列表"));
        exportDialog.OnAddItemSlot();
        QStringList texts;
        bool datesWhole = false;
        QTimer::singleShot(0, this, [&] {
            QFileDialog* chooser = nullptr;
            (void)QTest::qWaitFor([&chooser] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible()) chooser = found;
                return chooser != nullptr;
            }, 20000);
            if (!chooser)
                return;
            if (!QTest::qWaitForWindowExposed(chooser))
                qWarning("the file chooser stayed hidden");
            chooser->setViewMode(QFileDialog::Detail);
            // The model fills the folder's rows on its own thread, and the columns follow them.
            const auto datesFit = [chooser] {
                auto* view = chooser->findChild<QTreeView*>("treeView");
                if (!view)
                    return false;
                QHeaderView* header = view->header();
                const int dates = header->count() - 1;
                const QAbstractItemModel* files = view->model();
                const int rows = files->rowCount(view->rootIndex());
                int widest = 0;
                for (int row = 0; row < rows; ++row)
                    widest = qMax(widest, view->fontMetrics().horizontalAdvance(
                                              files->index(row, dates, view->rootIndex()).data().toString()));
                return rows > 0 && header->sectionSize(dates) > widest &&
                       header->sectionViewportPosition(dates) + header->sectionSize(dates) <= view->viewport()->width();
            };
            datesWhole = QTest::qWaitFor(datesFit, 20000);
            for (const QLabel* label : chooser->findChildren<QLabel*>())
                if (label->isVisible())
                    texts << label->text();
            for (const QPushButton* button : chooser->findChildren<QPushButton*>())
                if (button->isVisible())
                    texts << button->text();
            KeepScreenShot("41-save-file.png");
            chooser->reject();
        });
        exportDialog.OnExportSlot();
        const QString all = texts.join('|');
        for (const char* text : {"查找范围：", "文件名称(&N)：", "文件类型：", "保存(&S)", "取消"})
            QVERIFY2(all.contains(Utf8(text)), qPrintable(all));
        QVERIFY(!all.contains("Look in") && !all.contains("Cancel"));
        QVERIFY2(datesWhole, "the date column fits the dialog");
    }

    // The download dialog as a query answer and a plan fill it: no id or record type cut short, the
    // progress text in the middle of its cell.
    void downloadListsShowWholeTexts()
    {
        DownloadWidget download;
        download.show();
        QVERIFY(QTest::qWaitForWindowExposed(&download));
        for (int hour = 8; hour < 11; ++hour)
            download.AddQueryRow(QStringLiteral("IPC260007"), 0, QStringLiteral("2026-12-16 %1:00:00").arg(hour),
                                 QStringLiteral("2026-12-16 %1:30:00").arg(hour), 0);
        DownloadWidget::FitColumnsToContents(download.Form()->m_pTableRemote);
        download.Form()->m_pCbxCheckAllRemote->click();
        download.Form()->pushButton_2->click();
        QStandardItemModel* plan = download.PlanModel();
        QVERIFY(plan->rowCount() > 0);
        plan->item(0, 6)->setData(QStringLiteral("100"), DownloadRoleStatus);
        // The first cell shown cut short, if any; the tables size their columns once laid out.
        const auto cutShort = [&download] {
            for (QTableView* table : {download.Form()->m_pTableRemote, download.Form()->m_pTableDownload}) {
                for (int row = 0; row < table->model()->rowCount(); ++row) {
                    for (int column : {0, 4}) {
                        const QModelIndex cell = table->model()->index(row, column);
                        QStyleOptionViewItem option;
                        option.initFrom(table);
                        const int needed = table->itemDelegate()->sizeHint(option, cell).width();
                        const QRect shown = table->visualRect(cell).intersected(table->viewport()->rect());
                        if (shown.width() < needed)
                            return QStringLiteral("%1 row %2 column %3: %4 of %5 pixels")
                                .arg(table->objectName())
                                .arg(row)
                                .arg(column)
                                .arg(shown.width())
                                .arg(needed);
                    }
                }
            }
            return QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(cutShort().isEmpty(), qPrintable(cutShort()), 20000);
        KeepScreenShot("41-download.png");
    }

    void calendarInChinese()
    {
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 17));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.locale().language(), QLocale::Chinese);
        const QString month = calendar.findChild<QWidget*>("qt_calendar_monthbutton")->property("text").toString();
        QCOMPARE(month, Utf8("十二月"));
        KeepShot(calendar.grab(), "41-calendar.png");
    }
};

int main(int argc, char** argv)
{
    testing_support::XvfbServer xvfb("1920x1080x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The program runs in its folder: pictures named "./images/..." load from there and the platform
    // library writes its log there. A copy keeps the built folder as it is.
    const testing_support::ProgramFolderCopy program(TARSEL_BIN_DIR);
    if (!program.ok()) {
        fprintf(stderr, "%s\n", program.error().c_str());
        return 1;
    }
    QDir::setCurrent(QString::fromStdString(program.path()));
    QApplication app(argc, argv);
    FirstLookTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FirstLookTest.moc"
