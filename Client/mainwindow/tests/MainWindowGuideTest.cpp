/*
 * Runs the guide tour against a small hand-built window and checks what a user would see: the
 * framed control, the text, the animation and the dark veil. TourWindow supplies the controls, a
 * QGuideFrame, a HelpWidget and the lookup that turns a scope and a name into a widget. Show
 * enters a step directly, while an emitted NextSignal goes through what GuideTour::Attach
 * connected, so Attach has to run before a test emits it. Both ways keep the running task and step
 * in the HelpWidget's m_nTask and m_nStep, which the tests read back. The first two tests need no
 * window, since they check the step table through GuideTour::Find.
 */
#include "FakePanelHost.h"
#include "GuideTour.h"
#include "HelpWidget.h"
#include "QGuideFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <map>
#include <memory>

namespace {
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    // The search is recursive and matches both the type T and the object name. A miss ends the
    // program with the name, so callers can use the result without a null check; QVERIFY is no
    // choice here because its bare return does not fit a function that returns a value.
    T* child = parent->findChild<T*>(name);
    if (!child)
        qFatal("missing child %s", name);
    return child;
}

// A main window with the controls that the tours frame, each at its own place.
struct TourWindow {
    QWidget window;
    QWidget* devMngPage;
    QWidget* accountPage;
    QGuideFrame* frame;
    // The panel has no parent, so this pointer owns it. The frame and both pages are children of
    // window and are deleted with it.
    std::unique_ptr<HelpWidget> help;
    // Set to false, this makes the lookup return null for DevMngPage controls, as if that page did
    // not exist yet.
    bool devMngPageBuilt = true;
    GuideTour::TargetLookup lookup;

    TourWindow()
    {
        window.resize(1000, 700);
        int y = 10;
        // Each call moves y down by 35 and x with it, so no two controls share a position and a
        // frame around the wrong one is noticed. The four navigation widgets land at (30,10),
        // (65,45), (100,80) and (135,115).
        auto place = [&y](QWidget* parent, const char* name) {
            auto* child = new QWidget(parent);
            child->setObjectName(name);
            child->setGeometry(20 + y, y, 60, 30);
            y += 35;
            return child;
        };
        for (const char* nav : {"m_pWidgetPreView", "m_PWidgetUserMng", "m_pWidgetDevMng", "widget_8"})
            place(&window, nav);
        devMngPage = new QWidget(&window);
        devMngPage->setGeometry(200, 150, 700, 500);
        for (const char* name : {"m_pBtnDistributePage", "widget_C1", "m_pBtnCancelDistributePage", "widget_11",
                                 "m_pBtnBindPage", "m_pBtnGetAvailableBindDevList", "m_pBtnUpdateUserlist", "page_3"})
            place(devMngPage, name);
        accountPage = new QWidget(&window);
        accountPage->setGeometry(100, 300, 300, 300);
        QWidget* widget5 = place(accountPage, "widget_5");
        place(widget5, "widget_7");

        frame = new QGuideFrame(&window);
        // An explicit hide keeps the frame hidden when its parent is shown below; the frame then
        // appears only through a step.
        frame->hide();
        help = std::make_unique<HelpWidget>();
        lookup = [this](GuideScope scope, const char* name) -> QWidget* {
            // findChild looks through all levels, so the MainWindow scope also finds controls that
            // sit on the pages, while a page scope finds just its own. Object names therefore have
            // to stay unique in the whole window.
            QWidget* root = scope == GuideScope::MainWindow ? &window
                          : scope == GuideScope::AccountPage ? accountPage
                          : devMngPageBuilt ? devMngPage : nullptr;
            return root ? root->findChild<QWidget*>(name) : nullptr;
        };
        GuideTour::Attach(&window, frame, [this] { return help.get(); }, lookup);
        // isVisible() is true only if the parents are visible too, so the checks on the frame and
        // its children need a shown window.
        window.show();
    }

    void Show(int task, int step) { GuideTour::ShowGuideStep(&window, frame, help.get(), task, step, lookup); }
    QString Text() { return Child<QLabel>(frame, "m_pLaMsg")->text(); }
    QRect Focus() { return Child<QFrame>(frame, "m_pFocusFrame")->geometry(); }
    QLabel* Gif() { return Child<QLabel>(frame, "m_pGif"); }
    QPushButton* GifButton() { return Child<QPushButton>(frame, "m_pBtnQuitGif"); }

