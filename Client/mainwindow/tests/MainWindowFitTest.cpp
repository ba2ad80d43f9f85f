// The main window fits itself: at the size of the screen's work area and at the least size it
// allows, every page of each user type lies whole inside the window. No widget reaches out of its
// parent (where a native video window would be drawn over its neighbours), and no two widgets that
// a layout places overlap. The screen comes from TARSEL_TEST_SCREEN ("1024x768"); the program's
// font and skin.qss are on. With TARSEL_SHOTS_DIR set it keeps a screenshot of each size there.
#include "MainWidget.h"

#include "CToolButton.h"
#include "ClippedTexts.h"
#include "DemoWorldLogin.h"
#include "OffscreenScreenMain.h"
#include "LanguageLoader.h"
#include "WidgetLooks.h"
#include "Ui_MainWidget.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QtTest>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QLayoutItem* ItemOf(QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return item;
        if (QLayoutItem* inner = item->layout() ? ItemOf(item->layout(), widget) : nullptr)
            return inner;
    }
    return nullptr;
}

// The place the parent's layout keeps for the widget; null for a widget placed by hand (an
// overlay, a pop-up panel, the PTZ pad's buttons that share their corners) or by a splitter.
QLayoutItem* LayoutItem(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent && parent->layout() ? ItemOf(parent->layout(), widget) : nullptr;
}

// Whether a layout or a splitter places the widget beside its siblings. A splitter's handles
// reach over the panes they lie between, to be easier to grab.
bool LaidOut(const QWidget* widget)
{
    if (qobject_cast<const QSplitterHandle*>(widget))
        return false;
    return qobject_cast<const QSplitter*>(widget->parentWidget()) || LayoutItem(widget);
}

// A view that scrolls shows part of its contents by design; the main window's centre, with its
// scroll bars off, does not.
bool ScrollsItsContents(const QWidget* viewport)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    return area && area->viewport() == viewport &&
           (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
            area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

QString Name(const QWidget* widget)
{
    QStringList path;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
        else if (path.isEmpty())
            path.prepend(QString::fromLatin1(w->metaObject()->className()));
        if (path.size() == 5)
            break;
    }
    return path.join('/');
}

QString Rect(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every visible widget of the window that reaches out of its parent, that its layout gave less
// than the least room it needs, and every pair of visible siblings that their layout made overlap.
QStringList Misplaced(const QWidget* window)
{
    QStringList found;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(window) || widget->window() != window)
            continue;
        const QWidget* parent = widget->parentWidget();
        if (!ScrollsItsContents(parent) && !parent->rect().contains(widget->geometry()))
            found << QStringLiteral("%1 %2 out of %3 %4")
                         .arg(Name(widget), Rect(widget->geometry()), Name(parent), Rect(parent->rect()));
        if (!LaidOut(widget))
            continue;
        if (const QLayoutItem* item = LayoutItem(widget)) {
            const QSize least = item->minimumSize();
            if (widget->width() < least.width() || widget->height() < least.height())
                found << QStringLiteral("%1 %2 squeezed below its least %3x%4")
                             .arg(Name(widget), Rect(widget->geometry()))
                             .arg(least.width())
                             .arg(least.height());
        }
        for (const QObject* other : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(other);
            if (!sibling || sibling <= widget || sibling->isWindow() || !sibling->isVisibleTo(window) ||
                !LaidOut(sibling))
                continue;
            if (widget->geometry().intersects(sibling->geometry()))
                found << QStringLiteral("%1 %2 overlaps %3 %4")
                             .arg(Name(widget), Rect(widget->geometry()), Name(sibling), Rect(sibling->geometry()));
        }
    }
    return found;
}

struct Account {
    const char* name;
    const char* password;
    const char* alias;
};

const Account kAccounts[] = {
    {"admin", "123456", "超级管理员"},
    {"operator", "654321", "接警员"},
    {"terminal", "888888", "终端用户"},
    {"retail01", "123456", "散户一"},
};

}  // namespace

class MainWindowFitTest : public QObject
{
    Q_OBJECT

    QStringList m_findings;

    void LookAt(QWidget* window, const QString& state, QSize size)
    {
        client_test::SettleLayouts();
        if (window->size() != size)
            m_findings << QStringLiteral("[%1] the window is %2x%3")
                              .arg(state)
                              .arg(window->width())
                              .arg(window->height());
        for (const QString& line : Misplaced(window))
            m_findings << QStringLiteral("[%1] %2").arg(state, line);
        const auto clipped = ClippedTexts::Find(window);
        if (!clipped.isEmpty())
            m_findings << ClippedTexts::Describe(clipped, QStringLiteral("[%1]").arg(state));
    }

