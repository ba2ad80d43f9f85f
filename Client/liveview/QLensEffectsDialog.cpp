/*
 * Shows the fisheye picture of a stream that already plays in a pane, spread over three views that
 * the display library draws into. ShowFishEye makes the hidden preset editor, sets the title and
 * calls StartFishEye, which registers a request and gives the library the window handles together
 * with the request's id. Mode changes and the stop travel as messages to the dialog's own native
 * window. Closing has two stages: OnCloseSlot sends the stop and hides the dialog, and a delayed
 * close() then destroys it.
 */
#include "QLensEffectsDialog.h"

#include "QLenEffectPresetDlg.h"
#include "QView.h"

#include "CLogicButton.h"
#include "CNormalSendBuffer.h"
#include "FramelessWindow.h"
#include "QTitleBarButton.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"
#include "Ostrel/Ostrel.h"
#include "platform/message/WindowMessages.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// The constructor overwrites this, so a new dialog takes over from one still waiting for its
// deletion. A dialog clears it only while it is still the one named here.
QPointer<QLensEffectsDialog> CurrentFishEyeDialog;

namespace {

// Shared by the dialogs of this class and read when OnCloseSlot starts its timer, so a change
// affects later closes and not timers already running.
int g_deleteDelayMs = QLensEffectsDialog::DeleteDelayMs;

// Gives free functions and members one fixed translation context, the class name. Texts looked up
// under another context would not find their translations.
QString Tr(const char* text) { return QCoreApplication::translate("QLensEffectsDialog", text); }

void* WindowOf(const QView* pane) { return reinterpret_cast<void*>(pane->WndID()); }

// The library never answers this request: it ends by its time-out.
void CALLBACK PlayFishEyeCallback(int, void*) {}

} // namespace

// setupUi must come first because the window title is read from the label it creates. With
// WA_DeleteOnClose a close() destroys the object, so the dialog has to be made with new.
QLensEffectsDialog::QLensEffectsDialog(QWidget* parent) : QDialog(parent)
{
    setupUi();
    OwnedWindow::SetWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_pLabelTitle->text());
    CurrentFishEyeDialog = this;
}

QLensEffectsDialog::~QLensEffectsDialog()
{
    // The play request goes with the dialog; its id must not stay for the time-out to find.
    for (QObject* child : children())
        if (auto* request = qobject_cast<QSendToServerBuffer*>(child))
            if (request->m_nRequestID)
                RemoveRequest(request->m_nRequestID);
    // An older dialog can be destroyed after a newer one has become current; without the test it
    // would wipe the newer one's entry.
    if (CurrentFishEyeDialog == this)
        CurrentFishEyeDialog = nullptr;
}

