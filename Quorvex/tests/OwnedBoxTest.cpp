// The updater's confirmation box on a private Xvfb without a window manager: given an owner, it
// names the owner's window in WM_TRANSIENT_FOR (what an X window manager keeps it in front of) and
// keeps its frameless look; the box the updater shows without an owner stays a window of its own,
// which, run modally over the updater's window as the prompt about a running client is, names that.
#include "QMessageBoxEx.h"
#include "platform/ownedwindow/OwnedWindow.h"
#include "testing/WindowManagerSession.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

unsigned long TransientFor(QWidget* window) { return testing_support::TransientFor(window->winId()); }

}  // namespace

class OwnedBoxTest : public QObject {
    Q_OBJECT
private slots:
    void theBoxNamesItsOwnerOrNone_data() {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("modal");
        QTest::newRow("with an owner") << true << false;
        QTest::newRow("without an owner, as the updater shows it") << false << false;
        QTest::newRow("without an owner, run modally over the updater's window") << false << true;
    }
    void theBoxNamesItsOwnerOrNone() {
        QFETCH(bool, owned);
        QFETCH(bool, modal);
        QWidget window;
        window.resize(600, 400);
        // As the updater's start-up does with its window.
        OwnedWindow::KeepModalWindowsInFront(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QMessageBoxEx box(owned ? &window : nullptr);
        unsigned long named = ~0ul;
        if (modal) {
            QTimer poll;
            connect(&poll, &QTimer::timeout, [&] {
                if (!box.windowHandle() || !box.windowHandle()->isExposed()) return;
                poll.stop();
                named = TransientFor(&box);
                box.reject();
            });
            poll.start(10);
            box.exec();
        } else {
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            named = TransientFor(&box);
        }
        QCOMPARE(named, owned || modal ? static_cast<unsigned long>(window.winId()) : 0ul);
        QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        if (!owned) QCOMPARE(box.windowType(), Qt::Window);
    }
};

int main(int argc, char** argv) {
    return testing_support::RunOnPrivateDisplay<OwnedBoxTest>(argc, argv, "1024x768x24");
}
#include "OwnedBoxTest.moc"
