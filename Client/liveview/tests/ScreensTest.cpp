// Extra screens on a display with two screens: the live view opens a frameless copy of itself on
// the second screen, which its close button ends and the tool button opens again.
#include "LiveViewScreenTable.h"
#include "PreviewWidget.h"
#include "QView.h"
#include "Ui_PreviewWidget.h"

#include "ClientPaths.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeHost.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Registers itself as the tree host for as long as it lives. The test declares it before the view,
// so it is destroyed after it and the view has a host for its whole life.
class ScreensTreeHost : public TreeHost
{
public:
    ScreensTreeHost() { SetTreeHost(this); }
    ~ScreensTreeHost() override { SetTreeHost(nullptr); }
    QDevTreeView* MainDeviceTree() override { return &tree; }
    QDevTreeView tree;
};

} // namespace

class ScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        QSettings ini(m_folder.path() + "/Option.ini", QSettings::IniFormat);
        // The destructor of ini writes the file when this function ends, so the template is on
        // disk before the first view is made. It describes a 2 by 2 grid with four places of one
        // cell each, which the later check of Pane(3) counts on.
        ini.setValue("ViewModel/cnt", 1);
        ini.setValue("ViewModel/m0", "4@2,2@1,1@1,1@0,0,1,1->0,1,1,1->1,0,1,1->1,1,1,1");
        // The test indexes screens().at(1), which needs a second screen. A failure here makes Qt
        // Test skip the test functions.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void cleanupTestCase() { ClientPaths::SetProgramFolderForTesting(QString()); }

    void theSecondScreenGetsItsOwnLiveView()
    {
        ScreensTreeHost host;
        PreviewWidget main;
        main.setObjectName("m_pVideoView");
        main.show();
        // The table outlives a single view, so it is emptied first; Fill then puts main in entry
        // 0.
        LiveViewScreenTable::Reset();
        LiveViewScreenTable::Fill(&main);
        main.ShowMutilScreenMenuSlot();

        // A reference, so the checks after each click see the table as it is then and not an
        // earlier copy.
        auto& entries = LiveViewScreenTable::Entries();
        QVERIFY(entries[0].used);
        QCOMPARE(entries[0].window.data(), static_cast<QWidget*>(&main));
        QVERIFY(entries[1].used);
        // QPointer turns null once the widget is destroyed, which is how the test later sees that
        // the close button deleted the window and did not just hide it.
        QPointer<PreviewWidget> extra = qobject_cast<PreviewWidget*>(entries[1].window.data());
        QVERIFY(extra);
        // The title counts from one: entry 1 is screen 2.
        QCOMPARE(extra->windowTitle(), QStringLiteral("平台客户端 - 分屏2"));
        QVERIFY(extra->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(extra->screen(), QGuiApplication::screens().at(1));
        QVERIFY(QTest::qWaitForWindowExposed(extra.data()));
        QCOMPARE(extra->size(), QGuiApplication::screens().at(1)->geometry().size());
        QVERIFY(extra->Form()->m_pBtnQuit->isVisible());
        QVERIFY(!main.Form()->m_pBtnQuit->isVisible());
        QVERIFY(extra->Pane(3)->isVisible());
        QCOMPARE(LiveViewScreenTable::LiveViews().size(), 2);

        // Pressing again leaves an open screen as it is.
        main.ShowMutilScreenMenuSlot();
        QCOMPARE(entries[1].window.data(), static_cast<QWidget*>(extra.data()));

        QTest::mouseClick(extra->Form()->m_pBtnQuit, Qt::LeftButton);
        // Keeps the event loop running while it waits, because the deletion need not be done when
        // the click returns.
        QTRY_VERIFY(!extra);
        QVERIFY(!entries[1].used);
        QCOMPARE(LiveViewScreenTable::LiveViews().size(), 1);

        main.ShowMutilScreenMenuSlot();
        QVERIFY(qobject_cast<PreviewWidget*>(entries[1].window.data()));
        // The reopened copy is no local object, so it is deleted here, before main and host go out
        // of scope.
        delete entries[1].window.data();
    }

private:
    QTemporaryDir m_folder;
};

int main(int argc, char** argv)
{
    // The server has to be up, and the platform plugin chosen, before QApplication is constructed,
    // since that is when Qt connects to the display.
    testing_support::XvfbServer xvfb("1024x768x24", 2);
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ScreensTest.moc"
