// Who frees a reply, checked by LeakSanitizer at the end of the run: replies a page handles, replies
// dropped for their size, replies still queued when their page closes and replies that arrive after
// it is gone all leave nothing behind, on both transports' callbacks.
#include "framework/AlarmHostTransport.h"
#include "framework/CAlarmHostPage.h"
#include "framework/CZeltaraApp.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTest>

#include <string>
#include <thread>

namespace {

class CountingPage : public CAlarmHostPage {
public:
    CountingPage() : CAlarmHostPage(300, 200, 30005) {}
    int replies = 0;

protected:
    void OnReply(const std::string&, pugi::xml_node) override { ++replies; }
};

}  // namespace

class ZeltaraReplyLeakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("zeltara.*=false")); }

    void repliesAreFreedWhateverBecomesOfThem_data() {
        QTest::addColumn<int>("transport");
        QTest::newRow("transport 0") << int(kTransportIOParam);
        QTest::newRow("transport 1") << int(kTransportSmartControl);
    }
    void repliesAreFreedWhateverBecomesOfThem() {
        QFETCH(int, transport);
        GetZeltaraApp().m_state.transportMode = transport;
        const std::string reply = "<Root><Host><GetSys><Err>ERR|00</Err></GetSys></Host></Root>";
        const std::string oversized = "<Root>" + std::string(1100, ' ') + "</Root>";
        for (int round = 0; round < 50; ++round) {
            CountingPage live, closing;
            QVERIFY(live.CreateModal(nullptr));
            QVERIFY(closing.CreateModal(nullptr));
            const HWND liveWnd = live.m_hWnd, closingWnd = closing.m_hWnd;
            std::thread([&] {
                for (HWND page : {liveWnd, closingWnd}) {
                    for (const std::string* text : {&reply, &oversized}) {
                        if (transport == kTransportSmartControl)
                            OnSmartControlReply(0, text->c_str(), reinterpret_cast<const void*>(page));
                        else
                            OnIOParamReply(const_cast<char*>(text->data()), int(text->size()), static_cast<unsigned long>(page));
                    }
                }
            }).join();
            closing.DestroyWindow();  // its two replies are still queued
            QTRY_COMPARE_WITH_TIMEOUT(live.replies, 1, 5000);
            live.DestroyWindow();
            std::thread([&] {  // after both pages are gone
                OnSmartControlReply(0, reply.c_str(), reinterpret_cast<const void*>(liveWnd));
                OnIOParamReply(const_cast<char*>(reply.data()), int(reply.size()), static_cast<unsigned long>(liveWnd));
            }).join();
            QCoreApplication::processEvents();
            QCOMPARE(closing.replies, 0);
        }
    }
};

QTEST_MAIN(ZeltaraReplyLeakTest)
#include "ZeltaraReplyLeakTest.moc"
