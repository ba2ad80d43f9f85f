// The updater's confirmation box answered from the keyboard: keys go to whatever holds the focus
// once the box is up, and the title-bar close button never does, so Enter and Space answer "确定"
// and Escape cancels, with or without the "取消" button.
#include "QMessageBoxEx.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        for (const bool withCancel : {true, false}) {
            const char* box = withCancel ? "two buttons" : "one button";
            QTest::addRow("%s, Return", box) << withCancel << int(Qt::Key_Return) << 1;
            QTest::addRow("%s, keypad Enter", box) << withCancel << int(Qt::Key_Enter) << 1;
            QTest::addRow("%s, Space", box) << withCancel << int(Qt::Key_Space) << 1;
            QTest::addRow("%s, Escape", box) << withCancel << int(Qt::Key_Escape) << 0;
        }
    }
    void keys() {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(int, result);
        QMessageBoxEx box;
        box.SetMessage(QString::fromUtf8("检测到客户端程序正在运行中\n是否强制结束掉然后升级?"), QString());
        box.m_pBtnCancel->setVisible(withCancel);
        QSignalSpy finished(&box, &QDialog::finished);
        box.open();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(QApplication::focusWidget(), box.m_pBtnOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
