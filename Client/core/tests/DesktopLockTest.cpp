// Runs a private session bus with a stand-in screen saver, so the probe's D-Bus path is exercised
// without depending on the machine's desktop.
#include "ProcessProbes.h"
#include "testing/ChildProcessLifetime.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Written by the test's thread and read by GetActive() on the service thread, so it has to be
    // atomic.
    std::atomic<bool> active{false};
public slots:
    bool GetActive() { return active; }
};

class DesktopLockTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        testing_support::EndWithThisProcess(m_bus);
        // --nofork keeps the daemon as the direct child of m_bus, so that kill() in
        // cleanupTestCase() reaches it; --print-address makes it write its address to standard
        // output, where the next lines read it.
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!m_bus.waitForStarted(10000)) QSKIP("dbus-daemon is not available");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // The probe uses the session bus of the environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        // The thread starts with nothing to do; its event loop later runs the D-Bus calls to the
        // object moved into it.
        m_serviceThread.start();
    }

    void cleanupTestCase() {
        m_serviceThread.quit();
        m_serviceThread.wait();
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    // Test slots run in the order of declaration, so at this point nobody has registered the
    // screen saver's name on the private bus.
    void noScreenSaverMeansNotLocked() { QVERIFY(!IsInputDesktopLocked()); }

    void reportsTheScreenSaverState() {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "screensaver");
        QVERIFY(service.isConnected());
        FakeScreenSaver saver;
        saver.moveToThread(&m_serviceThread);  // answers while the probe blocks this thread
        QVERIFY(service.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.ScreenSaver"));

        QVERIFY(!IsInputDesktopLocked());
        saver.active = true;
        QVERIFY(IsInputDesktopLocked());
        saver.active = false;
        QVERIFY(!IsInputDesktopLocked());

        service.unregisterService("org.freedesktop.ScreenSaver");
        service.unregisterObject("/org/freedesktop/ScreenSaver");
        // A QObject can be pushed to another thread only from the thread it lives in, so the move
        // back runs there. The blocking call ends once that is done, before saver is destroyed on
        // this thread.
        QMetaObject::invokeMethod(&saver, [&saver] { saver.moveToThread(QCoreApplication::instance()->thread()); },
                                  Qt::BlockingQueuedConnection);
        QDBusConnection::disconnectFromBus("screensaver");
    }

private:
    QProcess m_bus;
    QString m_address;
    QThread m_serviceThread;
};

QTEST_GUILESS_MAIN(DesktopLockTest)
#include "DesktopLockTest.moc"
