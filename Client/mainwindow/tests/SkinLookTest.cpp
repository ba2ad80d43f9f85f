// Controls whose look comes only from the skin's pictures draw them: the message panel's close and
// switch-screen buttons, and the arrows of a scroll bar under a widget that sets its own background
// (the help panel's introduction).
#include "HelpWidget.h"
#include "MsgWidget.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

namespace {

// Pixels of the pictures' ink colour (88, 104, 116) within rect of the widget's rendering.
int InkPixels(QWidget* widget, const QRect& rect) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 88) + std::abs(c.green() - 104) + std::abs(c.blue() - 116) < 30) ++count;
        }
    }
    return count;
}

} // namespace

class SkinLookTest : public QObject {
    Q_OBJECT
private slots:
    // Pictures named "./images/..." are found from the program folder, as the program runs there.
    void initTestCase() { QVERIFY(QDir::setCurrent(TARSEL_BIN_DIR)); }

    void messagePanelButtonsShowTheirPictures_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("close") << "m_pBtnAlarmListClose";
        QTest::newRow("switch screen") << "m_pBtnListSwitch";
    }
    void messagePanelButtonsShowTheirPictures() {
        QFETCH(QString, button);
        QWidget window;
        auto* panel = new MsgWidget(&window);
        panel->resize(600, 320);
        window.resize(600, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* found = panel->findChild<QPushButton*>(button);
        QVERIFY(found && found->isVisible());
        QVERIFY(found->text().isEmpty());
        // Inside the button's edge, where a border of the same colour does not count.
        QVERIFY2(InkPixels(found, found->rect().adjusted(3, 3, -3, -3)) > 10, "the button is blank");
    }

    void helpIntroductionScrollBarHasArrows() {
        HelpWidget help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* intro = help.findChild<QTextEdit*>("textEdit");
        QVERIFY(intro);
        // The introduction shows whole in its box: lines added past its end bring the scroll bar.
        for (int line = 0; line < 30; ++line) intro->append(QString::number(line));
        QScrollBar* bar = intro->verticalScrollBar();
        QTRY_VERIFY2(bar->isVisible(), "the text is longer than its box");
        const int arrowBox = bar->width();
        QVERIFY2(InkPixels(bar, QRect(0, 0, arrowBox, arrowBox)) > 3, "no up arrow");
        QVERIFY2(InkPixels(bar, QRect(0, bar->height() - arrowBox, arrowBox, arrowBox)) > 3, "no down arrow");
    }
};

QTEST_MAIN(SkinLookTest)
#include "SkinLookTest.moc"