    // Where a control appears in the frame.
    QRect Expected(QWidget* target)
    {
        // Going through global coordinates works at any nesting depth. m_pBtnDistributePage sits
        // at (170,150) on a page at (200,150), so with the frame at the window's origin the result
        // is (370,300) with size 60 x 30.
        return QRect(frame->mapFromGlobal(target->mapToGlobal(QPoint(0, 0))), target->size());
    }
    QWidget* Target(QWidget* root, const char* name) { return root->findChild<QWidget*>(name); }
};

const char* const kClickRight = "请用鼠标点击 右侧红色虚框内 的功能按钮";
}  // namespace

// QtTest runs the private slots in the order they are declared and feeds each row of a _data slot
// to the slot of the same name. Window tests build their own TourWindow, so no task or step
// carries over.
class MainWindowGuideTest : public QObject
{
    Q_OBJECT
private slots:
    void tourTableHasEveryStepOfEveryTask()
    {
        // The number of steps per task, indexed by task. Looking up the step right after the last
        // one must give null, which pins each length exactly: task 3 has steps 0 to 4, and step 5
        // is refused.
        const int stepsPerTask[] = {3, 2, 3, 5, 4, 2, 2, 2, 2};
        for (int task = 0; task < 9; ++task) {
            for (int step = 0; step < stepsPerTask[task]; ++step)
                QVERIFY2(GuideTour::Find(task, step), qPrintable(QString("%1/%2").arg(task).arg(step)));
            QVERIFY(!GuideTour::Find(task, stepsPerTask[task]));
        }
        QVERIFY(!GuideTour::Find(9, 0));
        QVERIFY(!GuideTour::Find(-1, 0));
    }

