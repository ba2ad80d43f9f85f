// The message panel opens over the live view, whose video tiles are windows of their own: on a real
// X display the panel must show whole above them, the operation list's header with all its texts.
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

#include "MsgWidget.h"
#include "QOptResultWidget.h"

namespace {

// Stands in for a video tile: a window of its own, painted dark all over, as a stream is drawn.
class NativeVideoTile : public QWidget {
public:
    explicit NativeVideoTile(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(37, 41, 48)); }
};

// Share of the pixels of two pictures of one size that differ.
double DifferingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
    return double(differing) / (double(a.width()) * a.height());
}

}  // namespace

class MsgPanelOverVideoTest : public QObject {
    Q_OBJECT

private slots:
    void operationListHeaderShowsWholeOverVideoTiles() {
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 1000, 600);
        // Two tiles side by side, as the live view's four-pane layout leaves them under the panel.
        auto* left = new NativeVideoTile(&window);
        left->setGeometry(60, 20, 440, 560);
        auto* right = new NativeVideoTile(&window);
        right->setGeometry(504, 20, 440, 560);

        auto* panel = new MsgWidget(&window);
        panel->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(left->internalWinId() && right->internalWinId());

        QOptResultWidget* list = panel->OptResultWidget();
        list->AddOptLog(QOptResultWidget::MakeSubmitted(QStringLiteral("ALH260024"),
                                                        QString::fromUtf8("外出布防,设备: ALH260024")),
                        nullptr);
        // The main window slides the panel in from its left edge.
        const QRect full(30, 300, 950, 280);
        panel->setGeometry(QRect(full.topLeft(), QSize(0, full.height())));
        panel->show();
        QPropertyAnimation slide(panel, "geometry");
        slide.setDuration(300);
        slide.setStartValue(panel->geometry());
        slide.setEndValue(full);
        slide.start();
        QTRY_COMPARE(panel->geometry(), full);
        QTest::qWait(100);
        panel->findChild<QPushButton*>(QStringLiteral("m_pBtnChngOptLogPage"))->click();
        QCOMPARE(panel->findChild<QStackedWidget*>()->currentWidget(), static_cast<QWidget*>(list));

        QHeaderView* header = list->TreeView()->header();
        const QStringList texts = {QString::fromUtf8("操作"), QString::fromUtf8("操作时间"),
                                   QString::fromUtf8("处理结果")};
        QCOMPARE(header->count(), texts.size());
        const QFontMetrics metrics(header->font());
        for (int section = 0; section < texts.size(); ++section) {
            QCOMPARE(header->model()->headerData(section, Qt::Horizontal).toString(), texts[section]);
            QVERIFY(!header->isSectionHidden(section));
            // The skin's 6-pixel left padding comes before the text.
            QVERIFY2(header->sectionSize(section) >= metrics.horizontalAdvance(texts[section]) + 6,
                     qPrintable(texts[section]));
        }
        // The sections of the times and results lie over the tiles.
        const QRect headerOnWindow(header->mapTo(&window, QPoint(0, 0)), header->size());
        QVERIFY(QRect(left->geometry()).intersects(headerOnWindow));

        // What reaches the screen is what the header draws, not the tiles' windows below it.
        QImage drawn;
        QImage shown;
        const QPoint onScreen = header->mapToGlobal(QPoint(0, 0));
        // The display server shows the header once it has drawn it.
        (void)QTest::qWaitFor(
            [&] {
                drawn = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
                shown = QGuiApplication::primaryScreen()
                            ->grabWindow(0, onScreen.x(), onScreen.y(), header->width(), header->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
                return DifferingShare(drawn, shown) < 0.01;
            },
            20000);
        QVERIFY2(DifferingShare(drawn, shown) < 0.01,
                 qPrintable(QStringLiteral("%1 % of the header differs on screen")
                                .arg(100.0 * DifferingShare(drawn, shown), 0, 'f', 1)));
    }
};

int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    MsgPanelOverVideoTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MsgPanelOverVideoTest.moc"
