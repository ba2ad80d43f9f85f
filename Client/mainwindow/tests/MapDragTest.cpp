// A device dragged out of the device tree over the maps, with the real mouse (xdotool) on a private
// X server: over the alarm map, the device distribution map and the position picker, then back
// onto the tree or dropped on the map. The maps take no drop; the drag ends and the program and its
// pages live on.
#include "MainWidget.h"

#include "ClientPaths.h"
#include "DemoWorldLogin.h"
#include "MapPages.h"
#include "MapWebEngine.h"
#include "QDevMapWidget.h"
#include "QDevTreeView.h"
#include "QGetPositionWidget.h"
#include "Ui_MainWidget.h"
#include "Ui_QDevMapWidget.h"
#include "WebEngineMapBrowser.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {
using map_pages::Evaluate;
using map_pages::kPageTimeoutMs;
constexpr int kStepTimeoutMs = 20000;

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// What the windows of the program were told of the drag: every drag event that reached a window,
// at its place on the screen, and the presses that reached the tree.
class DragLog : public QObject {
public:
    struct Seen {
        QEvent::Type type;
        QPoint at;  // global
        QWindow* window;
    };
    QList<Seen> drags;
    int treePresses = 0;
    int treeMoves = 0;
    QWidget* treeViewport = nullptr;

    // Seen by the window that shows what lies there.
    bool SeenAt(QEvent::Type type, const QWidget* widget, const QRect& where, int from) const
    {
        const QWindow* window = widget->window()->windowHandle();
        for (int i = from; i < drags.size(); ++i)
            if (drags[i].type == type && drags[i].window == window && where.contains(drags[i].at))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (auto* window = qobject_cast<QWindow*>(receiver)) {
                const QPoint at = static_cast<QDropEvent*>(event)->position().toPoint();
                drags.append({event->type(), window->mapToGlobal(at), window});
            }
            break;
        case QEvent::MouseButtonPress:
            treePresses += receiver == treeViewport ? 1 : 0;
            break;
        case QEvent::MouseMove:
            treeMoves += receiver == treeViewport ? 1 : 0;
            break;
        default:
            break;
        }
        return false;
    }
};

// One pointer step of xdotool and the sign that the program has seen it. The steps run from the
// event loop, so they go on while QDrag::exec runs its own.
struct PointerStep {
    QString what;
    QStringList xdotool;
    std::function<bool()> seen;
};

class PointerScript : public QObject {
public:
    explicit PointerScript(QList<PointerStep> steps) : m_steps(std::move(steps))
    {
        connect(&m_tick, &QTimer::timeout, this, &PointerScript::Advance);
        m_tick.start(10);
    }
    bool Finished() const { return m_next >= m_steps.size() && m_running < 0; }
    QString Failure() const { return m_failure; }
    QString Where() const
    {
        return m_next < m_steps.size() ? m_steps[m_next].what : m_steps.value(m_running).what;
    }

private:
    void Advance()
    {
        if (!m_failure.isEmpty())
            return;
        if (m_running >= 0) {
            if (m_process.state() != QProcess::NotRunning || !m_steps[m_running].seen())
                return;
            if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
                m_failure = m_steps[m_running].what + ": xdotool " + m_process.readAllStandardError();
                return;
            }
            m_running = -1;
        }
        if (m_next >= m_steps.size()) {
            m_tick.stop();
            return;
        }
        m_running = m_next++;
        m_process.start("xdotool", m_steps[m_running].xdotool);
    }

    QList<PointerStep> m_steps;
    QProcess m_process;
    QTimer m_tick;
    int m_next = 0;
    int m_running = -1;
    QString m_failure;
};

QStringList MoveTo(const QPoint& at)
{
    return {"mousemove", QString::number(at.x()), QString::number(at.y())};
}
}  // namespace

class MapDragTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        demo_world::LogInWithMapPages(m_folder);
        if (QTest::currentTestFailed())
            return;

        m_window = new MainWidget(demo_world::Session(), MainWindowPlatform::Ostrel());
        demo_world::ShowWithDeviceLists(*m_window, QRect(0, 0, 1680, 1000));
        if (QTest::currentTestFailed())
            return;

        // As the operator goes: "地图标注" in the right-hand bar, with the real mouse.
        const QPoint tile = m_window->ui->m_pWidgetMap->mapToGlobal(m_window->ui->m_pWidgetMap->rect().center());
        QProcess click;
        click.start("xdotool", MoveTo(tile) << "click" << "1");
        QVERIFY2(click.waitForFinished(20000) && click.exitCode() == 0,
                 qPrintable("xdotool: " + click.readAllStandardError()));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_pDevMapWidget->isVisible(), kStepTimeoutMs);
        qApp->installEventFilter(&m_log);
    }

    void cleanupTestCase()
    {
        qApp->removeEventFilter(&m_log);
        delete m_window;
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void dragOverAMapNeverCrashes_data()
    {
        QTest::addColumn<int>("map");  // 0 alarm map, 1 device map, 2 position picker
        QTest::addColumn<bool>("dropOnMap");
        QTest::newRow("alarm map, back to the tree") << 0 << false;
        QTest::newRow("alarm map, dropped on it") << 0 << true;
        QTest::newRow("device map, back to the tree") << 1 << false;
        QTest::newRow("device map, dropped on it") << 1 << true;
        QTest::newRow("position picker, back to the tree") << 2 << false;
        QTest::newRow("position picker, dropped on it") << 2 << true;
    }

    void dragOverAMapNeverCrashes()
    {
        QFETCH(int, map);
        QFETCH(bool, dropOnMap);
        QDevMapWidget* maps = m_window->m_pDevMapWidget;
        WebEngineMapBrowser* browser = nullptr;
        QGetPositionWidget* picker = m_window->m_pGetPositionWidget;
        if (map < 2) {
            picker->hide();
            QTest::mouseClick(map == 0 ? maps->ui->pushButton_2 : maps->ui->pushButton_3, Qt::LeftButton);
            browser = dynamic_cast<WebEngineMapBrowser*>(map == 0 ? maps->AlarmMap() : maps->DeviceMap());
        } else {
            // The program shows the picker modal, so no drag from the tree reaches it there; shown
            // without, beside the tree, its map is the same browser in a window of its own.
            picker->hide();
            picker->setAttribute(Qt::WA_ShowModal, false);
            picker->move(GlobalRect(maps).topLeft() + QPoint(40, 40));
            picker->show();
            picker->raise();
            QVERIFY(QTest::qWaitForWindowExposed(picker));
            browser = dynamic_cast<WebEngineMapBrowser*>(picker->m_pAxWidget);
        }
        QVERIFY(browser);
        QTRY_VERIFY_WITH_TIMEOUT(browser->isVisible() && browser->IsStarted(), kStepTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(browser, "document.readyState").toString(), QString("complete"),
                                  kPageTimeoutMs);

        QDevTreeView* tree = m_window->CurrentDeviceList();
        QVERIFY(tree && tree->isVisible());
        const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                          QString::fromUtf8("录像机1(NVR260001)"), 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!rows.isEmpty(), "the demo world's first recorder is listed");
        tree->scrollTo(rows.first());
        const QRect rowRect = tree->visualRect(rows.first());
        QVERIFY(tree->viewport()->rect().contains(rowRect.center()));
        const QPoint row = tree->viewport()->mapToGlobal(rowRect.center());
        const QRect treeRect = GlobalRect(tree->viewport());
        const QRect mapRect = GlobalRect(browser);
        QVERIFY(!mapRect.intersects(treeRect));
        const QPoint mapCentre = mapRect.center();

        m_log.treeViewport = tree->viewport();
        m_log.treePresses = m_log.treeMoves = 0;
        const int before = m_log.drags.size();
        QPointer<QDrag> drag;
        QList<Qt::DropAction> actions;
        bool dragEnded = false;
        auto dragRuns = [&] {
            if (!drag) {
                if (QDrag* running = tree->findChild<QDrag*>()) {
                    drag = running;
                    connect(running, &QDrag::actionChanged, this, [&actions](Qt::DropAction action) { actions << action; });
                    connect(running, &QObject::destroyed, this, [&dragEnded] { dragEnded = true; });
                }
            }
            return !drag.isNull();
        };
        QList<PointerStep> steps{
            {"onto the row", MoveTo(row), [&] { return m_log.treeMoves > 0; }},
            {"press on the row", {"mousedown", "1"}, [&] { return m_log.treePresses > 0; }},
            {"start the drag", MoveTo(row + QPoint(15, 3)), dragRuns},
            {"halfway to the map", MoveTo((row + mapCentre) / 2), [&] { return m_log.drags.size() > before; }},
            {"over the map", MoveTo(mapCentre), [&] { return m_log.SeenAt(QEvent::DragMove, browser, mapRect, before); }},
            {"across the map", MoveTo(mapCentre + QPoint(30, 20)),
             [&] {
                 if (!m_log.SeenAt(QEvent::DragMove, browser, QRect(mapCentre + QPoint(30, 20), QSize(1, 1)), before))
                     return false;
                 // For a look at the drag: TARSEL_SHOT_DIR names a folder for a picture of the screen.
                 if (map == 1 && dropOnMap && qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
                     QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TARSEL_SHOT_DIR") +
                                                                          "/map-drag.png");
                 return true;
             }},
        };
        if (!dropOnMap)
            steps.append({"back over the tree", MoveTo(row + QPoint(0, 2)),
                          [&] { return m_log.SeenAt(QEvent::DragMove, tree, treeRect, before); }});
        steps.append({"release", {"mouseup", "1"}, [&] { return dragEnded; }});
        PointerScript script(steps);
        QTRY_VERIFY2_WITH_TIMEOUT(script.Finished() || !script.Failure().isEmpty(), qPrintable(script.Where()),
                                  kPageTimeoutMs);
        QVERIFY2(script.Failure().isEmpty(), qPrintable(script.Failure()));

        // Nothing over the way took the device: the maps refuse the drop, and the tree takes no
        // row of its own.
        QVERIFY2(!actions.contains(Qt::MoveAction) && !actions.contains(Qt::CopyAction),
                 qPrintable(QString("actions %1").arg(actions.size())));
        // The page is alive and answers.
        QCOMPARE(Evaluate(browser, "6 * 7").toInt(), 42);
    }

private:
    QTemporaryDir m_folder;
    MainWidget* m_window = nullptr;
    DragLog m_log;
};

int main(int argc, char** argv)
{
    return testing_support::RunOnPrivateDisplay<MapDragTest>(argc, argv, "1680x1050x24", &MapWebEngine::PrepareProcess);
}
#include "MapDragTest.moc"
