/*
 * Checks the client's custom widgets one by one: message box, banner, navigation buttons, splitter
 * strip, line edits, table header, spinner, shadow and size keeper. Qt Test calls the private
 * slots in turn, and a slot ending in _data feeds its rows to the slot of the same name, which
 * fetches the columns by name. The slots build their own widgets and share no state, so they can
 * run singly or in any order. Input is mostly synthetic events or direct clicks, and results are
 * read from signals, properties or rendered pixels. Where a widget reacts through the event loop,
 * the test waits with the QTRY macros instead of comparing at once.
 */
#include "CToolButton.h"
#include "CircleWait.h"
#include "ContentsMinimum.h"
#include "CustomShadowEffect.h"
#include "FramelessWindow.h"
#include "QCheckBoxHeader.h"
#include "QCoolSpliterWidget.h"
#include "QLeftPanelCtrlButton.h"
#include "QLineEditEx.h"
#include "QMessageBoxEx.h"
#include "QNoteMsgWidget.h"
#include "QPngLineEdit.h"
#include "QTitleBarButton.h"
#include "QValidatorEx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

// Stands for the main window: the navigation buttons connect to its page slot.
class PageHost : public QWidget {
    Q_OBJECT
public:
    // Page numbers in the order they arrived, so a test sees which buttons reported and how often.
    QList<int> pages;
public slots:
    void OnChangePageSlot(int page) { pages.append(page); }
};

