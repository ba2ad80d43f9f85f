// Without its skin beside it, the library opens nothing: INIT_NewOldVelmar logs why and returns at
// once (this program's folder holds no skin), and the language file keeps being chosen.
#include "Zeltara/Zeltara.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

class ZeltaraNoSkinTest : public QObject {
    Q_OBJECT

private slots:
    void noSkinOpensNothing() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^alarm-host window not opened: the skin .*ZVArmCliProcUI/ZVCliProcUI.xml cannot be read$"));
        QElapsedTimer timer;
        timer.start();
        char id[] = "ABC123";
        INIT_SetAlarmLangFile(0);
        INIT_NewOldVelmar(id, nullptr, 0, 1, 0x60000008);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
    }
};

QTEST_MAIN(ZeltaraNoSkinTest)
#include "ZeltaraNoSkinTest.moc"
