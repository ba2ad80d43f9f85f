/*
 * Drives the module's exported functions and inspects the modal dialogs they open. A dialog call
 * blocks in its own event loop, so RunWithDialogCloser has a timer look at the dialog from inside
 * that loop, copy what it shows into a SeenDialog and click it shut; the test then compares the
 * record. The running flag and the language belong to the whole process and outlive a single test.
 */
#include "Quillon.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// What the poller saw. rows starts at -1, so a table that was not found cannot pass for one
// without rows.
struct SeenDialog {
    bool shown = false;
    QString objectName;
    QString title;
    QString caption;
    int columns = 0;
    int rows = -1;
};

// Runs call() while a poller records the modal dialog it opens and closes it with its own button.
int RunWithDialogCloser(const std::function<int()>& call, SeenDialog* seen)
{
    // The timer fires only while an event loop runs. A refused call returns without starting one,
    // so no tick happens and seen keeps its defaults.
    QTimer poller;
    poller.setInterval(10);
    QObject::connect(&poller, &QTimer::timeout, [seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        seen->shown = true;
        seen->objectName = modal->objectName();
        seen->title = modal->windowTitle();
        if (auto* caption = modal->findChild<QLabel*>("m_pLabelCaption"))
            seen->caption = caption->text();
        if (auto* table = modal->findChild<QTableWidget*>("m_pTableList")) {
            seen->columns = table->columnCount();
            seen->rows = table->rowCount();
        }
        // The click reaches accept, which ends exec and lets call() return its result.
        if (auto* close = modal->findChild<QPushButton*>("m_pBtnClose"))
            close->click();
    });
    poller.start();
    const int result = call();
    poller.stop();
    return result;
}
}  // namespace

class QuillonTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each data row, so the next one begins with the module stopped. The
    // language is not reset here.
    void cleanup() { QLAPI_Stop(); }

    void dialogsAreRefusedWhileStopped()
    {
        SeenDialog seen;
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_MaintenaceListDialog("DEV0001"); }, &seen), 0);
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_AccessControlListDialog("op", 1); }, &seen), 0);
        QVERIFY(!seen.shown);
    }

    void startAndStopReportTheTransition()
    {
        QCOMPARE(QLAPI_Start(), 1);
        QCOMPARE(QLAPI_Start(), 0);
        QCOMPARE(QLAPI_Stop(), 1);
        QCOMPARE(QLAPI_Stop(), 0);
    }

    void maintenanceDialog_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("deviceId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("chinese") << 0 << QByteArray("DEV0001") << QString::fromUtf8("维护工单")
                                 << QString::fromUtf8("设备: DEV0001");
        QTest::newRow("english") << 1 << QByteArray("DEV0001") << QString("Maintenance orders")
                                 << QString("Device: DEV0001");
        // 5 is stored as 1, because the setter keeps only zero or not zero.
        QTest::newRow("other values are english")
            << 5 << QByteArray("DEV0001") << QString("Maintenance orders") << QString("Device: DEV0001");
        QTest::newRow("utf-8 id") << 0 << QByteArray("大门摄像机") << QString::fromUtf8("维护工单")
                                  << QString::fromUtf8("设备: 大门摄像机");
    }

    void maintenanceDialog()
    {
        QFETCH(int, language);
        QFETCH(QByteArray, deviceId);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QLAPI_Start();
        QLAPI_SetSystemLanguage(language);
        SeenDialog seen;
        // id points into deviceId, which lives until the end of this function and so outlasts the
        // blocking call.
        const char* id = deviceId.constData();
        QCOMPARE(RunWithDialogCloser([id] { return QLAPI_MaintenaceListDialog(id); }, &seen), 1);
        QVERIFY(seen.shown);
        QCOMPARE(seen.objectName, QString("QuillonMaintenanceListDialog"));
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.caption, caption);
        QCOMPARE(seen.columns, 4);
        QCOMPARE(seen.rows, 0);
        // Stopping the module leaves the language as it is, so the row puts Chinese back itself.
        QLAPI_SetSystemLanguage(0);
    }

    void accessControlDialogNamesTheOperator()
    {
        QLAPI_Start();
        QLAPI_SetSystemLanguage(0);
        SeenDialog seen;
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_AccessControlListDialog("值班员", 3); }, &seen), 1);
        QCOMPARE(seen.objectName, QString("QuillonAccessControlListDialog"));
        QCOMPARE(seen.title, QString::fromUtf8("门禁管理"));
        QCOMPARE(seen.caption, QString::fromUtf8("账号: 值班员 (用户类型 3)"));
    }

    void missingTextsAreRefused()
    {
        QLAPI_Start();
        SeenDialog seen;
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_MaintenaceListDialog(nullptr); }, &seen), 0);
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_MaintenaceListDialog(""); }, &seen), 0);
        QCOMPARE(RunWithDialogCloser([] { return QLAPI_AccessControlListDialog(nullptr, 1); }, &seen), 0);
        QVERIFY(!seen.shown);
    }
};

// Supplies the QApplication that CanShowDialog asks for and runs the tests on its thread.
QTEST_MAIN(QuillonTest)
#include "QuillonTest.moc"
