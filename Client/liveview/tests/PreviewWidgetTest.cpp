#include "LiveViewFixture.h"

#include "QVideoWidget.h"
#include "Ui_PreviewWidget.h"
#include "VoiceState.h"

#include "devicetree/DeviceStatusTable.h"
#include "testing/XvfbServer.h"

#include <QApplication>

using namespace liveview_test;

class PreviewWidgetTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        WriteTemplates(m_folder.path());
        QVERIFY(StartPlatform());
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void init()
    {
        WriteTemplates(m_folder.path());
        DeviceStatusTable& status = treeHost().DeviceStatus();
        status.Clear();
        for (const char* id : {"CAM1", "NVR1", "NVR12", "FISH1"})
            status.SetWord(id, DeviceStatusTable::OnlineBit);
        LiveViewScreenTable::Reset();
        ClientClock::SetTickSourceForTesting({});
        pembrook::ResetShaping();
        pembrook::SetP2PConnectDelay(50);
        pembrook::ClearCallLog();
    }

    void relayedStartPlaysThenHandsOverToP2P()
    {
        PreviewWidget view;
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.RebuildGrid();
        view.PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = view.Pane(0);
        QCOMPARE(pane->GetDevId(), QString("CAM1"));
        QCOMPARE(pane->StreamState(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), 1, 10000);
        QCOMPARE(pane->StreamState(), -1);
        QCOMPARE(pane->GetStreamKey(), QString("CAM1_0"));
        const QStringList calls = CallNames();
        const int open = calls.indexOf("IPNC_OpenStream");
        const int p2p = calls.indexOf("IPNC_RequestP2PStream");
        QVERIFY2(open >= 0 && p2p > open, qPrintable(calls.join(',')));
        QVERIFY(DeviceStatusTable::PreviewMask(0) & treeHost().DeviceStatus().Word("CAM1"));
        view.StopAllPreviews();
        QCOMPARE(pane->P2PState(), -1);
        QVERIFY(pane->IsFree());
    }

private:
    QTemporaryDir m_folder;
};

int main(int argc, char** argv)
{
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PreviewWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PreviewWidgetTest.moc"