void QLensEffectsDialog::setupUi()
{
    setObjectName("QLensEffectsDialog");
    resize(977, 735);
    setStyleSheet("QDialog{border:1px solid black;}");
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(1, 1, 1, 1);
    gridLayout->setSpacing(0);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setFixedHeight(20);
    auto* gridLayout_3 = new QGridLayout(m_pWidgetTitle);
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    gridLayout_3->setSpacing(0);
    m_pLabelTitle = new QLabel(m_pWidgetTitle);
    m_pLabelTitle->setObjectName("m_pLabelTitle");
    m_pLabelTitle->setMinimumWidth(300);
    m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
    gridLayout_3->addWidget(m_pLabelTitle, 0, 0);
    gridLayout_3->addItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pBtnClose_ex1 = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose_ex1->setObjectName("m_pBtnClose_ex1");
    m_pBtnClose_ex1->setFixedSize(31, 18);
    m_pBtnClose_ex1->setStyleSheet(QString());
    gridLayout_3->addWidget(m_pBtnClose_ex1, 0, 2);
    gridLayout->addWidget(m_pWidgetTitle, 0, 0, 1, 2);

    widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* gridLayout_7 = new QGridLayout(widget_2);
    gridLayout_7->setObjectName("gridLayout_7");
    gridLayout_7->setContentsMargins(9, 0, 9, 9);
    widgetMain = new QWidget(widget_2);
    widgetMain->setObjectName("widgetMain");
    auto* mainLayout = new QVBoxLayout(widgetMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(widgetMain);
    stackedWidget->setObjectName("stackedWidget");
    page_2 = new QWidget();
    page_2->setObjectName("page_2");
    auto* gridLayout_5 = new QGridLayout(page_2);
    gridLayout_5->setObjectName("gridLayout_5");
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    widget = new QWidget(page_2);
    widget->setObjectName("widget");
    auto* viewsLayout = new QGridLayout(widget);
    viewsLayout->setContentsMargins(0, 0, 0, 0);
    m_pView_5 = new QView(widget);
    m_pView_5->setObjectName("m_pView_5");
    // setFixedSize resizes at once, before the first layout pass, so ShowFishEye can read 420 by
    // 420 from size() and give it to the editor while the dialog is still hidden.
    m_pView_5->setFixedSize(420, 420);
    m_pView_5->setFocusPolicy(Qt::StrongFocus);
    viewsLayout->addWidget(m_pView_5, 0, 0);
    m_pView_6 = new QView(widget);
    m_pView_6->setObjectName("m_pView_6");
    m_pView_6->setFixedSize(420, 420);
    m_pView_6->setFocusPolicy(Qt::StrongFocus);
    viewsLayout->addWidget(m_pView_6, 0, 1);
    gridLayout_5->addWidget(widget, 0, 0);
    widget_3 = new QWidget(page_2);
    widget_3->setObjectName("widget_3");
    auto* thirdLayout = new QGridLayout(widget_3);
    thirdLayout->setContentsMargins(0, 0, 0, 0);
    m_pView_7 = new QView(widget_3);
    m_pView_7->setObjectName("m_pView_7");
    m_pView_7->setFixedHeight(278);
    m_pView_7->setFocusPolicy(Qt::StrongFocus);
    thirdLayout->addWidget(m_pView_7, 0, 0);
    gridLayout_5->addWidget(widget_3, 1, 0);
    stackedWidget->addWidget(page_2);
    mainLayout->addWidget(stackedWidget);
    gridLayout_7->addWidget(widgetMain, 0, 0, 1, 4);

    widget_4 = new QWidget(widget_2);
    widget_4->setObjectName("widget_4");
    auto* verticalLayout = new QVBoxLayout(widget_4);
    verticalLayout->setObjectName("verticalLayout");
    radioButton_2 = new QRadioButton(widget_4);
    radioButton_2->setObjectName("radioButton_2");
    // setChecked emits no clicked signal, so choosing the starting mode here posts no mode
    // message.
    radioButton_2->setChecked(true);
    verticalLayout->addWidget(radioButton_2);
    radioButton = new QRadioButton(widget_4);
    radioButton->setObjectName("radioButton");
    verticalLayout->addWidget(radioButton);
    pushButton = new QPushButton(widget_4);
    pushButton->setObjectName("pushButton");
    verticalLayout->addWidget(pushButton);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_7->addWidget(widget_4, 0, 4);
    gridLayout->addWidget(widget_2, 1, 0, 1, 2);

    retranslateUi();
    connect(m_pBtnClose_ex1, &QPushButton::clicked, this, &QLensEffectsDialog::OnCloseSlot);
    // Uses clicked and not toggled: toggled would fire for both buttons on one switch, and the
    // slot would post two modes.
    connect(radioButton_2, &QRadioButton::clicked, this, &QLensEffectsDialog::OnChangeModeSlot);
    connect(radioButton, &QRadioButton::clicked, this, &QLensEffectsDialog::OnChangeModeSlot);
    connect(pushButton, &QPushButton::clicked, this, &QLensEffectsDialog::OnCfgPresetSlot);
}

void QLensEffectsDialog::retranslateUi()
{
    m_pLabelTitle->setText(Tr("实时预览"));
    m_pBtnClose_ex1->setText(QString());
    m_pBtnClose_ex1->setToolTip(Tr("关闭"));
    radioButton_2->setText(Tr("半球"));
    radioButton->setText(Tr("圆柱"));
    pushButton->setText(Tr("设置鱼眼预置点"));
}

// winId() creates the native window if there is none yet, so this also works before the dialog is
// first shown.
HWND QLensEffectsDialog::MessageWindow() { return HWND(winId()); }

// The result does not tell whether the library accepted the start; ViewsStarted() does.
bool QLensEffectsDialog::ShowFishEye(QView* pane, QString strDevID, int nStream, int nChannel, quintptr)
{
    m_strDevID = strDevID;
    if (!m_pPresetDlg) {
        // The editor's snapshot area has the source view's size, so the points it keeps are pixels
        // of the source view too.
        m_pPresetDlg = new QLenEffectPresetDlg(m_pView_5->size(), strDevID, this);
        m_pPresetDlg->setGeometry(geometry());
        // Equal minimum and maximum pin the editor to the size the dialog has at this moment.
        m_pPresetDlg->setMinimumSize(size());
        m_pPresetDlg->setMaximumSize(size());
        m_pPresetDlg->hide();
    }
    // The four-argument arg() fills %1 to %4 in one pass, then each single arg() takes the lowest
    // number left. Device A1, channel 0 and stream 1 end in "A1", then "0" at %5 and "1" at %7.
    m_pLabelTitle->setText(QStringLiteral("%1,%2:%3, %4:%5, %6:%7 ")
                               .arg(Tr("鱼眼实时预览："), Tr("设备ID"), strDevID, Tr("通道"))
                               .arg(nChannel)
                               .arg(Tr("码流类型"))
                               .arg(nStream));
    m_pView_5->TrimTileMenu(true);
    m_pView_6->TrimTileMenu(false);
    m_pView_7->TrimTileMenu(false);
    StartFishEye(false, pane, strDevID, nStream, nChannel);
    return true;
}

// Does nothing when asked to close, since the stop goes out from OnCloseSlot, and nothing without
// a pane, whose window and connection state are needed.
void QLensEffectsDialog::StartFishEye(bool bClose, QView* pane, QString strDevID, int nStream, int nChannel)
{
    if (bClose || !pane)
        return;
    // The dialog is the request's parent, which is how the destructor finds it among its children
    // and takes its id out of the table.
    auto* request = new CNormalSendBuffer(strDevID, this, nChannel, 0, 0, this);
    request->m_pTarget = pane;
    // Registered before the library call because the id itself travels as the user pointer of that
    // call.
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    // A named array keeps the UTF-8 bytes alive for the whole call; data() of a temporary would
    // dangle by the time play runs.
    QByteArray id8 = strDevID.toUtf8();
    // Both entry points take the same arguments, so the connection state of the pane picks the
    // function and one call serves both.
    auto play = pane->P2PState() == 1 ? &OSTREL_P2pPlayFishEye : &OSTREL_PlayFishEye;
    const int result = play(&PlayFishEyeCallback, id8.data(), nStream, nChannel, WindowOf(pane), WindowOf(m_pView_5),
                            WindowOf(m_pView_6), WindowOf(m_pView_7), reinterpret_cast<void*>(winId()),
                            reinterpret_cast<void*>(uintptr_t(id)));
    if (result == 1) {
        m_bViewsStarted = true;
        // The library draws the views now: the tiles paint nothing of their own over them.
        for (QView* view : {m_pView_5, m_pView_6, m_pView_7})
            view->SetVideoTileEnabled(false);
        ConnectTimerTimeout(request, this, {}, RequestLimitMs);
        StartRequestTimer(request);
        return;
    }
    // The library refused: the id leaves the table before the request is deleted, so the table is
    // not left with a pointer to freed memory.
    RemoveRequest(id);
    delete request;
}

// Searches the editor's direct children on each call, so there is no index to keep in step when
// markers are added or deleted. Markers without a record are passed over.
CLogicButton* QLensEffectsDialog::FindPresetButtonByZone(int nZone) const
{
    if (!m_pPresetDlg || !m_pPresetDlg->SnapshotArea())
        return nullptr;
    for (QObject* child : m_pPresetDlg->SnapshotArea()->children())
        if (auto* marker = qobject_cast<CLogicButton*>(child))
            if (marker->m_pPrePoint && marker->m_pPrePoint->nZone == nZone)
                return marker;
    return nullptr;
}

void QLensEffectsDialog::OnChangeModeSlot(bool)
{
    // The sender decides, not the checked flag: radioButton_2 gives 0, any other sender, or a
    // direct call without one, gives 1. Clicking the button already chosen posts its mode again.
    const LPARAM mode = sender() == radioButton_2 ? 0 : 1;
    platform::message::PostMessage(MessageWindow(), ModeMessage, 0, mode);
}

void QLensEffectsDialog::OnCfgPresetSlot()
{
    if (!m_pPresetDlg)
        return;
    // Taken at each opening and before the editor appears, so the markers are placed over a fresh
    // picture.
    m_pPresetDlg->LoadSnapshot();
    m_pPresetDlg->show();
    m_pPresetDlg->raise();
    m_pPresetDlg->activateWindow();
}

void QLensEffectsDialog::OnCloseSlot()
{
    // The close button and Escape both lead here. A second run would send the stop again and start
    // a second deletion timer.
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Sent, not posted: the library has stopped drawing into the views when the call returns.
    platform::message::SendMessage(MessageWindow(), StopMessage, 0, 0);
    hide();
    QPointer<QLensEffectsDialog> self(this);
    QTimer::singleShot(g_deleteDelayMs, Qt::CoarseTimer, this, [self] {
        if (!self)
            return;
        // Until now the hidden dialog could still be the current one, which is why readers have to
        // check that it is visible.
        if (CurrentFishEyeDialog == self)
            CurrentFishEyeDialog = nullptr;
        // WA_DeleteOnClose turns this close into the deletion, even though the dialog is already
        // hidden.
        self->close();
    });
}

void QLensEffectsDialog::SetDeleteDelayForTesting(int milliseconds) { g_deleteDelayMs = milliseconds; }

void QLensEffectsDialog::mousePressEvent(QMouseEvent* event)
{
    // The title bar is a direct child, so its geometry and the event position share the dialog's
    // coordinates. Presses elsewhere take the normal path.
    if (m_pWidgetTitle->geometry().contains(event->position().toPoint())) {
        FramelessWindow::StartNativeMove(this, event);
        return;
    }
    QDialog::mousePressEvent(event);
}

// The base class is not called: its Escape handling would hide the dialog without sending the
// stop. Enter therefore presses no default button either.
void QLensEffectsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        OnCloseSlot();
}
