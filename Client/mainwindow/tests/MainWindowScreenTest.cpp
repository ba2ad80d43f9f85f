// Sizes that follow the primary screen, checked on the 1680 x 1050 screen the forms were designed for.
#include "AlarmStatusWidget.h"
#include "FakePanelHost.h"
#include "GuideTour.h"
#include "HelpWidget.h"
#include "QGuideFrame.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

class MainWindowScreenTest : public QObject
{
    Q_OBJECT
private slots:
    // Slots run in the order they are declared, so a wrong screen size shows up here before the
    // pixel numbers below fail.
    void screenIsTheDesignedOne()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1680, 1050));
    }

    // Equal minimum and maximum sizes fix the gauge at 270 x 283. The lower block ends at 202 + 71
    // = 273, ten pixels above the bottom edge.
    void gaugeFitsTheScreen()
    {
        AlarmStatusWidget gauge;
        gauge.AdjustSizeToScreen();
        QCOMPARE(gauge.minimumSize(), QSize(270, 283));
        QCOMPARE(gauge.maximumSize(), QSize(270, 283));
        QWidget* lowerBlock = gauge.findChild<QWidget*>("widget");
        QVERIFY(lowerBlock);
        QCOMPARE(lowerBlock->geometry(), QRect(0, 202, 270, 71));
    }

    void guideStripSitsAboveTheScreenBottom()
    {
        FakePanelHost host;
        QWidget window;
        window.resize(1680, 1000);
        auto* target = new QWidget(&window);
        target->setObjectName("m_pWidgetDevMng");
        target->setGeometry(1500, 100, 79, 79);
        auto* frame = new QGuideFrame(&window);
        HelpWidget help;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The finder ignores the scope because the only target is in this window. It finds it by
        // object name, so that name must match the one the step asks for.
        GuideTour::ShowGuideStep(&window, frame, &help, 0, 0, [&](GuideScope, const char* name) {
            return window.findChild<QWidget*>(name);
        });
        // The strip ends at 888 + 81 = 969, where the controls begin. The focus frame takes the
        // target's own rectangle.
        QCOMPARE(frame->findChild<QFrame*>("m_pMsgFrame")->geometry(), QRect(0, 888, 1680, 81));
        QCOMPARE(frame->findChild<QWidget*>("m_pCtrlWidget")->pos(), QPoint(669, 969));
        QCOMPARE(frame->findChild<QFrame*>("m_pFocusFrame")->geometry(), QRect(1500, 100, 79, 79));
    }
};

// A private display of fixed size keeps these numbers independent of the real screen.
int main(int argc, char** argv)
{
    return testing_support::RunOnPrivateDisplay<MainWindowScreenTest>(argc, argv, "1680x1050x24");
}
#include "MainWindowScreenTest.moc"
