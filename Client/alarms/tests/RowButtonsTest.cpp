// The row buttons of the alarm log: what each cell draws for each right and row, what a release
// in it emits, and that presses, other columns and other rows are left alone.
#include "AlarmsTestSupport.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionButton>

#include "CTreeItemAlarmLogData.h"
#include "CTreeItemPayLogData.h"
#include "QDevTreeView.h"
#include "QImageItemDelegate.h"
#include "QTreeViewModel.h"

using namespace alarms_test;

namespace {

// Records the push-button labels the delegate has the style draw.
class LabelStyle : public QProxyStyle {
public:
    // The label is noted and then drawn as usual, so a painted cell gives both its text and its
    // pixels. Texts pile up in paint order until Labels() clears them.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButtonLabel)
            if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
                labels << button->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const.
    mutable QStringList labels;
};

// An alarm-log record with the fields the buttons read.
QByteArray AlarmLog(const char* key, const char* pictures, bool recording) {
    // The record starts zeroed, so fields not set here read as empty text or 0. The copies check
    // no length: a key of 384 bytes or more would run from offset 8 into the pictures at 392.
    QByteArray record(7328, '\0');
    std::strcpy(record.data() + 8, key);
    std::strcpy(record.data() + 392, pictures);
    std::strcpy(record.data() + 648, "2026-03-01 08:15:00");
    record[765] = recording ? 1 : 0;
    return record;
}

}  // namespace

class RowButtonsTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    // Owned by QApplication once setStyle has taken it, so the test never deletes it.
    LabelStyle* m_pStyle = nullptr;
    QDevTreeView m_view;
    // The tests call its paint and editorEvent directly, so the view need not be shown.
    QImageItemDelegate* m_pDelegate = nullptr;

    // Row 0 has pictures and a recording, row 1 has neither, and row 2 is the payment row.
    QModelIndex Cell(int row, int column) { return m_view.model()->index(row, column); }
    // The geometry is made up, not asked of the view: columns are 100 wide and rows 24 high. Cell
    // (2, 7) covers x 700 to 799 and y 48 to 71, which still fits the 800 by 200 canvases.
    QStyleOptionViewItem Option(const QModelIndex& index, QStyle::State state = QStyle::State_Enabled) {
        QStyleOptionViewItem option;
        option.rect = QRect(column(index) * 100, index.row() * 24, 100, 24);
        option.state = state;
        return option;
    }
    static int column(const QModelIndex& index) { return index.column(); }
    // Paints column 6 before column 7, so the record label precedes the picture label. A cell that
    // draws no button adds nothing, and two such cells give an empty list.
    QStringList Labels(int row) {
        QImage canvas(800, 200, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        m_pStyle->labels.clear();
        for (int column : {6, 7})
            m_pDelegate->paint(&painter, Option(Cell(row, column)), Cell(row, column));
        return m_pStyle->labels;
    }
    // The offset counts from the cell's top left corner; the default (50, 12) is the centre. The
    // result tells whether the delegate took the event.
    bool Release(const QModelIndex& index, QPoint offset = QPoint(50, 12), QEvent::Type type = QEvent::MouseButtonRelease) {
        const QStyleOptionViewItem option = Option(index);
        QMouseEvent event(type, option.rect.topLeft() + offset, m_view.viewport()->mapToGlobal(QPoint()),
                          Qt::LeftButton, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // editorEvent is public in QAbstractItemDelegate but protected in Qt's own delegate
        // classes. The call through the base compiles and still reaches the override.
        return static_cast<QAbstractItemDelegate*>(m_pDelegate)->editorEvent(&event, m_view.model(), option, index);
    }

private slots:
    // Runs once, so all tests share these three rows and the one delegate; only the rights text
    // changes between them.
    void initTestCase() {
        // The labels are seen through the style itself, not through the program's style sheet.
        qApp->setStyleSheet(QString());
        m_pStyle = new LabelStyle;
        QApplication::setStyle(m_pStyle);
        m_view.InitModel(false);
        m_view.ResetModel(QStringList(22, "c"), true, true);
        const QByteArray rows[] = {AlarmLog("K-BOTH", "http://h/a.bmp;http://h/b.bmp", true),
                                   AlarmLog("K-NONE", "", false)};
        for (const QByteArray& record : rows)
            QVERIFY(m_view.AddTreeItem(new CTreeItemAlarmLogData(record.constData()), true));
        // The text at offset 625 is what column 7 of this row shows, as otherRowsKeepTheirTexts
        // reads back.
        QByteArray pay(824, '\0');
        std::strcpy(pay.data() + 432, "admin");
        std::strcpy(pay.data() + 625, U("超级管理员").toUtf8().constData());
        QVERIFY(m_view.AddTreeItem(new CTreeItemPayLogData(pay.constData()), true));
        m_pDelegate = new QImageItemDelegate(&m_view);
    }

    void labelsByRights_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("labels");  // record (column 6), then picture (column 7)
        // Each character is one right and '1' grants it: position 19 opens the pictures, position
        // 53 the recordings. An empty text grants nothing.
        QString all(69, QLatin1Char('1'));
        QString only19(69, QLatin1Char('0'));
        only19[19] = QLatin1Char('1');
        QString only53(69, QLatin1Char('0'));
        only53[53] = QLatin1Char('1');
        QTest::newRow("both rights") << all << QStringList{U("查看录像"), U("查看图片")};
        QTest::newRow("pictures only") << only19 << QStringList{U("权限不足"), U("查看图片")};
        QTest::newRow("recordings only") << only53 << QStringList{U("查看录像"), U("权限不足")};
        QTest::newRow("no rights text") << QString() << QStringList{U("权限不足"), U("权限不足")};
    }
    void labelsByRights() {
        QFETCH(QString, rights);
        QFETCH(QStringList, labels);
        // One delegate serves all data rows, so the labels match only if it follows the rights
        // text as it stands when painting.
        m_trees.rights = rights;
        QCOMPARE(Labels(0), labels);
        QCOMPARE(Labels(1), QStringList());  // nothing to show: empty cells
        QCOMPARE(Labels(2), QStringList());  // not an alarm row
    }

    // The payment rows' columns 6 and 7 (the operator) keep their texts.
    void otherRowsKeepTheirTexts() {
        QImage canvas(800, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the white fill the count of dark ones would
        // mean nothing.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        const QModelIndex name = Cell(2, 7);
        QCOMPARE(name.data().toString(), U("超级管理员"));
        m_pDelegate->paint(&painter, Option(name), name);
        // The painter must finish before the pixels are read.
        painter.end();
        const QRect cell = Option(name).rect;
        int inked = 0;
        // bottom() and right() are the last pixels inside the rectangle, hence the inclusive
        // bounds.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inked += qGray(canvas.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY2(inked > 20, "the operator's name is drawn");
    }

    // The last two columns are how many signals one release in column 6 and one in column 7 must
    // bring.
    void releasesEmit_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pictures");
        QString all(69, QLatin1Char('1'));
        QString only19(69, QLatin1Char('0'));
        only19[19] = QLatin1Char('1');
        QTest::newRow("both, full row") << all << 0 << 1 << 1;
        QTest::newRow("pictures only") << only19 << 0 << 0 << 1;
        QTest::newRow("no rights") << QString() << 0 << 0 << 0;
        // The empty picture text still splits into one empty name; the page ignores it.
        QTest::newRow("both, empty row") << all << 1 << 0 << 1;
        QTest::newRow("payment row") << all << 2 << 0 << 0;
    }
    void releasesEmit() {
        QFETCH(QString, rights);
        QFETCH(int, row);
        QFETCH(int, records);
        QFETCH(int, pictures);
        m_trees.rights = rights;
        // The spies are new for each data row, so their counts start at 0.
        QSignalSpy recordSpy(m_pDelegate, &QImageItemDelegate::QueryRemoteRecords);
        QSignalSpy pictureSpy(m_pDelegate, &QImageItemDelegate::ShowAlarmImgSignal);
        Release(Cell(row, 6), QPoint(50, 12), QEvent::MouseButtonPress);
        Release(Cell(row, 7), QPoint(50, 12), QEvent::MouseButtonPress);
        QCOMPARE(recordSpy.count() + pictureSpy.count(), 0);  // a press alone never emits
        // Releases in alarm rows are taken; other rows' cells are plain cells.
        QCOMPARE(Release(Cell(row, 6)), row != 2);
        // The release is taken even where the rights are missing and no signal follows.
        QCOMPARE(Release(Cell(row, 7)), row != 2);
        QCOMPARE(recordSpy.count(), records);
        QCOMPARE(pictureSpy.count(), pictures);
        // Guarded because first() must not be called on an empty list.
        if (records)
            QCOMPARE(recordSpy.first(), (QList<QVariant>{"K-BOTH", 1, 0, "2026-03-01 08:15:00"}));
        // Row 0 holds two addresses parted by a semicolon, and the signal's first argument is the
        // first of them.
        if (pictures)
            QCOMPARE(pictureSpy.first().at(0).toString(), row == 0 ? QString("http://h/a.bmp") : QString());
    }

    void outsideTheCellAndOtherColumnsAreLeftAlone() {
        m_trees.rights = QString(69, QLatin1Char('1'));
        QSignalSpy pictureSpy(m_pDelegate, &QImageItemDelegate::ShowAlarmImgSignal);
        // Cell (0, 7) starts at x 700, so this release lands at x 850, past its right edge at 799.
        QVERIFY(!Release(Cell(0, 7), QPoint(150, 12)));  // outside the cell
        QCOMPARE(pictureSpy.count(), 0);
        // The position is kept even when the release misses the cell.
        QCOMPARE(m_pDelegate->LastPosition(), Option(Cell(0, 7)).rect.topLeft() + QPoint(150, 12));

        // A move inside sets the pointing hand once; others columns neither change nor take events.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QVERIFY(Release(Cell(0, 6), QPoint(40, 10), QEvent::MouseMove));
        // Override cursors stack: had this second move pushed another, one would remain after the
        // single restore below.
        QVERIFY(Release(Cell(0, 6), QPoint(41, 10), QEvent::MouseMove));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());  // at most one stood
        QVERIFY(!Release(Cell(0, 3), QPoint(10, 10), QEvent::MouseMove));
        QVERIFY(!QApplication::overrideCursor());
    }
};

// The application object is made before the test object, which the view member needs, being a
// widget.
QTEST_MAIN(RowButtonsTest)
#include "RowButtonsTest.moc"
