// Who frees a reply, checked by LeakSanitizer at the end of the run: replies taken by a page,
// replies of a wrong length, replies to a page that closed before delivery, typed XML texts and
// replies posted after the page is gone all leave nothing behind.
#include "framework/CParamPage.h"

#include "../framework/zv/tests/ZvTestSupport.h"

#include <QApplication>
#include <QTest>

#include <thread>

namespace {

class DiskAlarmPage : public CParamBlockPage<ParamBlockBytes<ParamType::DiskAlarm>, ParamType::DiskAlarm> {
public:
    int fills = 0;

protected:
    void FillControls() override { ++fills; }
};

}  // namespace

class ReplyOwnershipLeakTest : public QObject {
    Q_OBJECT

private slots:
    void repliesAreFreedWhateverBecomesOfThem() {
        RecordingPane host;
        QVERIFY(host.Make());
        std::vector<uint8_t> block(100, 7), wrong(99, 7);
        const std::string xml = "<Root><Home><DevList><Err>ERR|00</Err></DevList></Home></Root>";
        for (int round = 0; round < 50; ++round) {
            auto* live = new DiskAlarmPage;
            QVERIFY(live->CreateView(host.m_hWnd, 1, 0));
            auto* closing = new DiskAlarmPage;
            QVERIFY(closing->CreateView(host.m_hWnd, 2, 0));
            const HWND liveWnd = live->m_hWnd, closingWnd = closing->m_hWnd;
            std::thread([&] {
                OnGetParamResult(0, reinterpret_cast<char*>(block.data()), 100, 14, reinterpret_cast<void*>(liveWnd));
                OnGetParamResult(0, reinterpret_cast<char*>(wrong.data()), 99, 14, reinterpret_cast<void*>(liveWnd));
                OnSmartControlResult(0, xml.c_str(), reinterpret_cast<const void*>(liveWnd));
                OnGetParamResult(0, reinterpret_cast<char*>(block.data()), 100, 14, reinterpret_cast<void*>(closingWnd));
                OnSmartControlResult(0, xml.c_str(), reinterpret_cast<const void*>(closingWnd));
            }).join();
            closing->DestroyWindow();
            delete closing;
            DeliverPosted();
            QCOMPARE(live->fills, 1);
            live->DestroyWindow();
            delete live;
            // After the pages are gone.
            std::thread([&] {
                OnGetParamResult(0, reinterpret_cast<char*>(block.data()), 100, 14, reinterpret_cast<void*>(liveWnd));
            }).join();
            DeliverPosted();
        }
        host.DestroyWindow();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ReplyOwnershipLeakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReplyOwnershipLeakTest.moc"
