/*
 * Plays the guided tours: a table keyed by task and step names the control to frame, the
 * instruction and an optional animation. ShowGuideStep looks a pair up, asks the caller's lookup
 * for the control and hands the frame a rectangle in its own coordinates. The running task and
 * step are kept in the help panel, so Attach only has to read them back, add one and show the
 * result. A tour therefore moves on through NextSignal and is reset through CancelSignal.
 */
#include "GuideTour.h"

#include "HelpWidget.h"
#include "QGuideFrame.h"

#include <QCoreApplication>
#include <QRect>
#include <QWidget>

namespace {
const char* const kClickRightButton = QT_TRANSLATE_NOOP("MainWidget", "请用鼠标点击 右侧红色虚框内 的功能按钮");
const char* const kClickTopButton = QT_TRANSLATE_NOOP("MainWidget", "请用鼠标点击 顶部红色虚框内 的功能按钮");
const char* const kGetBindableDevices = QT_TRANSLATE_NOOP(
    "MainWidget", "请用鼠标点击 红色虚框内 的功能按钮, 以便获得可操作(已分配过的)的设备列表");

// Navigation buttons of the main window: page 0 live view, page 6 accounts, page 8 devices.
const char* const kNavPreview = "m_pWidgetPreView";
const char* const kNavAccounts = "m_PWidgetUserMng";
const char* const kNavDevices = "m_pWidgetDevMng";

using S = GuideScope;
// Rows are found by their pair, so their order in the table is free, but the steps of a task must
// run from 0 without a gap: NextSignal asks for the current step plus one, and a missing number
// would stop the tour there. Object names must match the form exactly.
const GuideTourStep kTourSteps[] = {
    {0, 0, S::MainWindow, kNavDevices, kClickRightButton, nullptr},
    {0, 1, S::DevMngPage, "m_pBtnDistributePage", kClickTopButton, nullptr},
    {0, 2, S::DevMngPage, "widget_C1", QT_TRANSLATE_NOOP("MainWidget", "请填写设备资料后点击 [分配]按钮"), nullptr},

    {1, 0, S::MainWindow, kNavPreview, kClickRightButton, nullptr},
    {1, 1, S::MainWindow, "widget_8",
     QT_TRANSLATE_NOOP("MainWidget", "请用鼠标[右键]点击 右侧红色虚框内的[设备节点]，然后选中菜单项: [修改设备资料]"),
     "/images/help/modifyDevInfo.gif"},

    {2, 0, S::MainWindow, kNavDevices, kClickRightButton, nullptr},
    {2, 1, S::DevMngPage, "m_pBtnCancelDistributePage", kClickTopButton, nullptr},
    {2, 2, S::DevMngPage, "widget_11",
     QT_TRANSLATE_NOOP("MainWidget", "请填写[设备ID]和当前设备的[拥有者ID], 然后点击 [解除分配]按钮"), nullptr},

    {3, 0, S::MainWindow, kNavDevices, kClickRightButton, nullptr},
    {3, 1, S::DevMngPage, "m_pBtnBindPage", kClickTopButton, nullptr},
    {3, 2, S::DevMngPage, "m_pBtnGetAvailableBindDevList", kGetBindableDevices, nullptr},
    {3, 3, S::DevMngPage, "m_pBtnUpdateUserlist",
     QT_TRANSLATE_NOOP("MainWidget", "请用鼠标点击 红色虚框内 的功能按钮, 以便获得可操作的用户列表"), nullptr},
    {3, 4, S::DevMngPage, "page_3",
     QT_TRANSLATE_NOOP("MainWidget",
                       "请在左侧勾选将要分配的设备, 在右侧勾选将要绑定的用户，然后点击[绑定选中设备]按钮"),
     "/images/help/bindDev.gif"},

    {4, 0, S::MainWindow, kNavDevices, kClickRightButton, nullptr},
    {4, 1, S::DevMngPage, "m_pBtnBindPage", kClickTopButton, nullptr},
    {4, 2, S::DevMngPage, "m_pBtnGetAvailableBindDevList", kGetBindableDevices, nullptr},
    {4, 3, S::DevMngPage, "page_3",
     QT_TRANSLATE_NOOP("MainWidget",
                       "请在左上方的设备列表内点击一个设备节点,以便在其正下方的列表内查看该设备绑定给了哪些用户"),
     "/images/help/unbind.gif"},

    {5, 0, S::MainWindow, kNavPreview, kClickRightButton, nullptr},
    {5, 1, S::MainWindow, "widget_8",
     QT_TRANSLATE_NOOP("MainWidget", "请用鼠标[右键]点击 右侧红色虚框内的[设备节点]，然后选中菜单项: [删除设备]"),
     "/images/help/delDev.gif"},

    {6, 0, S::MainWindow, kNavAccounts, kClickRightButton, nullptr},
    {6, 1, S::AccountPage, "widget_7",
     QT_TRANSLATE_NOOP("MainWidget",
                       "请用鼠标[右键]点击 红色虚框内的空白处，然后选中菜单项: [添加用户], \n输入用户资料后点击[添加]按钮"),
     "/images/help/addUser.gif"},

    {7, 0, S::MainWindow, kNavAccounts, kClickRightButton, nullptr},
    {7, 1, S::AccountPage, "widget_5",
     QT_TRANSLATE_NOOP("MainWidget",
                       "请在左下角的下拉列表框中选择一个用户类型,并按下F5获取用户列表\n 待服务器返回列表后, 双击要修改的用户所在的行"),
     "/images/help/modifyUserInfo.gif"},

    {8, 0, S::MainWindow, kNavAccounts, kClickRightButton, nullptr},
    {8, 1, S::AccountPage, "widget_5",
     QT_TRANSLATE_NOOP("MainWidget",
                       "请在左下角的下拉列表框中选择一个用户类型,并按下F5获取用户列表, 待服务器返回列表后\n选中要删除的用户并按下鼠标右键选中[删除设备]菜单项"),
     "/images/help/delUser.gif"},
};
}  // namespace

const GuideTourStep* GuideTour::Find(int task, int step)
{
    for (const GuideTourStep& entry : kTourSteps) {
        if (entry.task == task && entry.step == step)
            return &entry;
    }
    return nullptr;
}

void GuideTour::ShowGuideStep(QWidget* mainWindow, QGuideFrame* frame, HelpWidget* help, int task, int step,
                              const TargetLookup& lookup)
{
    if (!frame)
        return;
    frame->setGeometry(0, 0, mainWindow->width(), mainWindow->height());
    // Recorded before the table is searched, so the pair is kept even when the table has no such
    // step or its control is absent.
    if (help) {
        help->m_nTask = task;
        help->m_nStep = step;
    }
    const GuideTourStep* entry = Find(task, step);
    if (!entry)
        return;
    QWidget* target = lookup ? lookup(entry->scope, entry->target) : nullptr;
    if (!target)
        return;

    // The control and the frame may have different parents, so the corner goes through screen
    // coordinates: a control at (300, 200) on the screen, with the frame's origin at (100, 50), is
    // framed at (200, 150).
    const QPoint topLeft = frame->mapFromGlobal(target->mapToGlobal(QPoint(0, 0)));
    const QString gifPath =
        entry->gif ? QCoreApplication::applicationDirPath() + QString::fromLatin1(entry->gif) : QString();
    frame->ShowStep(QCoreApplication::translate("MainWidget", entry->text), QRect(topLeft, target->size()),
                    gifPath);
    frame->show();
}

void GuideTour::Attach(QWidget* mainWindow, QGuideFrame* frame, const HelpPanel& helpPanel,
                       const TargetLookup& lookup)
{
    // The lambdas keep copies of the lookups, and mainWindow is their context object, so the
    // connections end with it. The help panel is asked for at each signal because it may not have
    // existed when Attach ran.
    QObject::connect(frame, &QGuideFrame::NextSignal, mainWindow, [=] {
        HelpWidget* help = helpPanel();
        if (help)
            ShowGuideStep(mainWindow, frame, help, help->m_nTask, help->m_nStep + 1, lookup);
    });
    QObject::connect(frame, &QGuideFrame::CancelSignal, mainWindow, [=] {
        frame->hide();
        if (HelpWidget* help = helpPanel()) {
            help->m_nStep = 0;
            help->m_nTask = 0;
        }
    });
}