    // Every page and panel the user type reaches, with the window at the size asked.
    void LookAtEveryPage(MainWidget& window, QSize asked, const QString& size)
    {
        window.resize(asked);
        const auto Look = [this, asked](QWidget* window, const QString& state) { LookAt(window, state, asked); };
        Ui_MainWidget* ui = window.ui;
        for (QPushButton* tab : {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4}) {
            if (!tab->isVisibleTo(&window))
                continue;
            tab->click();
            Look(&window, size + ", panel " + tab->text());
        }
        ui->pushButton_1->click();
        // The live grid in every template the chooser offers, the last one chosen kept.
        const int chosen = ui->cbxViewMode->currentIndex();
        for (int view = 0; view < ui->cbxViewMode->count(); ++view) {
            ui->cbxViewMode->setCurrentIndex(view);
            Look(&window, size + ", " + ui->cbxViewMode->itemText(view));
        }
        ui->cbxViewMode->setCurrentIndex(chosen);
        QList<int> pages;
        for (CToolButton* tile : ui->widget_3->findChildren<CToolButton*>())
            if (tile->isVisibleTo(&window) && tile->Page() >= 0 && tile->Page() <= 11 && tile->Page() != 5)
                pages << tile->Page();
        pages << 1;  // remote playback, which the device tree opens
        for (int page : pages) {
            window.OnChangePageSlot(page);
            Look(&window, size + QStringLiteral(", page %1").arg(page));
            // A page's own tabs show its other parts in the same place.
            QWidget* shown = ui->stackedWidget->currentWidget();
            if (auto* tabs = shown->findChild<QWidget*>("m_pWidgetTabCtrl"); tabs && tabs->isVisibleTo(&window)) {
                for (QPushButton* tab : tabs->findChildren<QPushButton*>()) {
                    if (!tab->isVisibleTo(&window))
                        continue;
                    tab->click();
                    Look(&window, size + QStringLiteral(", page %1, ").arg(page) + tab->text());
                }
            }
        }
        window.OnChangePageSlot(0);
        window.ToggleMsgPanel();
        if (auto* slide = window.findChild<QPropertyAnimation*>())
            slide->setCurrentTime(slide->duration());
        Look(&window, size + ", alarm list");
        window.ToggleMsgPanel();
        if (auto* slide = window.findChild<QPropertyAnimation*>())
            slide->setCurrentTime(slide->duration());
    }

private slots:
    void initTestCase()
    {
        // The copy of the program folder, with the shipped view templates.
        ClientPaths::SetProgramFolderForTesting(QDir::currentPath());
        LanguageLoader::LoadLanguage("zh-CN.qm");
        pembrook::LoadDemoWorld();
        QVERIFY(OSTREL_Init() != 0);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void everyPageFits_data()
    {
        QTest::addColumn<int>("account");
        for (int i = 0; i < int(std::size(kAccounts)); ++i)
            QTest::addRow("%s", kAccounts[i].name) << i;
    }

    void everyPageFits()
    {
        QFETCH(int, account);
        const Account& who = kAccounts[account];
        demo_world::LogInAs(who.name, who.password);
        if (QTest::currentTestFailed())
            return;

        LoginSession session;
        session.userType = demo_world::g_loginUserType;
        session.alias = Utf8(who.alias);
        session.userName = who.name;
        MainWidget window(session, MainWindowPlatform::Ostrel());
        const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
        demo_world::ShowWithDeviceLists(window, workArea);
        if (QTest::currentTestFailed())
            return;
        client_test::SettleLayouts();

        const QString screen = QStringLiteral("%1x%2").arg(workArea.width()).arg(workArea.height());
        LookAtEveryPage(window, workArea.size(), screen);
        client_test::KeepWidgetShot(&window, QStringLiteral("fit-%1-%2.png").arg(who.name, screen));

        // The least size the window allows: what its layouts need, and within the work area.
        const QSize least = window.minimumSize();
        qInfo("%s: least size %dx%d", who.name, least.width(), least.height());
        if (least.width() <= workArea.width() && least.height() <= workArea.height()) {
            LookAtEveryPage(window, least, QStringLiteral("least %1x%2").arg(least.width()).arg(least.height()));
            client_test::KeepWidgetShot(&window, QStringLiteral("fit-%1-%2-least.png").arg(who.name, screen));
        } else {
            m_findings << QStringLiteral("least size %1x%2 is more than the work area").arg(least.width()).arg(least.height());
        }

        const QString all = m_findings.join('\n');
        m_findings.clear();
        if (!all.isEmpty())
            qWarning().noquote() << "misplaced:\n" + all;
        window.CloseAll();
        QVERIFY2(all.isEmpty(), "widgets out of place, listed above");
    }
};

int main(int argc, char** argv)
{
    return client_test::RunOnOffscreenScreen<MainWindowFitTest>(argc, argv, "1024x768");
}
#include "MainWindowFitTest.moc"