// Counts paints so the repaint behaviour of the spinner can be observed.
class CountingCircleWait : public CircleWait {
public:
    using CircleWait::CircleWait;
    int paints = 0;
    QTransform lastTransform;

protected:
    // The base call has to stay: painting is also what advances the spinner's angle, which the
    // tests read after a repaint.
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        CircleWait::paintEvent(event);
    }
};

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxFormAndTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // An empty title leaves the caption the form came with, instead of blanking it.
        QTest::newRow("empty keeps default") << "" << "提示";
        QTest::newRow("given") << "警告" << "警告";
    }
    void messageBoxFormAndTitle() {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QMessageBoxEx box;
        QCOMPARE(box.size(), QSize(288, 182));
        QCOMPARE(int(box.windowFlags()), 0xE801);
        QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
        // The form has a question of its own before SetMessage is called; the same label is read
        // again afterwards to see it replaced.
        QCOMPARE(box.label_2->text(), QString("您确定要删除选中的设备吗?"));
        box.SetMessage("您确定要退出客户端吗?", title);
        QCOMPARE(box.label_2->text(), QString("您确定要退出客户端吗?"));
        QCOMPARE(box.m_pLableTitle->text(), shown);
        QCOMPARE(box.m_pBtnOk->text(), QString("确定"));
        QCOMPARE(box.m_pBtnCancel->text(), QString("取消"));
        QCOMPARE(box.m_pBtnClose->toolTip(), QString("关闭"));
        QCOMPARE(box.m_pBtnClose->size(), QSize(31, 18));
        QVERIFY(box.findChild<QWidget*>("m_pWidgetTitle"));
    }

    void messageBoxResults_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        // The values are those of QDialog: 1 for Accepted, 0 for Rejected. Closing the box by its
        // title bar or by Escape must count as a refusal, just like the cancel button.
        QTest::newRow("ok") << "m_pBtnOk" << 1;
        QTest::newRow("cancel") << "m_pBtnCancel" << 0;
        QTest::newRow("close") << "m_pBtnClose" << 0;
        QTest::newRow("escape") << "escape" << 0;
    }
    void messageBoxResults() {
        QFETCH(QString, action);
        QFETCH(int, result);
        QMessageBoxEx box;
        // exec() blocks until the box ends, so the action is queued first and runs inside the
        // box's own event loop. Without it the test would hang in exec().
        QTimer::singleShot(0, &box, [&] {
            if (action == "escape")
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.findChild<QPushButton*>(action)->click();
        });
        QCOMPARE(box.exec(), result);
    }

    // Keys as the operator presses them, to whatever holds the focus once the box is up: the
    // title-bar close button never does, so Enter and Space answer "确定" and Escape cancels, with
    // or without the "取消" button.
    void messageBoxKeys_data() {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Two layouts times four keys give eight rows, named for example "one button, Space".
        for (const bool withCancel : {true, false}) {
            const char* box = withCancel ? "two buttons" : "one button";
            QTest::addRow("%s, Return", box) << withCancel << int(Qt::Key_Return) << 1;
            QTest::addRow("%s, keypad Enter", box) << withCancel << int(Qt::Key_Enter) << 1;
            QTest::addRow("%s, Space", box) << withCancel << int(Qt::Key_Space) << 1;
            QTest::addRow("%s, Escape", box) << withCancel << int(Qt::Key_Escape) << 0;
        }
    }
    void messageBoxKeys() {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(int, result);
        QMessageBoxEx box;
        box.SetMessage("您确定要退出客户端吗?");
        // Set explicitly in both cases. With the button hidden, Escape still has to cancel, so the
        // refusal cannot depend on a visible cancel button.
        box.m_pBtnCancel->setVisible(withCancel);
        QSignalSpy finished(&box, &QDialog::finished);
        // open() returns at once, unlike exec(), so the key can be sent from the test body. The
        // spy is connected before it so that the finish cannot be missed.
        box.open();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Checked before the key is sent, because Space presses whichever button holds the focus;
        // a wrong focus would show up here and not as a puzzling result.
        QCOMPARE(QApplication::focusWidget(), box.m_pBtnOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!box.isVisible());
    }

    void clampedDragTargets_data() {
        // The target is the cursor minus the point where the window was pressed: for the first row
        // 110 - 10 and 105 - 5 give (100, 100), whatever the current position.
        QTest::addColumn<QPoint>("global");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QPoint>("expected");
        // Window 200 x 100, pressed at (10, 5); available area right 999, bottom 699.
        QTest::newRow("inside") << QPoint(110, 105) << QPoint(50, 50) << QPoint(100, 100);
        // 5 - 10 and 2 - 5 give (-5, -3), and both coordinates are raised to 0.
        QTest::newRow("negative raised to 0") << QPoint(5, 2) << QPoint(0, 0) << QPoint(0, 0);
        // The furthest position is 999 - 200 = 799 across and 699 - 100 = 599 down. The window is
        // already there, so the raw target (1990, 1995) is cut back to it.
        QTest::newRow("bottom-right clamped") << QPoint(2000, 2000) << QPoint(799, 599) << QPoint(799, 599);
        // Only a window that already sits at the edge is held there.
        QTest::newRow("first step past edge") << QPoint(2000, 2000) << QPoint(700, 500) << QPoint(1990, 1995);
    }
    void clampedDragTargets() {
        QFETCH(QPoint, global);
        QFETCH(QPoint, current);
        QFETCH(QPoint, expected);
        // Arguments are the cursor, the press point within the window, the window's current
        // position, its width and height, then the right and bottom limits. No window is needed
        // for the calculation.
        QCOMPARE(FramelessWindow::ClampedDrag::Target(global, QPoint(10, 5), current, 200, 100, 999, 699), expected);
    }

    void clampedDragFollowsLeftButtonOnly() {
        QMessageBoxEx box;
        box.move(100, 100);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The furthest top-left corner for a box of 288 x 182, by the same subtraction as in the
        // table of targets.
        const QPoint edge(available.right() - 288, available.bottom() - 182);
        // The button argument is the one that caused the event and held is the state afterwards. A
        // move therefore has no button of its own, and a release no longer lists the one let go.
        const auto send = [&box](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint local,
                                 QPoint global) {
            QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
            QApplication::sendEvent(&box, &event);
        };
        // A drag with the right button must leave the box where it is.
        send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(20, 10), QPoint(120, 110));
        send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(30, 20), QPoint(300, 300));
        QCOMPARE(box.pos(), QPoint(100, 100));
        send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(20, 10), QPoint(300, 300));
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 10), QPoint(120, 110));
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 20), QPoint(300, 300));
        // 300 - 20 and 300 - 10: the offset is the one from the press. Using the move's own local
        // point (30, 20) would give (270, 280) instead.
        QCOMPARE(box.pos(), QPoint(280, 290));
        // Far past the bottom-right corner: the first step goes there, the next is held at the edge.
        const QPoint far = available.bottomRight() + QPoint(100, 100);
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 20), far);
        QCOMPARE(box.pos(), far - QPoint(20, 10));
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 20), far + QPoint(50, 50));
        QCOMPARE(box.pos(), edge);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(20, 10), QPoint(300, 300));
        // The release ends the drag, so a later move changes nothing even though it claims the
        // left button is held.
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(30, 20), QPoint(400, 400));
        QCOMPARE(box.pos(), edge);
    }

    void roundedPanelPaintsFillAndBorder() {
        QMessageBoxEx box;
        box.resize(288, 182);
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from transparent lets the corner check tell pixels the panel left alone from
        // pixels it painted.
        image.fill(Qt::transparent);
        // Without the DrawChildren flag just the box's own painting reaches the image, so labels
        // and buttons cannot cover the sampled points.
        box.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // Inside the title area the form's own widgets are transparent: the panel fill shows.
        QCOMPARE(QColor(image.pixel(144, 170)), QColor(243, 251, 255));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);  // rounded corner left open
        // The antialiased 1-pixel border lies between the fill and the pen colour.
        const QColor border(image.pixel(144, 0));
        QVERIFY2(border.red() < 243 && border.red() >= 102 && border.blue() < 255 && border.blue() >= 128,
                 qPrintable(border.name()));
    }

    void noteBannerPlacementAndTimedHide() {
        QWidget parent;
        parent.setGeometry(100, 50, 800, 600);
        parent.show();
        QNoteMsgWidget note(&parent);
        // The result is in the same coordinates as the rectangle passed in, so the parent's offset
        // is included. Here the banner's bottom edge lies at 529 + 60 = 589, which is 61 above the
        // parent's at 650.
        QCOMPARE(QNoteMsgWidget::PlaceIn(QRect(100, 50, 800, 600)), QRect(357, 529, 310, 60));
        note.ShowWaitMsg("正在加载...", -1, true);
        QVERIFY(note.isVisible());
        QVERIFY(note.m_pGif->isVisibleTo(&note));
        QCOMPARE(note.m_pLableMsg->text(), QString("正在加载..."));
        QVERIFY(note.m_pLableMsg->wordWrap());
        QCOMPARE(note.geometry(), QNoteMsgWidget::PlaceIn(parent.geometry()));
        QVERIFY(note.m_pGif->movie() && note.m_pGif->movie()->isValid());
        QCOMPARE(note.m_pGif->movie()->state(), QMovie::Running);
        // Runs the event loop for a while, so that a hide timer started by mistake for -1 would
        // have the chance to fire.
        QTest::qWait(50);
        QVERIFY(note.isVisible());  // -1 stays until Hide()
        note.Hide();
        QVERIFY(!note.isVisible());
        // Hiding also stops the animation, which would otherwise go on running unseen.
        QCOMPARE(note.m_pGif->movie()->state(), QMovie::NotRunning);

        note.ShowWaitMsg("完成", 0, false);
        // isVisibleTo asks about the animation relative to the banner, so the answer does not
        // depend on the banner being on screen.
        QVERIFY(!note.m_pGif->isVisibleTo(&note));
        // Zero seconds still goes through the event loop, so the banner disappears shortly after
        // the call and not within it.
        QTRY_VERIFY_WITH_TIMEOUT(!note.isVisible(), 5000);
    }

    // The pending hide, read from the banner's own single-shot timer instead of waiting for it.
    void noteBannerHideDelay_data() {
        QTest::addColumn<bool>("wait");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("expectedMs");  // -1: no hide pending
        QTest::newRow("wait message stays") << true << -1 << -1;
        QTest::newRow("wait message 3 s") << true << 3 << 3000;
        QTest::newRow("plain message 3 s") << false << 3 << 3000;
    }
    void noteBannerHideDelay() {
        QFETCH(bool, wait);
        QFETCH(int, seconds);
        QFETCH(int, expectedMs);
        QWidget parent;
        parent.resize(400, 300);
        QNoteMsgWidget note(&parent);
        if (wait)
            note.ShowWaitMsg("正在加载...", seconds, true);
        else
            note.ShowMsg("完成", seconds);
        // Doubles as the "nothing pending" value of the table, so a banner without an active timer
        // compares equal to -1.
        int pendingMs = -1;
        // Restricted to direct children, so a timer deeper inside a child widget is not taken for
        // the hide timer. interval() gives the full delay set, 3 s as 3000, however much of it has
        // already run.
        for (const QTimer* timer : note.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive() && timer->isSingleShot()) pendingMs = timer->interval();
        QCOMPARE(pendingMs, expectedMs);
    }

    void newerBannerIsNotHiddenByAnOlderTimer() {
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        QNoteMsgWidget note(&parent);
        // The event loop does not run between these two calls, so the first message's zero delay
        // is still pending when the second one replaces it. The wait that follows would let that
        // old delay fire if the newer message had not cancelled it.
        note.ShowWaitMsg("旧消息", 0, false);
        note.ShowWaitMsg("新消息", -1, true);
        QTest::qWait(30);
        QVERIFY(note.isVisible());
        // A message that was to stay can still be followed by one that hides itself.
        note.ShowMsg("提示", 0);
        QTRY_VERIFY_WITH_TIMEOUT(!note.isVisible(), 5000);
    }

    void navigationButtonsFormOneExclusiveGroup() {
        PageHost host;
        auto* home = new CToolButton(&host);
        auto* live = new CToolButton(&host);
        auto* help = new CToolButton(&host);
        home->SetButtonInfo("首页", 0);
        live->SetButtonInfo("实时预览", 1);
        help->SetButtonInfo("帮助", 13);

        // The side is 79 pixels on a screen 1680 wide and scales with the width in whole numbers,
        // multiplying before dividing. At 1920 it is 151680 / 1680 = 90, and the caption then
        // starts at 90 * 55 / 79 = 62.
        const int side = QGuiApplication::primaryScreen()->geometry().width() * 79 / 1680;
        QCOMPARE(home->size(), QSize(side, side));
        QCOMPARE(home->toolTip(), QString("首页"));
        QVERIFY(home->GetButton()->text().isEmpty());
        QCOMPARE(home->Caption()->text(), QString("首页"));
        QCOMPARE(home->Caption()->y(), side * 55 / 79);
        // The caption lies over the button, so it must let the mouse through or clicks on the text
        // would be lost.
        QVERIFY(home->Caption()->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Home is current before any click. Help opens something without becoming the current
        // page, so it cannot be checked.
        QVERIFY(home->GetButton()->isChecked());
        QCOMPARE(home->Caption()->styleSheet(), QString("color:white;"));
        QVERIFY(!help->GetButton()->isCheckable());

        live->GetButton()->click();
        QVERIFY(live->GetButton()->isChecked());
        QVERIFY(!home->GetButton()->isChecked());
        QCOMPARE(live->Caption()->styleSheet(), QString("color:white;"));
        QCOMPARE(home->Caption()->styleSheet(), QString("color:rgb(51,51,51);"));

        // Clicking help must neither take the check mark from the current button nor give its own
        // caption a current or idle colour.
        help->GetButton()->click();
        QVERIFY(!help->GetButton()->isChecked());
        QVERIFY(live->GetButton()->isChecked());
        QVERIFY(help->Caption()->styleSheet().isEmpty());
        // Help reports its page like the others although it never becomes current, and marking
        // home at the start reported nothing.
        QCOMPARE(host.pages, (QList<int>{1, 13}));

        // A navigation button that goes away while current leaves nothing dangling.
        delete live;
        // Making home current again has to cope with the previous current button having been
        // deleted.
        home->GetButton()->click();
        QCOMPARE(home->Caption()->styleSheet(), QString("color:white;"));
    }

    void leftPanelButtonIgnoresPresses() {
        QLeftPanelCtrlButton button;
        QSignalSpy pressed(&button, &QPushButton::pressed);
        QTest::mousePress(&button, Qt::LeftButton);
        // The press is swallowed before QPushButton acts on it, so slots connected to pressed do
        // not run.
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(button.objectName(), QString("QLeftPanelCtrlButton"));
    }

    void splitterStripTogglesTheTree() {
        QCoolSpliterWidget strip;
        QSignalSpy spy(&strip, &QCoolSpliterWidget::ShowLeftPanelSignal);
        // The strip starts with the tree shown: the arrow and the tooltip both offer to hide it.
        QCOMPARE(strip.m_pBtnSpliter->text(), QString(">"));
        QCOMPARE(strip.m_pBtnSpliter->toolTip(), QString("隐藏设备树"));
        strip.m_pBtnSpliter->click();
        // The second argument tells whether the tree is to be shown. takeFirst() also empties the
        // spy, so the next check sees the next signal.
        QCOMPARE(spy.takeFirst(), (QVariantList{1, false}));
        QCOMPARE(strip.m_pBtnSpliter->text(), QString("<"));
        // The trailing spaces are part of the text once it has been toggled; the initial tooltip
        // has none.
        QCOMPARE(strip.m_pBtnSpliter->toolTip(), QString("显示设备树  "));
        // Despite its name the slot toggles: called while the tree is hidden, it shows it again.
        strip.OnHideSlot();
        QCOMPARE(spy.takeFirst(), (QVariantList{1, true}));
        QCOMPARE(strip.m_pBtnSpliter->toolTip(), QString("隐藏设备树  "));

        // A child counts as visible only when its window is shown, so the hover checks need the
        // strip on screen. The enter and leave events are sent directly, which keeps the real
        // pointer out of it.
        strip.show();
        QEvent leave(QEvent::Leave), enter(QEvent::Enter);
        QApplication::sendEvent(&strip, &leave);
        QVERIFY(!strip.m_pBtnSpliter->isVisible());  // shown tree: the button hides
        QApplication::sendEvent(&strip, &enter);
        QVERIFY(strip.m_pBtnSpliter->isVisible());
        // Hides the tree. The button must now survive a leave event, or the operator would have no
        // visible way to bring the tree back.
        strip.OnHideSlot();
        QApplication::sendEvent(&strip, &leave);
        QVERIFY(strip.m_pBtnSpliter->isVisible());  // hidden tree: the button stays
    }

    void pngLineEditButtonAndEnterKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("enterSignals");
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("letter") << int(Qt::Key_A) << 0;
    }
    void pngLineEditButtonAndEnterKey() {
        QFETCH(int, key);
        QFETCH(int, enterSignals);
        QLineEdit edit;
        // The button is a child of the edit, which deletes it, so the test must not.
        auto* button = new QPngLineEdit(QString(), &edit, ":/images/search.png");
        QCOMPARE(button->parentWidget(), &edit);
        QCOMPARE(button->size(), QSize(18, 16));
        QCOMPARE(button->objectName(), QString("QPngLineEditButton"));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // The right margin equals the button's width of 18, which keeps typed text from running
        // under it.
        QCOMPARE(edit.textMargins(), QMargins(1, 1, 18, 1));
        QVERIFY(button->styleSheet().contains("border-image: url(:/images/search.png);"));
        QSignalSpy enter(button, &QPngLineEdit::PressedEnterKeySignal);
        // Both ends are watched: the button reports the key typed into the edit, but must not
        // consume it.
        QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
        QSignalSpy clicked(button, &QPngLineEdit::BtnClickedSignal);
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(enter.count(), enterSignals);
        QCOMPARE(returnPressed.count(), enterSignals);  // the edit still gets the key
        button->click();
        QCOMPARE(clicked.count(), 1);
    }

    void validatorCountsGbkBytes_data() {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        // The limit counts bytes in GBK, where an ASCII letter takes one and a Chinese character
        // two. Eight characters make 16 and fit into 17, nine make 18 and do not; in the mixed row
        // 2 * 2 + 12 gives exactly 16.
        QTest::newRow("17 ascii") << 17 << QString(17, 'a') << true;
        QTest::newRow("18 ascii") << 17 << QString(18, 'a') << false;
        QTest::newRow("8 chinese") << 17 << QString("一二三四五六七八") << true;
        QTest::newRow("9 chinese") << 17 << QString("一二三四五六七八九") << false;
        QTest::newRow("mixed exact") << 16 << QString("账号abcdefghijkl") << true;
        QTest::newRow("empty") << 0 << QString() << true;
    }
    void validatorCountsGbkBytes() {
        QFETCH(int, maxLength);
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QLineEditEx edit;
        edit.setMaxLength(maxLength);
        const auto* validator = qobject_cast<const QValidatorEx*>(edit.validator());
        QVERIFY(validator);
        int pos = 0;
        // Too long is Invalid and not Intermediate, because QLineEdit accepts Intermediate input
        // while typing and would let the text grow past the limit.
        QCOMPARE(validator->validate(text, pos), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    }

    void validatorStopsTypingAtTheByteLimit() {
        QLineEditEx edit;
        // The first two characters use 4 of the 5 bytes. The third would make 6, so it is refused
        // whole and the text stays as it was.
        edit.setMaxLength(5);
        for (const QString& character : {QStringLiteral("中"), QStringLiteral("文"), QStringLiteral("字")})
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, character, Qt::NoModifier);
        QCOMPARE(edit.text(), QString("中文"));
    }

    void checkBoxHeaderTogglesOnlyOnTheBox() {
        QTableView view;
        QStandardItemModel model(3, 3);
        model.setHorizontalHeaderLabels({"名称", "设备", "状态"});
        view.setModel(&model);
        auto* header = new QCheckBoxHeader(Qt::Horizontal, &view, 0);
        view.setHorizontalHeader(header);
        // Sections of a header created by hand are not clickable by default, and without this a
        // click beside the box could not sort.
        header->setSectionsClickable(true);
        view.setSortingEnabled(true);
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(header->IsChecked());
        // The rectangle can still be null just after the window is exposed, so it is waited for
        // before its centre is used as a click position.
        QTRY_VERIFY(!header->CheckBoxRect().isNull());
        const QRect box = header->CheckBoxRect();
        QCOMPARE(box.size(), QSize(20, 20));
        QSignalSpy clicked(header, &QCheckBoxHeader::checkBoxClicked);

        // Mouse events of a header go to its viewport, as in other scroll areas; sent to the
        // header itself they would miss the normal path.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCOMPARE(clicked.count(), 1);
        // The signal carries the new state, and the header starts checked, so the first click
        // reports false.
        QCOMPARE(clicked.takeFirst().value(0).toBool(), false);
        QVERIFY(!header->IsChecked());

        // In the column but beside the box: sorts as any header does.
        const QPoint beside(box.right() + 10, box.center().y());
        // Makes sure the point is still in column 0, since the next check is about the box and not
        // about the column.
        QVERIFY(header->logicalIndexAt(beside) == 0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!header->IsChecked());
        QCOMPARE(header->sortIndicatorSection(), 0);
    }

    void circleWaitSettersRepaintOnlyOnChange() {
        CountingCircleWait wait;
        QCOMPARE(wait.sizeHint(), QSize(100, 100));
        QCOMPARE(wait.rotateDelta(), 36);
        QVERIFY(wait.clockwiseRotate());
        QCOMPARE(wait.color(), QColor(Qt::black));
        QCOMPARE(wait.property("RotateDelta").toInt(), 36);
        wait.resize(50, 80);
        wait.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wait));
        // Waits for the first paint, so the angle read next is not changed by the initial showing.
        QTRY_VERIFY(wait.paints > 0);
        // Turn by the step with each paint.
        const int angle = wait.currentAngle();
        // repaint() paints before it returns, so exactly one step separates the two readings. The
        // angle wraps at a full turn: 340 + 36 becomes 16.
        wait.repaint();
        QCOMPARE(wait.currentAngle(), (angle + 36) % 360);
        wait.setClockwiseRotate(false);
        wait.setRotateDelta(10);
        const int before = wait.currentAngle();
        wait.repaint();
        // The remainder keeps its sign in C++, so turning back from 0 is expected to give -10, not
        // 350.
        QCOMPARE(wait.currentAngle(), (before - 10) % 360);
    }

    void circleWaitDrawsTheRingScaledToTheWidget() {
        CircleWait wait;
        wait.setColor(QColor(255, 0, 0));
        // The shorter side decides the scale: 50 of the nominal 100. Following the height would
        // give 0.8 and push the ring out of the widget.
        wait.resize(50, 80);
        QImage image(wait.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Leaves out the window background, so the white fill survives and a pixel of another
        // colour was drawn by the spinner.
        wait.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Scale 0.5: dots between 15 and 25 pixels from the centre (25, 40), none outside 26.
        int ringPixels = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (QColor(image.pixel(x, y)) == QColor(Qt::white)) continue;
                // Measures from the middle of the pixel, hence the added 0.5.
                const double r = std::hypot(x + 0.5 - 25, y + 0.5 - 40);
                if (r > 26.5) ++outside;
                else ++ringPixels;
            }
        }
        // Guards the next check, which an empty picture would also pass.
        QVERIFY(ringPixels > 100);
        QCOMPARE(outside, 0);
    }

    void shadowGrowsTheBoundingRect_data() {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<QRectF>("expected");
        // Distance and blur add up to 4 + 10 = 14 on each side: the origin moves to -14, and 100 x
        // 50 grows by 28 both ways to 128 x 78.
        QTest::newRow("defaults") << 4.0 << 10.0 << QRectF(-14, -14, 128, 78);
        QTest::newRow("none") << 0.0 << 0.0 << QRectF(0, 0, 100, 50);
    }
    void shadowGrowsTheBoundingRect() {
        QFETCH(qreal, distance);
        QFETCH(qreal, blur);
        QFETCH(QRectF, expected);
        CustomShadowEffect effect;
        QCOMPARE(effect.color(), QColor(0, 0, 0, 80));
        effect.setDistance(distance);
        effect.setBlurRadius(blur);
        QCOMPARE(effect.boundingRectFor(QRectF(0, 0, 100, 50)), expected);
    }

    void shadowIsDrawnBesideTheWidget() {
        QWidget host;
        host.resize(200, 200);
        host.setStyleSheet("background:white;");
        auto* panel = new QLabel(&host);
        panel->setGeometry(50, 50, 100, 100);
        panel->setStyleSheet("background:rgb(0,0,255);");
        // setGraphicsEffect() hands the effect to the panel, which deletes it.
        panel->setGraphicsEffect(new CustomShadowEffect(panel));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = host.grab().toImage();
        QCOMPARE(QColor(image.pixel(100, 100)), QColor(0, 0, 255));
        const QColor shadow(image.pixel(152, 100));  // just right of the panel: darkened
        // Black at alpha 80 over white gives about 175 at full strength and less darkening where
        // it is blurred. The wide range accepts that and still rejects both plain white and a
        // solid black edge.
        QVERIFY2(shadow.red() < 250 && shadow.red() > 100, qPrintable(shadow.name()));
        // This corner is 45 pixels from the panel, beyond the 14 the shadow can reach, so it must
        // stay untouched.
        QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::white));
    }

    // A holder whose form gives it a minimum keeps the larger of that and what its contents need,
    // as the contents change; one of fixed size grows with them.
    void contentsMinimumIsTheLargerOfFormAndContents_data() {
        QTest::addColumn<QSize>("formMinimum");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("longerText");
        QTest::newRow("the form's minimum holds") << QSize(300, 0) << false << "ab" << "abcd";
        QTest::newRow("the contents need more") << QSize(20, 0) << false << "a wide caption" << "a wider caption still";
        // Minimum and maximum start equal here, so keeping the contents readable means raising
        // both.
        QTest::newRow("a fixed size grows") << QSize(20, 10) << true << "a wide caption" << "a wider caption still";
    }
    void contentsMinimumIsTheLargerOfFormAndContents() {
        QFETCH(QSize, formMinimum);
        QFETCH(bool, fixed);
        QFETCH(QString, text);
        QFETCH(QString, longerText);
        QWidget window;
        auto* outer = new QHBoxLayout(&window);
        auto* holder = new QWidget(&window);
        outer->addWidget(holder);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(3, 0, 3, 0);
        auto* caption = new QLabel(text, holder);
        row->addWidget(caption);
        // The form's limits are in place before Keep is called, so it starts from the sizes a form
        // would have given the holder.
        holder->setMinimumSize(formMinimum);
        if (fixed)
            holder->setMaximumSize(formMinimum);
        ContentsMinimum::Keep(holder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Computed anew at each try, because the row's minimum changes with the caption. Width and
        // height are compared separately: 300 x 0 against contents of 40 x 16 gives 300 x 16.
        const auto expected = [&] { return formMinimum.expandedTo(row->totalMinimumSize()); };
        QTRY_COMPARE(holder->minimumSize(), expected());
        // The new text reaches the layout through a posted event, so the holder's minimum follows
        // a little later.
        caption->setText(longerText);
        QTRY_COMPARE(holder->minimumSize(), expected());
        // The 6 is the row's left and right margin of 3 each.
        QVERIFY(holder->width() >= caption->minimumSizeHint().width() + 6);
        QVERIFY(holder->maximumWidth() >= holder->minimumWidth());
    }

    // A scroll area with both scroll bars off shows all of its widget, so it needs what that needs.
    void contentsMinimumOfAScrollAreaIsItsWidgets() {
        QWidget window;
        auto* outer = new QHBoxLayout(&window);
        auto* area = new QScrollArea(&window);
        // A frame would add its own width and make the area's minimum differ from that of its
        // contents.
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* contents = new QWidget;
        auto* row = new QHBoxLayout(contents);
        auto* caption = new QLabel("short", contents);
        row->addWidget(caption);
        // The layout is set before the widget is handed over, as QScrollArea requires; from here
        // on the area owns the contents.
        area->setWidget(contents);
        outer->addWidget(area);
        ContentsMinimum::Keep(area);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(area->minimumSize(), contents->minimumSizeHint());
        caption->setText("a caption that needs much more room than before");
        QTRY_COMPARE(area->minimumSize(), contents->minimumSizeHint());
        // Shrinks the window as far as it goes. A resizable widget is never made narrower than its
        // minimum, so a viewport that was too small would show as a difference in width, with part
        // of the caption cut off and no scroll bar to reach it.
        window.resize(window.minimumSizeHint());
        QTRY_COMPARE(area->viewport()->width(), contents->width());
        QVERIFY(contents->width() >= caption->minimumSizeHint().width());
    }

    void titleBarButtonIsAPushButton() {
        QTitleBarButton button;
        // Being a QPushButton by its meta-object lets style sheet rules and findChild lookups for
        // that type match it.
        QVERIFY(qobject_cast<QPushButton*>(&button));
        QVERIFY(button.text().isEmpty());
    }
};

// Provides main() with the application object the widgets need. The moc output is included after
// it because the Q_OBJECT classes are declared in a source file.
QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