    void tourTableEntries_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("step");
        // The scope travels as an int, which QtTest can store and print without registering
        // GuideScope as a metatype.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("gif");
        QTest::newRow("distribute starts at devices") << 0 << 0 << int(GuideScope::MainWindow) << "m_pWidgetDevMng" << "";
        QTest::newRow("distribute form") << 0 << 2 << int(GuideScope::DevMngPage) << "widget_C1" << "";
        QTest::newRow("modify device in the tree")
            << 1 << 1 << int(GuideScope::MainWindow) << "widget_8" << "/images/help/modifyDevInfo.gif";
        QTest::newRow("bind page") << 3 << 4 << int(GuideScope::DevMngPage) << "page_3" << "/images/help/bindDev.gif";
        QTest::newRow("unbind page") << 4 << 3 << int(GuideScope::DevMngPage) << "page_3" << "/images/help/unbind.gif";
        QTest::newRow("delete device starts at live view")
            << 5 << 0 << int(GuideScope::MainWindow) << "m_pWidgetPreView" << "";
        QTest::newRow("add user") << 6 << 1 << int(GuideScope::AccountPage) << "widget_7" << "/images/help/addUser.gif";
        QTest::newRow("delete user") << 8 << 1 << int(GuideScope::AccountPage) << "widget_5" << "/images/help/delUser.gif";
    }

    void tourTableEntries()
    {
        QFETCH(int, task);
        QFETCH(int, step);
        QFETCH(int, scope);
        QFETCH(QString, target);
        QFETCH(QString, gif);
        const GuideTourStep* entry = GuideTour::Find(task, step);
        // A failed check returns from the slot here, before the null entry would be dereferenced
        // below.
        QVERIFY(entry);
        QCOMPARE(int(entry->scope), scope);
        QCOMPARE(QString(entry->target), target);
        // An empty gif column stands for a null pointer in the table. An entry with an empty
        // string instead of null would pass as well.
        QCOMPARE(QString(entry->gif ? entry->gif : ""), gif);
    }

    void stepFramesItsTargetWhereItIsWhenShown()
    {
        TourWindow tour;
        tour.Show(0, 0);
        QWidget* target = tour.Target(&tour.window, "m_pWidgetDevMng");
        QVERIFY(tour.frame->isVisible());
        QCOMPARE(tour.frame->geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(tour.Text(), Utf8(kClickRight));
        QCOMPARE(tour.Focus(), tour.Expected(target));
        QCOMPARE(tour.help->m_nTask, 0);
        QCOMPARE(tour.help->m_nStep, 0);

        // The rectangle is worked out when the step is shown and does not follow later changes.
        // The target moves from (100,80) to (140,120) and the window grows, yet the focus frame
        // has to stay at (100,80).
        const QRect shown = tour.Focus();
        target->move(target->pos() + QPoint(40, 40));
        tour.window.resize(1100, 800);
        QCOMPARE(tour.Focus(), shown);
    }

    void nextSignalWalksTheTaskAndStopsAtItsLastStep()
    {
        TourWindow tour;
        tour.Show(0, 0);
        emit tour.frame->NextSignal();
        QCOMPARE(tour.Focus(), tour.Expected(tour.Target(tour.devMngPage, "m_pBtnDistributePage")));
        QCOMPARE(tour.Text(), Utf8("请用鼠标点击 顶部红色虚框内 的功能按钮"));
        emit tour.frame->NextSignal();
        const QRect lastFocus = tour.Focus();
        QCOMPARE(lastFocus, tour.Expected(tour.Target(tour.devMngPage, "widget_C1")));
        QCOMPARE(tour.Text(), Utf8("请填写设备资料后点击 [分配]按钮"));

        emit tour.frame->NextSignal();  // past the last step
        // The counter still advances to 3 although task 0 ends at step 2. With no entry for step
        // 3, the frame keeps the text and rectangle of step 2 and stays open until the user quits.
        QCOMPARE(tour.help->m_nStep, 3);
        QCOMPARE(tour.Text(), Utf8("请填写设备资料后点击 [分配]按钮"));
        QCOMPARE(tour.Focus(), lastFocus);
        QVERIFY(tour.frame->isVisible());

        // Quitting hides the frame and also puts task and step back to 0, so the 3 left by the
        // extra signal does not survive into the next tour.
        Child<QPushButton>(tour.frame, "m_pBtnQuit")->click();
        QVERIFY(tour.frame->isHidden());
        QCOMPARE(tour.help->m_nTask, 0);
        QCOMPARE(tour.help->m_nStep, 0);
    }

    void newTaskReplacesARunningTour()
    {
        TourWindow tour;
        tour.Show(3, 0);
        emit tour.frame->NextSignal();
        emit tour.frame->NextSignal();
        // Task 3 stands at step 2 by now. Showing task 7 has to overwrite both numbers, or the
        // next signal would lead on to step 3 of the old task.
        tour.Show(7, 0);
        emit tour.frame->NextSignal();
        QCOMPARE(tour.help->m_nTask, 7);
        QCOMPARE(tour.help->m_nStep, 1);
        QCOMPARE(tour.Focus(), tour.Expected(tour.Target(tour.accountPage, "widget_5")));
    }

    void stepOnAPageNotYetBuiltKeepsTheLastStep()
    {
        TourWindow tour;
        tour.devMngPageBuilt = false;
        tour.Show(2, 0);
        const QRect first = tour.Focus();
        emit tour.frame->NextSignal();
        // The step counts on even though its target was not found; what the user sees stays that
        // of step 0.
        QCOMPARE(tour.help->m_nStep, 1);
        QCOMPARE(tour.Focus(), first);
        QCOMPARE(tour.Text(), Utf8(kClickRight));
    }

    void animationShowsOnlyForStepsThatHaveOne()
    {
        TourWindow tour;
        tour.Show(1, 0);
        QVERIFY(tour.Gif()->isHidden());
        QVERIFY(tour.GifButton()->isHidden());

        tour.Show(1, 1);  // its file is missing here: shown empty, as an unreadable file is
        QVERIFY(tour.Gif()->isVisible());
        QVERIFY(tour.GifButton()->isVisible());
        QCOMPARE(tour.Gif()->movie()->fileName(),
                 QCoreApplication::applicationDirPath() + "/images/help/modifyDevInfo.gif");

        // The animation label and its button are shared by all steps, so going from a step with a
        // picture to one without has to hide them again.
        tour.Show(2, 0);
        QVERIFY(tour.Gif()->isHidden());
        QVERIFY(tour.GifButton()->isHidden());
    }

    void stripAndButtonsSitAtTheBottomOfThePrimaryScreen()
    {
        TourWindow tour;
        tour.Show(1, 1);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        auto* strip = Child<QFrame>(tour.frame, "m_pMsgFrame");
        auto* buttons = Child<QWidget>(tour.frame, "m_pCtrlWidget");
        // The form's 81 pixels, or more where the step text needs another line at the tour's font.
        const int h = strip->height();
        QVERIFY(h >= 81);
        auto* text = Child<QLabel>(tour.frame, "m_pLaMsg");
        // The label must be high enough for its text wrapped at the current width, otherwise the
        // last line would be cut off.
        QVERIFY(text->heightForWidth(text->width()) <= text->height());
        // Positions come from the screen size, not from the 1000 x 700 window. On a 1920 x 1080
        // screen with h = 81 the strip starts at y = 918 and the buttons at (789, 999), since 1579
        // / 2 is rounded down.
        QCOMPARE(strip->geometry(), QRect(0, screen.height() - 2 * h, screen.width(), h));
        QCOMPARE(buttons->pos(), QPoint((screen.width() - 341) / 2, screen.height() - h));
        // QRect::bottom() is y + height - 1, so the added 1 gives the first row below the
        // animation, which must be the strip's top row.
        QCOMPARE(tour.Gif()->geometry().bottom() + 1, strip->y());
        QCOMPARE(tour.Gif()->x(), (screen.width() - tour.Gif()->width()) / 2);
    }

    void veilHasAHoleOverTheTarget()
    {
        TourWindow tour;
        QVERIFY(QTest::qWaitForWindowExposed(&tour.window));
        tour.Show(6, 0);
        // The mask may not be set yet when Show returns, so the test keeps the event loop running
        // until it is.
        QTRY_VERIFY_WITH_TIMEOUT(!tour.frame->mask().isEmpty(), 10000);
        const QRegion mask = tour.frame->mask();
        // A masked widget neither paints nor takes the mouse outside its mask. The hole therefore
        // lets clicks through to the framed control, while the control buttons have to stay inside
        // the mask to be usable.
        QVERIFY(!mask.contains(tour.Focus().center()));
        QVERIFY(mask.contains(QPoint(990, 5)));
        QVERIFY(mask.contains(Child<QWidget>(tour.frame, "m_pCtrlWidget")->geometry().center()));
    }

    void veilDarkensAllButTheHoleWhichIsFramedInRedDashDots()
    {
        TourWindow tour;
        // A filled, pure white background gives the veil a known colour to blend with; the
        // platform's own window colour would make the expected value vary.
        tour.window.setAutoFillBackground(true);
        QPalette palette = tour.window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        tour.window.setPalette(palette);
        QVERIFY(QTest::qWaitForWindowExposed(&tour.window));
        tour.Show(6, 0);
        const QRect focus = tour.Focus();
        const QImage picture = tour.window.grab().toImage();

        QCOMPARE(QColor(picture.pixel(focus.center())), QColor(Qt::white));
        // Black at alpha 130 over white.
        const QColor veil(picture.pixel(990, 300));
        // White keeps (255 - 130) / 255 of its brightness, so each channel should be 125. The
        // margin of 3 allows for rounding in the blend.
        for (int channel : {veil.red(), veil.green(), veil.blue()})
            QVERIFY2(qAbs(channel - 125) <= 3, qPrintable(veil.name()));

        // The red outline runs 2 pixels outside the hole, broken into dashes and dots.
        int red = 0, other = 0;
        // Walks down the column just left of the hole and sorts its pixels. Both counts must be
        // above zero: a solid line would leave other at 0, a missing one red at 0.
        for (int y = focus.top(); y <= focus.bottom(); ++y) {
            const QColor pixel(picture.pixel(focus.left() - 2, y));
            (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80 ? red : other)++;
        }
        QVERIFY2(red > 0 && other > 0, qPrintable(QString("%1 red, %2 other").arg(red).arg(other)));
    }

    void animationToggleCollapsesAndExpands()
    {
        TourWindow tour;
        tour.Show(1, 1);
        QPushButton* button = tour.GifButton();
        const QRect shown = tour.Gif()->geometry();

        button->click();
        // The text changes as soon as the movement starts, and the button is disabled until it
        // ends. click() on a disabled button does nothing, so the second click cannot reverse a
        // running animation.
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), Utf8("查看向导动画"));
        button->click();  // ignored while the animation runs
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(tour.Gif()->isHidden());
        // The hidden label must have its full geometry back, not the collapsed one, so that the
        // next expansion has the right size to grow to.
        QCOMPARE(tour.Gif()->geometry(), shown);
        QCOMPARE(button->text(), Utf8("查看向导动画"));

        button->click();
        QCOMPARE(button->text(), Utf8("退出向导动画"));
        // When expanding, the label has to be visible right after the click; when collapsing, it
        // is checked as hidden only after the button is enabled again.
        QVERIFY(tour.Gif()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QCOMPARE(tour.Gif()->geometry(), shown);

        // A click on the animation itself collapses it like the button.
        QTest::mouseRelease(tour.Gif(), Qt::LeftButton);
        QCOMPARE(button->text(), Utf8("查看向导动画"));
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(tour.Gif()->isHidden());

        // The next step with an animation shows it again under the text the last toggle left.
        tour.Show(5, 1);
        QVERIFY(tour.Gif()->isVisible());
        QCOMPARE(button->text(), Utf8("查看向导动画"));
    }
};

// Q_OBJECT is used in a .cpp here, so the generated .moc has to be included after the class
// definition.
QTEST_MAIN(MainWindowGuideTest)
#include "MainWindowGuideTest.moc"
