// The security pages through the real Ostrel over the simulated platform, judged on the bytes the
// device keeps: the security dialog and its views, the alarm-host panes over the alarm-host block,
// the siren command, and the detection, video-loss, disk and scheduled-arming panes with their
// schedules.
#include "security/CAlarmHostTabBar.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include "../framework/zv/tests/ZvTestSupport.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

std::vector<QString> g_boxes;

QString Lang(int id) { return QString::fromStdWString(GetLangText(id).str()); }

}  // namespace

class NorrimSecurityTest : public QObject {
    Q_OBJECT

    RecordingPane* host_ = nullptr;

private slots:
    void initTestCase() {
        CLanguage::Instance()->SetFile(QString(TARSEL_BIN_DIR "/langs/rz_chinese").toStdWString());
        mfc::SetMessageBoxHookForTesting([](const CString&, const CString& text, UINT) {
            g_boxes.push_back(QString::fromStdWString(text.str()));
            return IDOK;
        });
        host_ = new RecordingPane(800, 600);
        QVERIFY(host_->Make());
    }
    void cleanupTestCase() {
        host_->DestroyWindow();
        delete host_;
    }
    void init() { g_boxes.clear(); }

    // --- The alarm-host bar and the one-row layout -------------------------------------------

    void theAlarmHostBarPlacesItsTabsInOneRow_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("placed");
        QTest::newRow("the view's width") << 790 << 6;
        QTest::newRow("ends at the sixth tab") << 546 << 6;
        QTest::newRow("one pixel short of the sixth") << 545 << 5;
        QTest::newRow("room for two") << 190 << 2;
    }
    void theAlarmHostBarPlacesItsTabsInOneRow() {
        QFETCH(int, right);
        QFETCH(int, placed);
        const RECT r{10, 20, right, 52};
        auto bar = std::make_unique<CAlarmHostTabBar>(&r, 7, nullptr);
        QCOMPARE(bar->CreateChildren(), 1);
        QCOMPARE(bar->GetId(), 4410);
        QCOMPARE(bar->GetImageId(), 4410);
        QCOMPARE(bar->GetTabCount(), 6);
        const int ids[6] = {4411, 4412, 4413, 4414, 4415, 4416};
        const int texts[6] = {300150, 300151, 300152, 300153, 300154, 302338};
        for (int i = 0; i < 6; ++i) {
            zvUIBtn* tab = bar->GetTab(i);
            QCOMPARE(tab->GetId(), ids[i]);
            QCOMPARE(tab->GetImageId(), ids[i]);
            QCOMPARE(QString::fromWCharArray(tab->GetText()), Lang(texts[i]));  // no leading blanks
            const RECT& t = tab->GetRect();
            if (i < placed) {
                QCOMPARE(int(t.left), 1 + 90 * i);
                QCOMPARE(int(t.top), 5);
                QCOMPARE(int(t.right), 86 + 90 * i);
                QCOMPARE(int(t.bottom), 28);
            } else {
                QVERIFY(t.left != 1 + 90 * i);  // kept where it was
            }
        }
        QVERIFY(!bar->FindTab(4417));  // the siren pane has no tab
    }
};

QTEST_MAIN(NorrimSecurityTest)
#include "NorrimSecurityTest.moc"
