/*
 * Runs the operator's main window: it builds the pages, ties the device trees to the live view,
 * sends the window's own platform requests and shows what the platform pushes. A request is
 * registered under an id that travels through the library as the user pointer; the answer looks
 * that id up and moves to a slot on the GUI thread, which stops the timer and releases the
 * request. The constructor comes first, InitAfterLogin then fits the window to the user type and
 * screen, and LoadDeviceLists fills the trees through the list loader. A refresh, a filter change
 * or a list button repeats that loading.
 */
#include "MainWidget.h"

#include "AlarmPageLink.h"
#include "QQueryLogWidget.h"

#include "AccountPageLink.h"
#include "AlarmStatusWidget.h"
#include "ContentsMinimum.h"
#include "BatchDeviceDeletion.h"
#include "OutlivingProcess.h"
#include "ProgramWindows.h"
#include "CAlarmMsgData.h"
#include "CTreeItemAlarmLogData.h"
#include "TreeItem.h"
#include "CNormalSendBuffer.h"
#include "QGetChannelAnalogSendData.h"
#include "CDevAHostStatusSendBuffer.h"
#include "ClientPaths.h"
#include "CtreeitemData.h"
#include "DesktopLockPause.h"
#include "DeviceListLoader.h"
#include "GuideTour.h"
#include "HelpWidget.h"
#include "LanguageLoader.h"
#include "MainWindowMapLinks.h"
#include "MapLinks.h"
#include "MainWindowRules.h"
#include "MsgWidget.h"
#include "OutsideModules.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"
#include "PlayerHandoff.h"
#include "ProcessOfflineDevThread.h"
#include "ProcessMemorySampler.h"
#include "ProcessProbes.h"
#include "QAppEventFilter.h"
#include "DeviceAdminPageLink.h"
#include "QClubAddDevWidget.h"
#include "QDevManageWidget.h"
#include "QDevMapWidget.h"
#include "QProcessPredistributionDev.h"
#include "QGetPositionWidget.h"
#include "QGuideFrame.h"
#include "QLeftPanelCtrlButton.h"
#include "QLocalPropertyWidget.h"
#include "QMessageBoxEx.h"
#include "QMySplitter.h"
#include "QNoteMsgWidget.h"
#include "QPngLineEdit.h"
#include "OptionIni.h"
#include "liveview/LiveViewScreenTable.h"
#include "liveview/PreviewWidget.h"
#include "liveview/QLensEffectsDialog.h"
#include "TreePageActions.h"
#include "CLogicButton.h"
#include "platform/message/WindowMessages.h"
#include "platform/ownedwindow/OwnedWindow.h"
#include "liveview/QView.h"
#include "liveview/QPtzButton.h"
#include "liveview/ViewModelTemplate.h"
#include "liveview/VoiceState.h"
#include "playback/PlayBackPage.h"
#include "QTreeViewModel.h"
#include "QUserMngWidget.h"
#include "RecordField.h"
#include "QAboutDialog.h"
#include "RequestTable.h"
#include "SoundPlayer.h"
#include "TextTables.h"
#include "TreeItemRole.h"
#include "Ui_MainWidget.h"

#include "Ostrel/Ostrel.h"
#include "platform/Tick.h"

#include <QHeaderView>
#include <QWindow>
#include <QToolButton>
#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QThread>
#include <QUrl>

#include <cstddef>
#include <cstring>
#include <utility>

// The static library callbacks reach the window through this pointer. It is set at the start of
// the constructor and cleared at the start of the destructor, so each callback that uses it must
// test it for null first.
MainWidget* g_pMainWidget = nullptr;

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("MainWidget", text);
}

// The settings are opened at each call and nothing is kept here, so a value saved elsewhere in the
// program counts from the next call on. The clock tick relies on this for the language.
QVariant OptionValue(const QString& key, const QVariant& fallback)
{
    QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    return ini.value(key, fallback);
}

// Without a factory file the fallback is used as it stands; with one, the fallback still covers a
// key that is absent.
QString BrandingValue(const QString& key, const QString& fallback)
{
    const QString path = LanguageLoader::FactoryIniPath();
    if (path.isEmpty())
        return fallback;
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

// The fallback is the size the form was designed for, so without a screen the ratios in
// ApplyScreenSizes leave the designed sizes unchanged.
QSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1680, 1050);
}

// A figure that changes every second is shown in room kept for the widest it can read, so a longer
// one is never cut while the bar waits to be laid out again.
void KeepRoomFor(QLabel* label, const QString& widest)
{
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 2 * label->margin());
}

void FixSize(QWidget* widget, int width, int height)
{
    widget->setMinimumSize(width, height);
    widget->setMaximumSize(width, height);
}

// Shapes each PTZ button by its picture; with a scale other than 1 (numerator / denominator, once,
// over the form's places) the pad and its buttons first take that share of their size. A missing
// picture leaves its button unshaped.
void ShapePtzPad(Ui_MainWidget* ui, int numerator, int denominator)
{
    const std::pair<QPushButton*, const char*> pad[] = {
        {ui->m_pBtnL, "./images/ptz/left.png"},          {ui->m_pBtnLT, "./images/ptz/topleft.png"},
        {ui->m_pBtnT, "./images/ptz/up.png"},            {ui->m_pBtnRT, "./images/ptz/topright.png"},
        {ui->m_pBtnR, "./images/ptz/right.png"},         {ui->m_pBtnRD, "./images/ptz/buttomright.png"},
        {ui->m_pBtnD, "./images/ptz/buttom.png"},        {ui->m_pBtnLD, "./images/ptz/buttomleft.png"},
        {ui->m_pBtnCenter, "./images/ptz/center.png"}};
    // Multiplies before dividing, because a share below 1 would be cut to 0 in integers. For a
    // place of 60 at 1366 over 1680 this gives 81960 / 1680 = 48.
    const auto scaled = [=](int n) { return n * numerator / denominator; };
    const QSize least = ui->widget_35->minimumSize();
    ui->widget_35->setMinimumSize(scaled(least.width()), scaled(least.height()));
    for (const auto& [button, file] : pad) {
        const QRect designed = button->geometry();
        const QRect place(scaled(designed.x()), scaled(designed.y()), scaled(designed.width()),
                          scaled(designed.height()));
        button->setGeometry(place);
        QPixmap picture(QString::fromLatin1(file));
        if (picture.isNull())
            continue;
        // The mask is laid over the button in the button's own pixels, so the picture must first
        // have exactly the button's size. Otherwise the area that takes clicks would not match the
        // area that is seen.
        if (picture.size() != place.size())
            picture = picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        button->setMask(picture.mask());
    }
}

// Logs the result and ignores the user pointer, so a PTZ command needs no registered request, no
// time-out and no change to the GUI thread.
void PtzCtrlCallback(int result, void*)
{
    qDebug() << "PTZCtrlCallback" << result;
}

// Six rules: the normal, hover and pressed pictures for "statusProperty" false, then true.
QString StatusStyleSheet(const char* buttonName, const QStringList& offImages, const QStringList& onImages)
{
    static const char* const states[] = {"", ":hover", ":pressed"};
    QString sheet;
    for (bool on : {false, true}) {
        // Both lists must hold three paths in the order normal, hover, pressed, since the index
        // runs from 0 to 2. A button with a single picture for a state passes it three times, as
        // the record button does.
        const QStringList& images = on ? onImages : offImages;
        for (int i = 0; i < 3; ++i)
            sheet += QString("QPushButton#%1[statusProperty=\"%2\"]%3{border-image:url(%4);}")
                         .arg(buttonName, on ? "true" : "false", states[i], images[i]);
    }
    return sheet;
}

// Builds the three paths of a button state: the stem "listen" gives
// ./images/playctrl/listen_01.png, listen_02.png and listen_03.png, in the order StatusStyleSheet
// expects.
QStringList PlayCtrlImages(const char* stem)
{
    QStringList images;
    for (int i = 1; i <= 3; ++i)
        images << QString("./images/playctrl/%1_0%2.png").arg(stem).arg(i);
    return images;
}

// The order is part of the PTZ protocol: SendPtzFromSender sends the position plus one as the
// command, so m_pBtnL is 1 and m_pBtnRD is 8. Moving a name changes what its button does. The
// constructor also looks each name up in the form, so a renamed button must be renamed here.
const char* const kPtzButtons[] = {"m_pBtnL", "m_pBtnR", "m_pBtnT", "m_pBtnD", "m_pBtnLT", "m_pBtnLD", "m_pBtnRT", "m_pBtnRD"};
}  // namespace

// Gathers the real library functions in one table, so that the window calls the platform through
// its members and can be given others. The request methods of the window test their member for
// null and then send nothing.
MainWindowPlatform MainWindowPlatform::Ostrel()
{
    MainWindowPlatform calls;
    calls.getAreaList = &OSTREL_GetAreaList;
    calls.getDevList = &OSTREL_GetDevList;
    calls.ptzCtl = &OSTREL_PTZCtl;
    calls.getAlarmEnable = &OSTREL_GetAlarmEnable;
    calls.getJurisdiction = &OSTREL_GetJurisdiction;
    calls.getDayAlarms = &OSTREL_GetDayAlarms;
    calls.getChannelAnalog = &OSTREL_GetChannelAnalog;
    calls.setChannelAna = &OSTREL_SetChannelAna;
    calls.setChannelAnalog = &OSTREL_SetChannelAnalog;
    calls.setRegServerConnStateCallback = &OSTREL_SetRegServerConnStateCallback;
    calls.setAlarmInfoReaded = &OSTREL_SetAlarmInfoReaded;
    calls.queryNoReadAlarmInfo = &OSTREL_QueryNoReadAlarmInfo;
    calls.isInputDesktopLocked = &IsInputDesktopLocked;
    calls.pickDeviceListFile = &BatchDeviceDeletion::PickDeviceListFile;
    return calls;
}

// The window first registers itself with the global links and hosts, then builds the form,
// replaces the placeholder pages by the real ones and wires the signals. The device trees are
// still without their headers and the loader without a user type when this ends; InitAfterLogin
// supplies both, so it has to run before LoadDeviceLists.
MainWidget::MainWidget(const LoginSession& session, const MainWindowPlatform& platform, QWidget* parent)
    : QWidget(parent), ui(new Ui_MainWidget), m_session(session), m_platform(platform)
{
    g_pMainWidget = this;
    g_pMainWindowLink = this;
    PanelHost::Register(this);
    SetTreeHost(this);
    SetLiveViewHost(this);
    m_restartProgram = [] {
        // Once the loop is asked to end, no window-system event is read again: the windows go first,
        // so the new copy's start (a fork of this whole process) and the shut-down leave none that a
        // window manager's ping would wait on.
        WithdrawProgramWindows();
        QCoreApplication::exit(0);
        // The exit call above just asks the event loop to end and then returns, so this line still
        // runs and the new copy is started before this process has finished shutting down.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    PredistributionStateTextMap = {{0, Tr("待处理")}, {1, Tr("已通过")}, {2, Tr("已拒绝")}, {3, Tr("处理失败")}};

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The program's modal forms have no parent; each stays in front of the window it blocks.
    OwnedWindow::KeepModalWindowsInFront(this);
    ui->setupUi(this);
    m_pOutsideModules =
        std::make_unique<OutsideModules>(OptionValue("LocalBase/language", "zh-CN.qm").toString());
    setWindowTitle(BrandingValue("LocalBase/aboutTitle", Tr("Quellin平台客户端")));
    setWindowIcon(QIcon("./images/logo.png"));

    // Types that cross threads in queued signals.
    qRegisterMetaType<Qt::Orientation>("Qt::Orientation");
    qRegisterMetaType<_ALARM_INFO*>("_ALARM_INFO*");
    qRegisterMetaType<_ALARMHOST_STATUS_INFO*>("_ALARMHOST_STATUS_INFO*");
    qRegisterMetaType<QDevTreeView*>("QDevTreeView*");

    // Page 2 of the stack: the maps take the place the form keeps for them.
    InstallMainWindowMapLinks(this);
    m_pTreePageActions = std::make_unique<TreePageActions>(this);
    SetTreePageHost(m_pTreePageActions.get());
    m_pDevMapWidget = new QDevMapWidget();
    // The new page is inserted at the placeholder's index, which pushes the placeholder one place
    // on; taking that out leaves the page numbers as they were, and OnChangePageSlot depends on
    // them. The stack does not delete what it removes, so the placeholder is deleted here, and the
    // form's pointer is then aimed at the new page so that it does not dangle.
    ui->stackedWidget->insertWidget(ui->stackedWidget->indexOf(ui->map), m_pDevMapWidget);
    ui->stackedWidget->removeWidget(ui->map);
    delete ui->map;
    ui->map = m_pDevMapWidget;
    m_pDevMapWidget->setObjectName("map");
    // Page 1 of the stack: remote playback in the place the form keeps for it.
    m_pPlayBackPage = new PlayBackPage();
    m_pPlayBackPage->setObjectName("playback");
    ui->stackedWidget->insertWidget(ui->stackedWidget->indexOf(ui->playback), m_pPlayBackPage);
    ui->stackedWidget->removeWidget(ui->playback);
    delete ui->playback;
    ui->playback = m_pPlayBackPage;
    if (!m_pGetPositionWidget) {
        m_pGetPositionWidget = new QGetPositionWidget(ClientPaths::ProgramFolder() + "/GetPosition.html");
        // Modal and frameless, this window is built once and shown again by GetPositionSlot for
        // each device whose place is to be picked.
        m_pGetPositionWidget->setAttribute(Qt::WA_ShowModal);
        m_pGetPositionWidget->setWindowFlags(m_pGetPositionWidget->windowFlags() | Qt::FramelessWindowHint);
        m_pGetPositionWidget->m_pOpener = this;
        m_pGetPositionWidget->hide();
    }

    m_pMsgWidget = new MsgWidget(this);
    m_pMsgWidget->hide();
    connect(m_pMsgWidget, &MsgWidget::SwitchScreenMsgListSignal, this, &MainWidget::SwitchScreenMsgList);
    // The result list and, below, the alarm list are obtained from the message panel, so the panel
    // has to be built before either pointer is taken.
    m_pOptResultWidget = m_pMsgWidget->OptResultWidget();
    m_pAccountPageLink = std::make_unique<AccountPageLink>(this);
    m_pDeviceAdminLink = std::make_unique<DeviceAdminPageLink>(this);
    m_pAlarmMsgWidget = m_pMsgWidget->AlarmMsgWidget();
    m_pAlarmPageLink = std::make_unique<AlarmPageLink>(this);
    // Page 4 of the stack: the log page takes the place the form keeps for it.
    m_pQueryLogWidget = new QQueryLogWidget();
    if (m_platform.queryNoReadAlarmInfo)
        m_pQueryLogWidget->SetUnreadCountCall(m_platform.queryNoReadAlarmInfo);
    ui->stackedWidget->insertWidget(ui->stackedWidget->indexOf(ui->log), m_pQueryLogWidget);
    ui->stackedWidget->removeWidget(ui->log);
    delete ui->log;
    ui->log = m_pQueryLogWidget;
    m_pQueryLogWidget->setObjectName("log");
    if (m_platform.setRegServerConnStateCallback)
        m_platform.setRegServerConnStateCallback(&OnConnStateCallback, this);

    // Mouse releases on these tiles come back to eventFilter, which turns the tile into a page
    // number. A tile missing from either list would not change the page that way.
    for (QWidget* tile : {static_cast<QWidget*>(ui->m_pWidgetPreView), static_cast<QWidget*>(ui->m_PWidgetUserMng),
                          static_cast<QWidget*>(ui->m_pWidgetPlayback), static_cast<QWidget*>(ui->m_pWidgetMap),
                          static_cast<QWidget*>(ui->m_pWidgetLog), static_cast<QWidget*>(ui->m_pWidgetAreaMng),
                          static_cast<QWidget*>(ui->m_pWidgetDevMng), static_cast<QWidget*>(ui->m_pWidgetpdtdMsg),
                          static_cast<QWidget*>(ui->m_pWidgetgdglMsg), static_cast<QWidget*>(ui->m_pWidgetTjfxMsg)})
        tile->installEventFilter(this);
    // The pages 9, 10 and 11 are offered to the user types 1 and 3; for other types their tiles
    // are hidden.
    if (m_session.userType != 1 && m_session.userType != 3) {
        ui->m_pWidgetpdtdMsg->hide();
        ui->m_pWidgetgdglMsg->hide();
        ui->m_pWidgetTjfxMsg->hide();
    }

    m_pLeftPanelCtrlButton = new QLeftPanelCtrlButton(this);
    m_pLeftPanelCtrlButton->hide();
    // One tick a second drives the clock, the change of day in the count, the CPU share and the
    // request for the memory figure, all in OnUpdateTimeSlot.
    m_pClockTimer = new QTimer(this);
    connect(m_pClockTimer, &QTimer::timeout, this, &MainWidget::OnUpdateTimeSlot);
    m_pClockTimer->start(1000);
    m_pMemorySampler = new ProcessMemorySampler(this);
    // The shift gives whole mebibytes, so 130023424 bytes is shown as 124.00M.
    connect(m_pMemorySampler, &ProcessMemorySampler::Measured, this, [this](quint32 bytes) {
        if (bytes != 0)
            ui->m_pLabelMem->setText(QString("%1M").arg(double(bytes >> 20), 0, 'f', 2));
    });
    connect(this, &MainWidget::HideNoteMsgWidgetSignal, this, &MainWidget::OnHideNoteMsgWidgetSlot);

    m_pSearchTree = ui->m_pTreeWidgetSearch;
    connect(m_pSearchTree, &QDevTreeView::SetFocusViewSignal, this, &MainWidget::SetFocusViewSlot,
            Qt::UniqueConnection);
    m_pSearchTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pSearchTree->InitModel(false);
    m_pSearchTree->hide();
    // A preview asked for in a tree goes straight to the live view, without passing through this
    // window. InitDeviceTree makes the same two connections for the list trees.
    connect(m_pSearchTree, QOverload<bool, QString, int, int, QView*>::of(&QDevTreeView::PreViewSignal), ui->m_pVideoView,
            QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot));
    connect(m_pSearchTree, &QDevTreeView::SetFocusViewSignal, ui->m_pVideoView, &PreviewWidget::SetFocusViewSlot);

    m_pSearchEdit = new QPngLineEdit(QString(), ui->m_pLeSearch, ":/Resources/searchbtn.png");
    connect(m_pSearchEdit, &QPngLineEdit::BtnClickedSignal, this, &MainWidget::OnStopSearchSlot);
    connect(m_pSearchEdit, &QPngLineEdit::PressedEnterKeySignal, this, &MainWidget::SearchDevTextFilterChanged);
    m_pCurrentPage = ui->stackedWidget->currentWidget();
    connect(ui->m_pWidgetSpliter, &QCoolSpliterWidget::ShowLeftPanelSignal, this, &MainWidget::OnShowLeftPanelSlot);
    connect(this, &MainWidget::AlarmHostStatusChangeCallbackSignal, this,
            &MainWidget::AlarmHostStatusChangeCallbackSlot);
    // Queued, so the thread that emits goes on at once and the alarm is handled later on the GUI
    // thread. The record must therefore be on the heap and belong to nobody else: the slot takes
    // it over and frees it.
    connect(this, &MainWidget::AlarmInfoCallbackSignal, this, &MainWidget::AlarmInfoCallbackSlot,
            Qt::QueuedConnection);
    m_playSound = &SoundPlayer::PlayAsync;

    IndustryTextMap = {{1, Tr("企业类")}, {2, Tr("教育类")}, {3, Tr("医院类")}};
    OperateRightTextMap = {{0, Tr("高级")}, {1, Tr("普通")}};
    AlarmStateTextMap = {{0, Tr("未处理")}, {1, Tr("处理中")}, {2, Tr("已处理")}, {3, Tr("未读")}};
    for (QWidget* hidden : {static_cast<QWidget*>(ui->label_5), static_cast<QWidget*>(ui->label_9),
                            static_cast<QWidget*>(ui->m_phSlider3), static_cast<QWidget*>(ui->m_phSlider6)})
        hidden->hide();

    m_pNoteMsgWidget = new QNoteMsgWidget(ui->m_pWidgetBody);
    m_pNoteMsgWidget->hide();
    m_pPlayerHandoff = std::make_unique<PlayerHandoff>(PlayerHandoff::RequestKey());

    m_pGuideFrame = new QGuideFrame(this);
    // With this attribute a close would delete the frame. The tour's cancel button therefore hides
    // it, and the same frame serves the next tour.
    m_pGuideFrame->setAttribute(Qt::WA_DeleteOnClose);
    // The help panel is passed as a function because it is not built until the operator opens it;
    // its pointer taken here would stay null.
    GuideTour::Attach(this, m_pGuideFrame, [this] { return m_pHelpWidget; },
                      [this](GuideScope scope, const char* name) { return GuideTarget(scope, name); });
    m_pGuideFrame->hide();
    m_pMsgWidget->installEventFilter(this);

    m_pRightPanelTabs = new QButtonGroup(this);
    for (QPushButton* tab : {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4}) {
        m_pRightPanelTabs->addButton(tab);
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
    }
    connect(m_pRightPanelTabs, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &MainWidget::OnRightPanelTabSlot);

    connect(ui->m_pBtnExport, &QPushButton::clicked, this, &MainWidget::ExportSlot);
    ui->m_pWidgetSpliter->hide();
    ui->cbxViewMode->setView(new QListView(ui->cbxViewMode));
    connect(ui->m_pBtnLock, &QPushButton::clicked, this, [this] { OnChangePageSlot(5); });
    m_pMainSlider = new QSlider(Qt::Vertical, this);
    m_pMainSlider->setObjectName("MainSlider");
    m_pMainSlider->installEventFilter(this);
    // The range is that of an unsigned 16-bit volume, to which SetVolumeSliderValue also reduces
    // what it is given.
    m_pMainSlider->setRange(0, 65535);
    m_pMainSlider->hide();
    connect(ui->m_pBtnVoice, &QPushButton::clicked, this, [this] {
        if (m_pMainSlider->isVisible()) {
            m_pMainSlider->hide();
            return;
        }
        const QPoint corner = mapFromGlobal(ui->m_pBtnVoice->parentWidget()->mapToGlobal(ui->m_pBtnVoice->pos()));
        // The corner points are both part of the rectangle, so x from 10 to 29 is 20 pixels wide
        // and y from -100 to -1 is 100 pixels high: the slider stands directly above the voice
        // button, at the same place wherever the window lies on the screen.
        m_pMainSlider->setGeometry(QRect(QPoint(corner.x() + 10, corner.y() - 100), QPoint(corner.x() + 29, corner.y() - 1)));
        m_pMainSlider->raise();
        m_pMainSlider->show();
        m_pMainSlider->setFocus();
    });
    // The property is given a value from the start, because the picture rules of StatusStyleSheet
    // select on it being "true" or "false".
    for (QPushButton* button : {ui->m_pBtnTalk, ui->m_pBtnListen, ui->m_pBtnRecord})
        button->setProperty("statusProperty", false);

    ui->pushButton_3->hide();
    for (const char* name : kPtzButtons) {
        auto* button = findChild<QPtzButton*>(name);
        connect(button, &QPtzButton::MousePressEventSignal, this, &MainWidget::OnPtzMousePressEventSlot);
        connect(button, &QPtzButton::MouseReleaseEventSignal, this, &MainWidget::OnPtzMouseReleaseEventSlot);
    }

    // The window opens on the live view: widget_24 goes with page 0 and widget_36 with the titled
    // pages, and OnChangePageSlot swaps the two in the same way.
    ui->widget_24->show();
    ui->widget_36->hide();
    SetStatusText(QString("Version quellinV%1").arg(OptionValue("LocalBase/version", "6.0.0.0").toString()));

    // The live view: its tool row shows only on extra screens; the window's own chooser lists the
    // same templates and drives the live view's.
    PreviewWidget* liveView = ui->m_pVideoView;
    liveView->SetSubWidgetVisible(false);
    connect(ui->m_pToolButton, &QToolButton::clicked, liveView, &PreviewWidget::ShowMutilScreenMenuSlot);
    ui->cbxViewMode->clear();
    QStringList templateTexts;
    // The count says how many template texts to read, from ViewModel/m0 upwards: a count of 3
    // reads m0, m1 and m2. With a count of 0 the list handed on is empty.
    const int templateCount = OptionValue("ViewModel/cnt", 0).toInt();
    for (int k = 0; k < templateCount; ++k)
        templateTexts << OptionIni::TextValue(QString("ViewModel/m%1").arg(k));
    for (const auto& entry : MainWindowRules::ViewTemplates(templateTexts))
        ui->cbxViewMode->addItem(entry.first, entry.second);
    int lastTemplate = OptionIni::TextValue("ViewModel/lastModelIndex", "0").toInt();
    // The saved index may come from a longer list of templates, or be negative, so it falls back
    // to the first entry instead of leaving the chooser without a selection.
    if (lastTemplate < 0 || lastTemplate >= ui->cbxViewMode->count())
        lastTemplate = 0;
    ui->cbxViewMode->setCurrentIndex(lastTemplate);
    // Connected after the start index is set, so that setting it does not already change the live
    // view's model. The grid is built once by RebuildGrid just below.
    connect(ui->cbxViewMode, QOverload<int>::of(&QComboBox::currentIndexChanged), liveView, &PreviewWidget::SetViewModel);
    liveView->RebuildGrid(0, true);
    // The preview bar drives the live view; its volume slider sets what is heard.
    connect(ui->m_pBtnRecord, &QPushButton::clicked, liveView, &PreviewWidget::OnRecordSlot);
    connect(ui->m_pBtnTalk, &QPushButton::clicked, liveView, &PreviewWidget::OnTalkSlot);
    connect(ui->m_pBtnListen, &QPushButton::clicked, liveView, &PreviewWidget::OnListenSlot);
    connect(ui->m_pBtnSnapshot, &QPushButton::clicked, liveView, &PreviewWidget::OnSnapshotSlot);
    // This is the path from the operator's hand to the sound. The other direction,
    // SetVolumeSliderValue, blocks the signal so that the two cannot feed each other.
    connect(m_pMainSlider, &QSlider::valueChanged, liveView, &PreviewWidget::SetVolumeOfSelected);
    connect(liveView, &PreviewWidget::FocusViewSignal, m_pSearchTree, &QDevTreeView::OnFocusViewTreeItemSlot,
            Qt::UniqueConnection);
    connect(liveView, &PreviewWidget::SetNVRMenuStateSignal, m_pSearchTree, &QDevTreeView::SetNVRMenuStateSlot,
            Qt::UniqueConnection);
    LiveViewScreenTable::Fill(liveView);

    // The customer edition that keeps the logo tile names its web host here.
    const QString logoHost = OptionValue("Others/logoHost", QString()).toString();
    // The empty host has to be ruled out first: every text contains an empty one, so the
    // comparison alone would keep the tile in editions that name no host.
    if (logoHost.isEmpty() ||
        !BrandingValue("LocalBase/website", QString()).contains(logoHost, Qt::CaseInsensitive))
        ui->m_pWidgetlogo->hide();

    ui->widget_18->hide();

    // The loader is given a lookup instead of tree pointers, so it asks for a tree by list type
    // when it needs one, and null tells it there is none. It shares the window's status table.
    // ApplyUserType and LoadDeviceLists both use the loader, which is why it must exist before
    // either runs.
    m_pListLoader = new DeviceListLoader(
        {m_platform.getAreaList, m_platform.getDevList},
        [this](int listType) { return GetDeviceTreeByListType(listType); }, &m_deviceStatus, this);
    connect(m_pListLoader, &DeviceListLoader::ProgressSignal, this, &MainWidget::SetSplashDlgMsgSignal);
    connect(m_pListLoader, &DeviceListLoader::AreaRequestEndedSignal, this,
            [this] { ui->m_pBtnRefrushDevList->setEnabled(true); });
    connect(m_pListLoader, &DeviceListLoader::FinishedSignal, this, &MainWidget::FinishListLoading);
    // The tree is fetched through a function because the current list tree changes whenever the
    // operator switches lists.
    m_pBatchDeletion = std::make_unique<BatchDeviceDeletion>(this, m_platform.pickDeviceListFile,
                                                             [this] { return m_pCurrentListTree; });

    m_pDesktopLockPause = std::make_unique<DesktopLockPause>(m_platform.isInputDesktopLocked);
}

MainWidget::~MainWidget()
{
    // Nothing may reach the window from here on: pushes and answers find no window and no request.
    g_pMainWindowLink = nullptr;
    g_pMainWidget = nullptr;
    PanelHost::Unregister(this);
    SetTreeHost(nullptr);
    SetLiveViewHost(nullptr);
    SetTreePageHost(nullptr);
    delete m_pMemorySampler;  // no measurement is in flight once the labels go
    m_pMemorySampler = nullptr;
    m_pTreePageActions.reset();
    m_pAccountPageLink.reset();
    m_pAlarmPageLink.reset();
    m_pDeviceAdminLink.reset();
    // The request table is released while the form still stands, since the timers and time-out
    // actions of open requests refer to this window and its controls.
    ReleaseRequestTable();
    m_pOutsideModules.reset();
    // The updater outlives the window (it may be the one ending it).
    ReleaseOutlivingProcess(m_pUpdaterProcess);
    // Built without a parent widget, like the help panel below, so nothing else would free them.
    delete m_pGetPositionWidget;
    ResetMapLinks();
    delete m_pHelpWidget;
    delete ui;
}

// Finishes the window once the user type is known. The view mode is read first because the map
// tile's caption, the message tile and the last branch depend on it. ApplyUserType has to come
// before the lists are loaded, and the rights and the two alarm counts are asked for here but
// arrive later through the event loop, so the window can be shown before they are in.
bool MainWidget::InitAfterLogin()
{
    m_bViewMode = OptionValue("ViewModel/mode", false).toBool();
    // The idle time of the screen lock and the idle show starts now, not when the login began.
    if (AppEventFilterInstance)
        AppEventFilterInstance->ResetIdleTime();
    if (m_bViewMode)
        ui->widget_21->hide();
    RequestJurisdiction();
    ui->m_plabelLoginUser->setText(QString("%1(%2)").arg(m_session.alias, m_session.userName));
    static const QMap<int, const char*> typeTexts = {{1, "超级用户"}, {2, "区域用户"}, {3, "运营用户"},
                                                     {4, "接警用户"}, {5, "终端用户"}, {7, "测试员"},
                                                     {8, "维护员"},   {9, "散户"}};
    // A type without a text in the table, such as 6, leaves the label empty.
    ui->m_pLabelUserType->setText(typeTexts.contains(m_session.userType) ? Tr(typeTexts.value(m_session.userType))
                                                                          : QString());
    ApplyUserType();
    m_pPlayBackPage->HideRestrictedControl();
    m_pDeviceAdminLink->DevicePage()->SetResetFactoryVisible(false);

    // Set before the timer starts, so that the first check does not take the empty date for a
    // change of day and ask for the unread count a second time.
    m_dtCountDay = QDateTime::currentDateTime();
    auto* dayCheck = new QTimer(this);
    dayCheck->setObjectName("DayCheckTimer");
    connect(dayCheck, &QTimer::timeout, this, &MainWidget::OnDayCheck);
    dayCheck->start(5000);
    m_pQueryLogWidget->ApplyUserTypeRights();
    QueryUnreadAlarmCount();
    auto* desktopLockCheck = new QTimer(this);
    desktopLockCheck->setObjectName("DesktopLockTimer");
    // The lock state of the desktop is polled twice a second; no signal for it is used here.
    connect(desktopLockCheck, &QTimer::timeout, this, [this] { m_pDesktopLockPause->Poll(); });
    desktopLockCheck->start(500);

    // The number beside each tile is what OnChangePageSlot understands: up to 11 it is a page of
    // the stack, while 12 opens the help panel, 13 toggles the message panel and 14 opens the
    // website. In view mode the map tile keeps page 2 and changes just its caption.
    const struct {
        CToolButton* tile;
        const char* text;
        int page;
    } tiles[] = {{ui->m_pWidgetPreView, "视频预览", 0}, {ui->m_PWidgetUserMng, "用户管理", 6},
                 {ui->m_pWidgetDevMng, "设备管理", 8},  {ui->m_pWidgetAreaMng, "区域管理", 7},
                 {ui->m_pWidgetLog, "日记查询", 4},     {ui->m_pWidgetMap, m_bViewMode ? "OA系统" : "地图标注", 2},
                 {ui->m_pWidgetHelp, "帮助面板", 12},   {ui->m_pWidgetRtMsg, "实时消息", 13},
                 {ui->m_pWidgetlogo, "", 14},           {ui->m_pWidgetpdtdMsg, "派单调度", 9},
                 {ui->m_pWidgetgdglMsg, "工单管理", 10}, {ui->m_pWidgetTjfxMsg, "统计分析", 11}};
    for (const auto& entry : tiles)
        entry.tile->SetButtonInfo(*entry.text ? Tr(entry.text) : QString(), entry.page);

    ApplyScreenSizes();
    ui->pushButton->hide();
    ui->m_pBtnSMS->hide();
    ui->m_pBtnStorage->hide();
    ui->m_pWidgetRtMsg->setVisible(m_bViewMode);
    // In view mode an operator other than type 1 or 3 starts on the unread alarms instead of the
    // live view, whose tile and control bar are hidden. This comes after the tiles have their page
    // numbers, because showing the unread page also moves the tile highlight.
    if (m_bViewMode && m_session.userType != 1 && m_session.userType != 3) {
        ui->widget_21->hide();
        ui->m_pWidgetPreView->hide();
        OnShowUnReadMsgSlot();
        ui->m_pWidgetButtomCtrlBar->hide();
        ui->m_PWidgetUserMng->hide();
    }
    RequestDayAlarmCount();
    // The form's breadcrumb holds empty steps until the first page switch.
    if (ui->stackedWidget->currentIndex() == 0)
        ShowPreviewGuideLabel();
    return true;
}

// Hides the list trees, then prepares the ones the user type loads and picks the one shown first:
// distributed devices for types 1, 3 and 5, private devices for type 9 and bound devices for the
// rest. For types 1, 3 and 5 the list buttons vanish altogether; type 9 keeps them without two.
// The headers start at [0/0] and are counted anew by SetTreeHeaderText when the lists are in.
void MainWidget::ApplyUserType()
{
    ui->m_pBtnAddDev->hide();
    const int type = m_session.userType;
    for (QDevTreeView* tree : ui->ListTrees())
        tree->hide();
    if (type == 1 || type == 3) {
        InitDeviceTree(ui->m_pTreeWidgetForDistribute, QString("%1[0/0]").arg(Tr("所有设备")));
        ui->m_pWidgetListCtrl->hide();
        ui->m_pBtnAddDev->show();
        m_pCurrentListTree = ui->m_pTreeWidgetForDistribute;
    } else if (type == 5) {
        InitDeviceTree(ui->m_pTreeWidgetForDistribute, QString("%1[0/0]").arg(Tr("分配设备")));
        InitDeviceTree(ui->m_pTreeWidgetForShare, QString("%1[0/0]").arg(Tr("我的分享设备")));
        InitDeviceTree(ui->m_pTreeWidgetForOtherShare, QString("%1[0/0]").arg(Tr("他人的分享设备")));
        ui->m_pWidgetListCtrl->hide();
        m_pCurrentListTree = ui->m_pTreeWidgetForDistribute;
    } else if (type == 9) {
        InitDeviceTree(ui->m_pTreeWidgetForPrivate, QString("%1[0/0]").arg(Tr("私有设备")));
        InitDeviceTree(ui->m_pTreeWidgetForPublic, QString("%1[0/0]").arg(Tr("公开设备")));
        InitDeviceTree(ui->m_pTreeWidgetForShare, QString("%1[0/0]").arg(Tr("我的分享设备")));
        InitDeviceTree(ui->m_pTreeWidgetForOtherShare, QString("%1[0/0]").arg(Tr("他人的分享设备")));
        ui->m_pBtnDistributeList->hide();
        ui->m_pBtnBindedList->hide();
        m_pCurrentListTree = ui->m_pTreeWidgetForPrivate;
    } else {
        InitDeviceTree(ui->m_pTreeWidgetForBind, QString("%1[0/0]").arg(Tr("绑定设备")));
        ui->m_pWidgetListCtrl->hide();
        m_pCurrentListTree = ui->m_pTreeWidgetForBind;
    }
    m_pCurrentListTree->show();

    // Operators who are not administrators lose the area, device and help tiles, and type 8 the
    // log tile as well. Hiding a tile is not the whole rule: OnChangePageSlot checks the user type
    // again for the account and device pages.
    if (type != 1 && type != 3) {
        ui->m_pWidgetAreaMng->hide();
        ui->m_pWidgetDevMng->hide();
        if (type == 8)
            ui->m_pWidgetLog->hide();
        ui->m_pWidgetHelp->hide();
    }
    ui->m_pWidgetPlayback->hide();
    // The loader derives from the type which lists it requests and which tree is the main one, so
    // it must be told before LoadDeviceLists runs.
    m_pListLoader->SetUserType(type);
}

// Scales the designed sizes, drawn for 1680x1050, to the primary screen: widths by its width and
// heights by its height, each multiplied first and divided last, with the fraction dropped. Later
// sizes build on earlier ones, so the order matters: the left column's width L gives the panel
// size P, and the minimums taken from the contents come last, when the sizes they have to respect
// are set.
void MainWidget::ApplyScreenSizes()
{
    const QSize screen = PrimaryScreenSize();
    const int W = screen.width(), H = screen.height();
    // The side of a square tile: 79 on the designed screen, and 1366 * 79 / 1680 = 64 on one 1366
    // pixels wide.
    const int S = W * 79 / 1680;
    for (CToolButton* tile : {ui->m_pWidgetRtMsg, ui->m_pWidgetHelp, ui->m_PWidgetUserMng, ui->m_pWidgetAreaMng,
                              ui->m_pWidgetDevMng, ui->m_pWidgetLog, ui->m_pWidgetMap, ui->m_pWidgetPreView,
                              ui->m_pWidgetlogo})
        FixSize(tile, S, S);
    for (QWidget* column : {static_cast<QWidget*>(ui->m_pWidgetpdtdMsg), static_cast<QWidget*>(ui->m_pWidgetgdglMsg),
                            static_cast<QWidget*>(ui->m_pWidgetTjfxMsg), ui->m_pWidgetTools})
        column->setFixedWidth(S);
    ui->m_pWidgetBottom->setFixedHeight(H * 50 / 1050);
    ui->m_pWidgetMainTitle->setFixedHeight(H * 50 / 1050);
    // The row of the logout and lock links shrinks with the title, so that on a short screen the
    // links stay inside it, below the row of the operator's name.
    ui->widget_16->setMinimumHeight(H * 20 / 1050);
    ui->widget_17->setMinimumHeight(
        qMin(H * 25 / 1050, ui->m_pWidgetMainTitle->maximumHeight() - ui->widget_15->minimumSizeHint().height()));
    FixSize(ui->widget_14, W * 42 / 1680, H * 42 / 1050);
    ui->m_pWidgetButtomCtrlBar->setStyleSheet(
        QString("QWidget#m_pWidgetButtomCtrlBar > QPushButton { min-width:%1px; min-height:%2px; max-width:%1px; "
                "max-height:%2px; }")
            .arg(W * 38 / 1680)
            .arg(H * 38 / 1050));
    ui->m_pLabelDataTime->setFixedHeight(H * 50 / 1050);
    // As wide as a tile, or as the date where a tile is narrower.
    const QFontMetrics clockFont = ui->m_pLabelDataTime->fontMetrics();
    ui->m_pLabelDataTime->setFixedWidth(
        qMax(S, clockFont.horizontalAdvance(QStringLiteral("8888-88-88")) + 2 * ui->m_pLabelDataTime->margin()));
    // The width of the left column, 274 as designed and 222 on a screen 1366 pixels wide. The
    // column itself may be dragged wider, up to half the screen, while several panels in it keep
    // exactly this width.
    const int L = W * 274 / 1680;
    ui->m_pWidgetLeft->setMinimumWidth(L);
    ui->m_pWidgetLeft->setMaximumWidth(W / 2);
    ui->widget_12->setFixedHeight(H * 38 / 1050);
    const int T = H * 37 / 1050;
    // Up to the designed width the frame is fixed in both directions. On a wider screen its width
    // becomes a minimum, so it can grow with the column.
    if (W <= 1680) {
        FixSize(ui->frame, L, T);
    } else {
        ui->frame->setMinimumWidth(L);
        ui->frame->setFixedHeight(T);
    }
    ui->widget_21->setMinimumWidth(L);
    ui->widget_10->setFixedWidth(L);
    ui->m_pWidgetListCtrl->setFixedWidth(L);
    // Keeps the panels' designed proportion of 274 to 283 whatever the screen's own proportion is:
    // a width of 222 gives a height of 62826 / 274 = 229.
    const int P = L * 283 / 274;
    for (QWidget* panel : {static_cast<QWidget*>(ui->page_5), ui->page_6, ui->page_7, ui->page_8,
                           static_cast<QWidget*>(ui->frame_2), static_cast<QWidget*>(ui->stackedWidget_2)}) {
        FixSize(panel, L, P);
        if (panel == ui->page_5)
            ui->page_5->AdjustSizeToScreen();
    }
    // The holder is exactly as high as a panel and the frame together: on a screen of 1366x768
    // that is 229 + 27 = 256. Changing either height without this sum would cut the panel or leave
    // a gap.
    ui->widget_21->setFixedHeight(P + T);
    FixSize(ui->m_pBtnMenu, W * 79 / 1680, H * 45 / 1050);
    ui->widget_4->setFixedHeight(H * 45 / 1050);
    ui->widget_22->setFixedHeight(H * 45 / 1050);
    const int B = W * 38 / 1680;
    for (QPushButton* button : {ui->m_pBtnLock, ui->m_pBtnTalk, ui->m_pBtnListen, ui->m_pBtnRecord,
                                ui->m_pBtnSnapshot, ui->m_pBtnVoice})
        FixSize(button, B, B);

    // The form's own pixel sizes inside the panels above shrink with them below the designed screen,
    // as the preview bar's buttons do; the PTZ pad's pictures are read once, at their size here.
    ShapePtzPad(ui, qMin(W, 1680), 1680);
    ui->widget_5->setMinimumWidth(MainWindowRules::ForScreenWidth(200, W));
    if (auto* sliders = qobject_cast<QGridLayout*>(ui->widget_7->layout()))
        sliders->setHorizontalSpacing(MainWindowRules::ForScreenWidth(20, W));
    ui->m_pWidgetButtomCtrlBar->setMinimumWidth(MainWindowRules::ForScreenWidth(500, W));
    const int listSpacing = MainWindowRules::ForScreenWidth(12, W);
    if (auto* listButtons = qobject_cast<QBoxLayout*>(ui->m_pWidgetListCtrl->layout())) {
        listButtons->setSpacing(listSpacing);
        listButtons->setContentsMargins(listSpacing, 0, listSpacing, 0);
    }
    for (QPushButton* list : {ui->m_pBtnPublicList, ui->m_pBtnShareList})
        list->setMinimumWidth(MainWindowRules::ForScreenWidth(65, W));

    // Where the form's minimum is less than the contents need, the contents decide, so that the
    // window's least size is one at which all of it fits (the list buttons' bar, where the user type
    // has one, widens the left column if it must).
    for (QWidget* holder : std::initializer_list<QWidget*>{ui->scrollArea, ui->widget_3, ui->widget_8, ui->widget_13,
                            ui->widget_16, ui->widget_25, ui->widget_29, ui->widget_5, ui->m_pWidgetButtomCtrlBar,
                            ui->m_pBtnPrivateList, ui->m_pBtnDistributeList, ui->m_pBtnBindedList,
                            ui->m_pBtnPublicList, ui->m_pBtnShareList, ui->m_pWidgetListCtrl, ui->m_pWidgetLeft})
        ContentsMinimum::Keep(holder);
}

// Prepares one list tree: header, model and the connections to this window and the live view. A
// tree that already has a model is emptied before it is set up anew. The connections made here are
// unique ones, so calling this twice for a tree does not make a slot run twice for one signal.
void MainWidget::InitDeviceTree(QDevTreeView* tree, const QString& header)
{
    // The device trees reach the one device account form; it comes with the first of them.
    m_pDeviceAdminLink->MakeTerminalDeviceForm();
    DeviceAdminPageLink::ConnectTreeActions(tree);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (tree->TreeModel())
        tree->ResetModel({header}, true, true);
    tree->InitModel(false);
    tree->SetFirstHeaderText(header);
    connect(this, &MainWidget::AddDevListFinishedSignal, tree, &QDevTreeView::AddDevListFinishedSlot,
            Qt::UniqueConnection);
    // Queued as well as unique, so the repaint and, below, the header text are applied after the
    // code that emitted them has returned. The cast is needed because joining two connection types
    // gives a plain integer.
    connect(this, &MainWidget::RepaintTreeRectSignal, tree, &QDevTreeView::RepaintTreeRectSlot,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(this, &MainWidget::SetTreeHeaderTextSignal, tree,
            QOverload<QDevTreeView*, int, Qt::Orientation, QVariant, int>::of(&QDevTreeView::SetTreeHeaderTextSlot),
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(tree, &QDevTreeView::HideNoteMsgWidgetSignal, this, &MainWidget::OnHideNoteMsgWidgetSlot,
            Qt::UniqueConnection);
    connect(tree, &QDevTreeView::SetFocusViewSignal, this, &MainWidget::SetFocusViewSlot, Qt::UniqueConnection);
    connect(tree, &QDevTreeView::SetFocusViewSignal, ui->m_pVideoView, &PreviewWidget::SetFocusViewSlot,
            Qt::UniqueConnection);
    connect(tree, QOverload<bool, QString, int, int, QView*>::of(&QDevTreeView::PreViewSignal), ui->m_pVideoView,
            QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot), Qt::UniqueConnection);
    connect(ui->m_pVideoView, &PreviewWidget::FocusViewSignal, tree, &QDevTreeView::OnFocusViewTreeItemSlot,
            Qt::UniqueConnection);
    connect(ui->m_pVideoView, &PreviewWidget::SetNVRMenuStateSignal, tree, &QDevTreeView::SetNVRMenuStateSlot,
            Qt::UniqueConnection);
    connect(tree->header(), &QHeaderView::customContextMenuRequested, tree, &QDevTreeView::OnShowContextmenuSlot,
            Qt::UniqueConnection);
    tree->header()->setDefaultSectionSize(24);
    tree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
}

QDevTreeView* MainWidget::GetMainDeviceTree() const
{
    return GetDeviceTreeByListType(DeviceListLoader::MainListType(m_session.userType));
}

// List types are the platform's numbers and have a gap at 4, for which, as for unknown numbers,
// there is no tree. Callers have to test for null. ListTypeOfTree goes the other way through this
// same switch, so a new list type must be added in both.
QDevTreeView* MainWidget::GetDeviceTreeByListType(int listType) const
{
    switch (listType) {
    case 0: return ui->m_pTreeWidgetForBind;
    case 1: return ui->m_pTreeWidgetForPrivate;
    case 2: return ui->m_pTreeWidgetForDistribute;
    case 3: return ui->m_pTreeWidgetForPublic;
    case 5: return ui->m_pTreeWidgetForOtherShare;
    case 6: return ui->m_pTreeWidgetForShare;
    default: return nullptr;
    }
}

// A tree that belongs to no list, such as the search tree, gives 0, which is also the number of
// the bound devices. Callers should therefore pass list trees.
int MainWidget::ListTypeOfTree(QDevTreeView* tree) const
{
    for (int listType : {0, 1, 2, 3, 5, 6}) {
        if (GetDeviceTreeByListType(listType) == tree)
            return listType;
    }
    return 0;
}

void MainWidget::LoadDeviceLists()
{
    // Disabled for as long as the lists load, so that a second refresh cannot start in between. It
    // is enabled again when the loader has finished, or earlier when an area request was refused
    // or timed out.
    ui->m_pBtnRefrushDevList->setEnabled(false);
    m_pListLoader->SetFilterFlags(m_nTreeFilterFlags);
    m_pListLoader->LoadDeviceLists();
}

// Runs when the last list has ended, also when lists ended by failure. The area popup, the maps,
// the headers and a running search all read what the loader holds or the trees show, so none of
// them can be brought up to date before this point. The splash closes here too.
void MainWidget::FinishListLoading()
{
    m_pNoteMsgWidget->hide();
    m_pDeviceAdminLink->DevicePage()->CreateAreaPopupTree(m_pDeviceAdminLink->DevicePage());
    m_pDevMapWidget->LoadDevMap();
    emit CloseSplashDlgSignal();
    const int type = m_session.userType;
    if (type == 1 || type == 3) {
        // Administrators get the first top row opened with what lies below it, and the other top
        // rows stay closed. Other user types have each of their list trees opened completely.
        QDevTreeView* tree = ui->m_pTreeWidgetForDistribute;
        const QModelIndex first = tree->model() ? tree->model()->index(0, 0) : QModelIndex();
        if (first.isValid()) {
            tree->expand(first);
            if (tree->model()->rowCount(first) > 0)
                tree->ExpandRecursively(first, -1);
        }
    } else {
        QList<QDevTreeView*> trees;
        if (type == 5)
            trees = {ui->m_pTreeWidgetForDistribute, ui->m_pTreeWidgetForShare, ui->m_pTreeWidgetForOtherShare};
        else if (type == 9)
            trees = {ui->m_pTreeWidgetForPrivate, ui->m_pTreeWidgetForPublic, ui->m_pTreeWidgetForShare,
                     ui->m_pTreeWidgetForOtherShare};
        else
            trees = {ui->m_pTreeWidgetForBind};
        for (QDevTreeView* tree : trees)
            tree->expandAll();
    }
    UpdateTreeHeaderTextSlot();
    ui->m_pBtnRefrushDevList->setEnabled(true);
    // The search matches against the list tree, whose rows have just been built anew, so an open
    // search is run again to show the new rows.
    if (!m_pSearchTree->isHidden())
        SearchDevices();
    // m_bListsLoaded is set at once for everyone who is not offered the import, that is, unless
    // the type is 1 and the option is on.
    if (m_session.userType != 1 || !OptionIni::Value("LocalBase/AutoDelDevs").toBool()) {
        m_bListsLoaded = true;
        return;
    }
    // The last list answer is still being handled while its library thread waits: the dialog
    // comes once that has returned, and pushed alarms are taken after it, however it ends.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pBatchDeletion->OfferImport();
            m_bListsLoaded = true;
        },
        Qt::QueuedConnection);
}

// The device leaves the loader's lists first, since the header counts are taken from them.
void MainWidget::DeviceDeleted(const QString& devId)
{
    m_pListLoader->ForgetDevice(devId);
    UpdateTreeHeaderTextSlot();
}

// The trees whose header counts are worked out again. Unlike RowRepaintTrees, this leaves out the
// two share trees. Type 5 names trees that ApplyUserType does not prepare for it; those were not
// connected to the header signal by InitDeviceTree, so the text does not reach them.
QList<QDevTreeView*> MainWidget::HeaderRefreshTrees() const
{
    switch (m_session.userType) {
    case 1:
    case 3: return {ui->m_pTreeWidgetForDistribute};
    case 5:
        return {ui->m_pTreeWidgetForDistribute, ui->m_pTreeWidgetForBind, ui->m_pTreeWidgetForPrivate,
                ui->m_pTreeWidgetForPublic};
    case 9: return {ui->m_pTreeWidgetForPrivate, ui->m_pTreeWidgetForPublic};
    default: return {ui->m_pTreeWidgetForBind};
    }
}

// The trees in which a device's row may have to be redrawn. A tree named here need not have been
// prepared or list the device: the methods that write rows skip a tree without a model or without
// the row.
QList<QDevTreeView*> MainWidget::RowRepaintTrees() const
{
    switch (m_session.userType) {
    case 1:
    case 3: return {ui->m_pTreeWidgetForDistribute};
    case 5:
        return {ui->m_pTreeWidgetForDistribute, ui->m_pTreeWidgetForBind, ui->m_pTreeWidgetForPrivate,
                ui->m_pTreeWidgetForPublic, ui->m_pTreeWidgetForShare, ui->m_pTreeWidgetForOtherShare};
    case 9:
        return {ui->m_pTreeWidgetForPrivate, ui->m_pTreeWidgetForPublic, ui->m_pTreeWidgetForShare,
                ui->m_pTreeWidgetForOtherShare};
    default: return {ui->m_pTreeWidgetForBind};
    }
}

void MainWidget::UpdateTreeHeaderTextSlot()
{
    for (QDevTreeView* tree : HeaderRefreshTrees())
        SetTreeHeaderText(tree);
}

// Counts by joining two sources: the ids come from the loader's list of this tree, and the state
// of each from the status table, where an id without a word is reported as unknown. The text then
// travels by a queued signal together with the tree it is meant for, followed by a repaint
// request.
void MainWidget::SetTreeHeaderText(QDevTreeView* tree)
{
    const QStringList ids = m_pListLoader->DeviceIds(ListTypeOfTree(tree));
    const QString text = MainWindowRules::TreeHeaderText(m_nTreeFilterFlags, ids, [this](const QString& id, quint64* word) {
        if (!m_deviceStatus.Contains(id))
            return false;
        *word = m_deviceStatus.Word(id);
        return true;
    });
    emit SetTreeHeaderTextSignal(tree, 0, Qt::Horizontal, text, Qt::EditRole);
    emit RepaintTreeRectSignal();
}

void MainWidget::SetStatusText(const QString& text)
{
    ui->m_pLabelTitle->setText(text);
}

bool MainWidget::CallPlayer(const QString& deviceId, int channel)
{
    return m_pPlayerHandoff->CallPlayer(deviceId, channel);
}

// Returns true when the library took the command, which is any result but 0; the outcome itself is
// just logged. The id is copied into a byte array because the library wants a writable pointer.
// The numbers are cut to one byte each, so a channel of 257 would go out as 1.
bool MainWidget::SendPtzCommand(const QString& deviceId, int channel, int command, int parameter1, int parameter2)
{
    if (!m_platform.ptzCtl)
        return false;
    QByteArray id = deviceId.toUtf8();
    return m_platform.ptzCtl(&PtzCtrlCallback, id.data(), static_cast<unsigned char>(channel),
                             static_cast<unsigned char>(command), static_cast<unsigned char>(parameter1),
                             static_cast<unsigned char>(parameter2), this) != 0;
}

void MainWidget::OnPtzMousePressEventSlot()
{
    SendPtzFromSender(true);
}

void MainWidget::OnPtzMouseReleaseEventSlot()
{
    SendPtzFromSender(false);
}

// A press sends the button's command and the release sends 0 to the same channel: m_pBtnT stands
// third in the list, so pressing it sends 3. The button is recognised by the signal's sender, so
// this has to be reached through a button signal; called directly it finds no name and sends
// nothing. The selected row must be a channel of the current list tree.
void MainWidget::SendPtzFromSender(bool press)
{
    int command = 0;
    for (int i = 0; i < 8; ++i) {
        if (sender() && sender()->objectName() == QLatin1String(kPtzButtons[i]))
            command = i + 1;
    }
    if (command == 0 || !m_pCurrentListTree)
        return;
    const QModelIndex index = m_pCurrentListTree->currentIndex();
    if (!index.isValid())
        return;
    auto* row = index.data(RolePayload).value<CtreeitemData*>();
    if (!row || row->m_nNodeType != TreeNodeChannel)
        return;
    SendPtzCommand(row->m_strID, row->m_nNumber, press ? command : 0, 0, 0);
}

void MainWidget::ShowOnTop()
{
    if (isMinimized())
        showNormal();
    // A brief stay-on-top lifts the window over the others without keeping it there. The flag is
    // changed on the native window: changing the widget's flags would make a new one, and the
    // video panes' own windows would not survive it.
    show();
    if (QWindow* handle = windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
        handle->setFlag(Qt::WindowStaysOnTopHint, false);
    }
    raise();
    activateWindow();
}

void MainWidget::SetUnreadAlarmCount(int count)
{
    ui->page_5->SetUnreadCount(count);
}

// Hides the panel when it is visible, otherwise shows it and slides it open. A panel that has been
// moved to another screen has no parent here and is just shown, since the target rectangle is
// worked out in this window's coordinates.
void MainWidget::ToggleMsgPanel()
{
    if (m_pMsgWidget->isVisible()) {
        m_pMsgWidget->hide();
        return;
    }
    m_pMsgWidget->show();
    if (m_pMsgWidget->parentWidget() != this)
        return;
    const QPoint left = ui->pushButton_4->mapTo(this, QPoint(ui->pushButton_4->width(), 0));
    QRect full;
    // In view mode the panel sits on the bottom bar, so its top is the bar's y less the panel's
    // height. Otherwise it starts level with the last tab button, at that button's right edge.
    if (m_bViewMode) {
        const int top = ui->m_pWidgetBottom->y() - ui->stackedWidget_2->height();
        full = QRect(left.x(), top, ui->m_pWidgetContent->width(), ui->stackedWidget_2->height());
    } else {
        full = QRect(left.x(), left.y(), ui->widget_25->width(), ui->widget_21->height() - 1);
    }
    if (!m_pMsgPanelAnimation) {
        m_pMsgPanelAnimation = new QPropertyAnimation(m_pMsgWidget, "geometry", this);
        m_pMsgPanelAnimation->setDuration(1000);
    }
    // One animation object is reused, so a run still going is stopped before its end points
    // change. It grows from width 0 to the full width within a second, with the left edge in
    // place.
    m_pMsgPanelAnimation->stop();
    m_pMsgPanelAnimation->setStartValue(QRect(full.topLeft(), QSize(0, full.height())));
    m_pMsgPanelAnimation->setEndValue(full);
    m_pMsgPanelAnimation->start();
}

// Moves the message panel between this window and the first screen that is not the primary one.
// m_nMsgListScreen is -1 while the panel is docked and otherwise the index of its screen, so
// calling this again brings the panel back.
void MainWidget::SwitchScreenMsgList()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (m_nMsgListScreen == -1) {
        for (int index = 0; index < screens.size(); ++index) {
            if (screens[index] == QGuiApplication::primaryScreen())
                continue;
            // Saved before the panel loses its parent, because from then on its geometry is in
            // screen coordinates. Changing the parent also hides a widget, which is why it is
            // shown again both on the way out and on the way back.
            m_rcMsgListGeometry = m_pMsgWidget->geometry();
            m_pMsgWidget->setParent(nullptr);
            m_pMsgWidget->setWindowFlags(m_pMsgWidget->windowFlags() | Qt::FramelessWindowHint);
            m_nMsgListScreen = index;
            m_pMsgWidget->setGeometry(screens[index]->geometry());
            m_pMsgWidget->show();
            m_pAlarmMsgWidget->CenterPickupDialogs();
            return;
        }
        return;  // no extra screen: the panel stays where it is
    }
    m_pMsgWidget->setParent(this);
    m_pMsgWidget->setWindowFlags(Qt::Widget);
    m_pMsgWidget->setGeometry(m_rcMsgListGeometry);
    m_pMsgWidget->show();
    m_nMsgListScreen = -1;
    m_pAlarmMsgWidget->CenterPickupDialogs();
}

void MainWidget::ShowGuideStep(int task, int step)
{
    GuideTour::ShowGuideStep(this, m_pGuideFrame, m_pHelpWidget, task, step,
                             [this](GuideScope scope, const char* name) { return GuideTarget(scope, name); });
}

// In the main window's scope just the names in this table are found, so a tour step that frames
// another control of the main form needs a row here as well. On the two pages the control is
// searched by name among the page's children. Null makes the tour leave its frame as it is.
QWidget* MainWidget::GuideTarget(GuideScope scope, const char* name) const
{
    if (scope == GuideScope::MainWindow) {
        const std::pair<const char*, QWidget*> targets[] = {{"m_pWidgetPreView", ui->m_pWidgetPreView},
                                                            {"m_PWidgetUserMng", ui->m_PWidgetUserMng},
                                                            {"m_pWidgetDevMng", ui->m_pWidgetDevMng},
                                                            {"widget_8", ui->widget_8}};
        for (const auto& target : targets) {
            if (qstrcmp(target.first, name) == 0)
                return target.second;
        }
        return nullptr;
    }
    QWidget* page = scope == GuideScope::AccountPage ? ui->m_pUserMngWidget : ui->m_pDevMngPage;
    return page->findChild<QWidget*>(name);
}

void MainWidget::OnHelpSlot()
{
    // Built at the first opening and kept from then on, because the panel also holds the task and
    // step of the running tour, which must survive its being hidden.
    if (!m_pHelpWidget) {
        m_pHelpWidget = new HelpWidget();
        m_pHelpWidget->setAttribute(Qt::WA_ShowModal);
        m_pHelpWidget->setWindowFlags(Qt::FramelessWindowHint);
    }
    const QSize screen = PrimaryScreenSize();
    m_pHelpWidget->move((screen.width() - m_pHelpWidget->width()) / 2, (screen.height() - m_pHelpWidget->height()) / 2);
    m_pHelpWidget->show();
}

// The first two parts of the breadcrumb are set in any case. An empty third or fourth text hides
// its label together with the label in front of it, so no stray separator remains.
void MainWidget::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3, const QString& text4)
{
    ui->label_2->setText(text1);
    ui->label_10->setText(text2);
    ui->label_11->setVisible(!text3.isEmpty());
    ui->label_13->setVisible(!text3.isEmpty());
    if (!text3.isEmpty())
        ui->label_13->setText(text3);
    ui->label_17->setVisible(!text4.isEmpty());
    ui->label_15->setVisible(!text4.isEmpty());
    if (!text4.isEmpty())
        ui->label_15->setText(text4);
}

void MainWidget::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3)
{
    SetGuideLabel(text1, text2, text3, QString());
}

// Takes both page numbers and actions. The numbers 12, 13, 14 and 5 mean help, message panel,
// website and screen lock, and return before the stack is touched; other numbers are an index into
// the stack. A page change then follows a fixed course: check the user type, switch, let a running
// tour go on, and set the breadcrumb.
void MainWidget::OnChangePageSlot(int nIndex)
{
    if (nIndex == 12) {
        OnHelpSlot();
        return;
    }
    if (nIndex == 13) {
        ToggleMsgPanel();
        return;
    }
    if (nIndex == 14) {
        const QString website = BrandingValue("LocalBase/website", QString());
        if (!website.isEmpty())
            QDesktopServices::openUrl(QUrl(website));
        return;
    }
    if (nIndex == 5) {
        SetStatusText(QString("%1V%2(%3)")
                          .arg(BrandingValue("LocalBase/aboutTitle", Tr("Quellin平台客户端")),
                               OptionValue("LocalBase/version", "6.0.0.0").toString(), Tr("已锁屏")));
        // The flag alone makes event() drop input to the window. The page on show stays the same.
        m_bLocked = true;
        return;
    }
    // An index the stack does not have gives null and is ignored.
    QWidget* page = ui->stackedWidget->widget(nIndex);
    if (!page)
        return;
    const bool administrator = m_session.userType == 1 || m_session.userType == 3;
    if (page == ui->m_pUserMngWidget && !administrator) {
        // Other operators reach only their own account: the page stays hidden and opens it.
        m_pAccountPageLink->Page(true)->QueryAccountPage(false);
        return;
    }
    // Checked here as well as by hiding the tiles, because pages are also opened by number from
    // code.
    if ((page == ui->m_pUserMngWidget || page == ui->m_pDevMngPage) && !administrator)
        return;
    ui->stackedWidget->setCurrentIndex(nIndex);
    m_pCurrentPage = page;
    if (page == m_pDevMapWidget)
        m_pDevMapWidget->FocusCurrentMap();
    // Opening one of these pages is what the first step of each tour asks for, so it counts as a
    // press of the frame's next button. The page has already been switched by now, and the next
    // step's control can be placed on it.
    if (m_pGuideFrame && m_pGuideFrame->isVisible() &&
        (page == ui->m_pDevMngPage || page == ui->m_pUserMngWidget || nIndex == 0)) {
        // The tour's next step points into the device trees.
        if (nIndex == 0 && ui->m_pWidgetLeft->isHidden())
            ui->m_pWidgetSpliter->OnHideSlot();
        emit m_pGuideFrame->NextSignal();
    }

    static const QMap<int, const char*> titles = {{2, "地图标注"}, {4, "日记管理"}, {6, "用户管理"}, {7, "区域管理"},
                                                  {8, "设备管理"}, {9, "派单调度"}, {10, "工单管理"}, {11, "统计分析"}};
    // Pages without a title in this table, such as 1, keep the breadcrumb and the tool row that
    // are on show. The account and device pages add the name of their current sub-page as a third
    // part.
    if (titles.contains(nIndex)) {
        const char* title = nIndex == 2 && m_bViewMode ? "OA系统" : titles.value(nIndex);
        SetGuideLabel(Tr("当前位置"), Tr(title), QString(), QString());
        if (page == ui->m_pUserMngWidget)
            SetGuideLabel(Tr("当前位置"), Tr(title), m_pAccountPageLink->Page(true)->CurrentPageName(), QString());
        if (page == ui->m_pDevMngPage)
            SetGuideLabel(Tr("当前位置"), Tr(title), m_pDeviceAdminLink->DevicePage()->CurrentPageName(), QString());
        ui->widget_24->hide();
        ui->widget_36->show();
    } else if (nIndex == 0) {
        ShowPreviewGuideLabel();
        ui->widget_24->show();
        ui->widget_36->hide();
    }
}

// Names the selected row in the breadcrumb. A channel hangs below its device and that below its
// area, so a channel's area is two parents up and a device's is one. The device's name and id come
// from the main list's record. Without a usable selection, or when the area has no text, the two
// standard words are shown.
void MainWidget::ShowPreviewGuideLabel()
{
    QString area, device, channel;
    QDevTreeView* tree = FocusTree();
    const QModelIndex current = tree ? tree->currentIndex() : QModelIndex();
    const auto* row = current.data(RolePayload).value<CtreeitemData*>();
    if (row && row->m_nNodeType == TreeNodeChannel) {
        channel = row->m_strName;
        _DEVICE_NODE record;
        if (m_pListLoader->LookupDevice(row->m_strID, &record))
            device = QString("%1(%2)").arg(record::FieldText(record.szDevName, sizeof record.szDevName),
                                           record::FieldText(record.szDevId, sizeof record.szDevId));
        area = current.parent().parent().data(Qt::DisplayRole).toString();
    } else if (row && row->m_nNodeType == TreeNodeDevice) {
        area = current.parent().data(Qt::DisplayRole).toString();
        device = row->m_strName;
    }
    if (area.isEmpty()) {
        area = Tr("当前位置");
        device = Tr("视频预览");
    }
    SetGuideLabel(area, device, channel, QString());
}

// Finds the page from the control that sent the signal. Called without a signal there is no
// sender, nothing matches, and just the volume slider is hidden; a page change made here hides it
// as well.
void MainWidget::OnChangePageSlot()
{
    const QObject* from = sender();
    const std::pair<QObject*, int> pages[] = {
        {ui->m_pWidgetPreView, 0}, {ui->m_PWidgetUserMng, 6}, {ui->m_pWidgetMap, 2},      {ui->m_pWidgetLog, 4},
        {ui->eLocker, 5},          {ui->m_pWidgetAreaMng, 7}, {ui->m_pWidgetDevMng, 8},    {ui->m_pWidgetpdtdMsg, 9},
        {ui->m_pWidgetgdglMsg, 10}, {ui->m_pWidgetTjfxMsg, 11}};
    for (const auto& entry : pages) {
        if (entry.first == from)
            OnChangePageSlot(entry.second);
    }
    if (from == ui->m_pWidgetlogo) {
        OnChangePageSlot(14);
        return;
    }
    if (from == ui->m_pWidgetHelp) {
        ToggleMsgPanel();
        return;
    }
    m_pMainSlider->hide();
}

void MainWidget::OnShowLeftPanelSlot(int nIndex, bool bShow)
{
    if (nIndex == 0)
        ui->m_pWidgetTools->setVisible(bShow);
    else if (nIndex == 1)
        ui->m_pWidgetLeft->setVisible(bShow);
    else if (nIndex == 2)
        static_cast<QWidget*>(m_pAlarmMsgWidget)->setVisible(bShow);
}

void MainWidget::OnShowUnReadMsgSlot()
{
    ui->m_pWidgetLog->SetChecked(true);
    // The tile group moves its highlight on a click only.
    if (QButtonGroup* tiles = ui->m_pWidgetLog->GetButton()->group())
        emit tiles->buttonClicked(ui->m_pWidgetLog->GetButton());
    OnChangePageSlot(4);
    m_pQueryLogWidget->SelectUnreadPage();
    m_pQueryLogWidget->ShowUnreadAlarms();
}

// Takes over the record and deletes it at the end. The four subsystem states are packed into arm
// bits, which replace the old ones in the device's status word. The word is changed before the
// rows are told, so both show the same state.
void MainWidget::AlarmHostStatusChangeCallbackSlot(_ALARMHOST_STATUS_INFO* pAlarmInfo)
{
    const int states[4] = {pAlarmInfo->nSubSystem1State, pAlarmInfo->nSubSystem2State, pAlarmInfo->nSubSystem3State,
                           pAlarmInfo->nSubSystem4State};
    const quint64 bits = MainWindowRules::ArmBitsOfSubsystems(states);
    const QString devId = record::FieldText(pAlarmInfo->szDevId, sizeof pAlarmInfo->szDevId);
    // The mask clears the old arm bits and keeps the rest, such as the online bit. The change is
    // made as one step inside the table, and false means the device has no word; then the list
    // trees are left alone.
    if (m_deviceStatus.ModifyExisting(devId, [bits](quint64 word) {
            return (word & ~MainWindowRules::kArmBitsMask) | bits;
        }))
        SetHostStatusInTrees(devId, bits);
    // Search results show the host's state also when its device has no status word.
    if (m_pSearchTree->isVisible())
        WriteHostStatusRow(m_pSearchTree, devId, bits);
    delete pAlarmInfo;
}

void MainWidget::AlarmInfoCallbackSlot(_ALARM_INFO* pAlarmInfo)
{
    // Owns the record from here on, so each way out of the slot frees it. The marker and the list
    // row below are built from it while it is alive.
    std::unique_ptr<_ALARM_INFO> alarm(pAlarmInfo);
    const QString eventCodeText = record::FieldText(alarm->szEventCode, sizeof alarm->szEventCode);
    const int eventCode = MainWindowRules::AlarmEventCode(eventCodeText);
    quint64 armBits = 0;
    const bool armStateAlarm = MainWindowRules::ArmBitsOfAlarm(eventCode, &armBits);
    const QString devId = record::FieldText(alarm->szDevId, sizeof alarm->szDevId);
    // Alarms whose code means arming or disarming also change the device's arm bits, by the same
    // masked step as the status push above. Other alarms do not touch the status word.
    if (armStateAlarm &&
        m_deviceStatus.ModifyExisting(devId, [armBits](quint64 word) {
            return (word & ~MainWindowRules::kArmBitsMask) | armBits;
        }))
        SetHostStatusInTrees(devId, armBits);

    QString soundKey, enableKey;
    MainWindowRules::AlarmSoundKeys(eventCode, &soundKey, &enableKey);
    if (OptionValue(enableKey, false).toBool() && m_playSound)
        m_playSound(OptionValue(soundKey, QString()).toString());

    // Done before the marker is built, since the marker is made from the record.
    MainWindowRules::CopyAlarmPosition(alarm.get());
    // Arming and disarming alarms do not pull the operator to the map; the others do when the
    // option is on.
    if (!armStateAlarm && OptionValue("LocalBase/autoPosMap", false).toBool()) {
        OnChangePageSlot(2);
        m_pDevMapWidget->SetCurrentMap(0);
    }
    {
        // The marker exists for this one call, so AddAlarmMarker has to use its contents before it
        // returns and must not keep the address. The cast removes const because the method takes a
        // writable pointer.
        const CAlarmMsgData marker(alarm.get());
        m_pDevMapWidget->AddAlarmMarker(const_cast<CAlarmMsgData*>(&marker));
    }

    // The text comes from the table of event codes, so it is in the client's language; an unknown
    // code gives an empty text. The field is cleared first and one byte less than its size is
    // copied at most, which leaves a closing zero. The list row below is built after this.
    const QByteArray eventText = AlarmEventTextTable.value(eventCodeText).toUtf8();
    std::memset(alarm->szEventText, 0, sizeof alarm->szEventText);
    std::memcpy(alarm->szEventText, eventText.constData(),
                size_t(qMin(eventText.size(), int(sizeof alarm->szEventText) - 1)));

    ui->page_5->UpdateAlarmCount(true);
    // The live alarm list takes its own row; arming and disarming alarms never open a dialog.
    auto* row = new CAlarmMsgData(alarm.get());
    row->m_nState = 0;
    const bool armingCode = eventCode == 1401 || eventCode == 3401 || eventCode == 3441 || eventCode == 3456;
    m_pAlarmMsgWidget->AddAlarmItem(row, !armingCode);

    // An open fisheye view turns to the preset point bound to the alarm's zone.
    if (QLensEffectsDialog* fisheye = CurrentFishEyeDialog; fisheye && fisheye->isVisible()) {
        // The byte is read as signed, so a zone byte of 200 is looked up as -56. The value passed
        // to the preset buttons has to follow the same reading, or the button is not found.
        const int zone = int(int8_t(alarm->byZone));
        if (CLogicButton* marker = fisheye->FindPresetButtonByZone(zone); marker && marker->m_pPrePoint)
            platform::message::PostMessage(fisheye->MessageWindow(), QLensEffectsDialog::PresetMessage,
                                           WPARAM(marker->m_pPrePoint->x), LPARAM(marker->m_pPrePoint->y));
    }
}

void MainWidget::OnLogoutSlot()
{
    QMessageBoxEx box(g_pMainWidget);
    box.SetMessage(Tr("您确定要注销登录吗?"));
    if (box.exec() != 1)
        return;
    // Logging out is done by restarting the program: the window disappears at once, then
    // m_restartProgram ends the event loop and starts a new copy.
    hide();
    if (m_restartProgram)
        m_restartProgram();
}

void MainWidget::OnRefreshDevListSlot()
{
    qDebug() << "m_nTreeViewMode=" << m_nTreeFilterFlags;
    ui->m_pBtnRefrushDevList->setEnabled(false);
    // The loader forgets its rows before the tree is emptied, because the area rows it hands out
    // are the tree's own payloads and would dangle once the tree has deleted them.
    m_pListLoader->ClearForReload();
    if (m_pCurrentListTree)
        m_pCurrentListTree->ResetModel({QString("%1[0/0]").arg(Tr("所有设备"))}, true, false);
    // The list tree is empty at this moment, so an open search is cleared too. FinishListLoading
    // runs it again on the new rows.
    if (m_pSearchTree->isVisible())
        SearchDevices();
    LoadDeviceLists();
}

void MainWidget::OnCloseSlot()
{
    // The question is asked when a signal such as a button click leads here. A direct call from
    // code has no sender and closes without asking.
    if (sender()) {
        QMessageBoxEx box(this);
        box.SetMessage(Tr("您确定要退出客户端吗?"));
        if (box.exec() != 1)
            return;
    }
    CloseAll();
}

// Shuts down in order. The closing flag comes first and stops the day check from sending another
// query. Then the pick-up dialogs and the extra live view windows go, and the status thread is
// waited for before this window closes. The maps are closed last.
void MainWidget::CloseAll()
{
    m_bClosing = true;
    m_pAlarmMsgWidget->CloseAllPickupDialogs();
    for (LiveViewScreenEntry& entry : LiveViewScreenTable::Entries())
        if (entry.window && qobject_cast<PreviewWidget*>(entry.window.data()))
            entry.window->close();
    if (m_pStatusThread)
        m_pStatusThread->StopAndWait();
    close();
    if (m_pDevMapWidget)
        m_pDevMapWidget->CloseMaps();
}

void MainWidget::RemoveMapOverlay()
{
    if (m_pDevMapWidget)
        m_pDevMapWidget->RemoveOverlay();
}

void MainWidget::GetPositionSlot(QString strDevID, double dbLongitude, double dbLatitude, QString strLocation)
{
    if (!m_pGetPositionWidget)
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_pGetPositionWidget->move(screen->geometry().center() - m_pGetPositionWidget->rect().center());
    m_pGetPositionWidget->show();
    m_pGetPositionWidget->setFocus();
    // The sender is passed on as the widget that asked for a position. It is null when the slot is
    // called directly or the sender is no widget.
    m_pGetPositionWidget->SetDatas(strDevID, dbLongitude, dbLatitude, strLocation, qobject_cast<QWidget*>(sender()));
}

// The old thread is disconnected from this window first, so that two threads do not both trigger
// header updates. Passing null just lets the old one go, for instance before it is deleted, and
// CloseAll then has nothing to wait for.
void MainWidget::SetStatusThread(ProcessOfflineDevThread* thread)
{
    if (m_pStatusThread)
        disconnect(m_pStatusThread, nullptr, this, nullptr);
    m_pStatusThread = thread;
    if (thread)
        connect(thread, &ProcessOfflineDevThread::UpdateTreeHeaderTextSignal, this,
                &MainWidget::UpdateTreeHeaderTextSlot, Qt::UniqueConnection);
}

void MainWidget::StartUpdater()
{
    StartUpdaterProcess({"-c"});
}

// One updater runs at a time: a pointer that is set means one is running, and the call does
// nothing. The finish signal is connected before the start so that a quick end is not missed.
// Waiting for the start can hold the GUI thread for up to 30 seconds.
void MainWidget::StartUpdaterProcess(const QStringList& arguments)
{
    if (m_pUpdaterProcess)
        return;
    m_pUpdaterProcess = new QProcess(this);
    connect(m_pUpdaterProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &MainWidget::ExternalProcessQuitSlot);
    // Its debug lines go where ours go rather than piling up unread in this process.
    m_pUpdaterProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    m_pUpdaterProcess->start(ClientPaths::ProgramFolder() + "/Quorvex", arguments, QIODevice::ReadWrite);
    // An updater that does not start would otherwise block every later check until a restart.
    if (!m_pUpdaterProcess->waitForStarted(30000)) {
        m_pUpdaterProcess->deleteLater();
        m_pUpdaterProcess = nullptr;
    }
}

void MainWidget::ExternalProcessQuitSlot(int, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::CrashExit) {
        qDebug() << "process exit crash";
        return;
    }
    // Clears the member that belongs to the process which ended, and with it the bar to starting
    // the updater again. The object is deleted later because its own signal is still being
    // handled.
    for (QProcess** member : {&m_pPlayerProcess, &m_pUpdaterProcess}) {
        if (*member && sender() == *member) {
            (*member)->close();
            (*member)->deleteLater();
            *member = nullptr;
        }
    }
}

// Logs the first value and touches nothing of the window, so it needs no change to the GUI thread.
void CALLBACK MainWidget::OnConnStateCallback(char value1, char, void*)
{
    qDebug() << "conn state:" << int(value1);
}

void MainWidget::OnUpdateTimeSlot()
{
    // Read at each tick, so a language chosen in the settings reaches the clock within a second.
    // The Chinese file gives the Chinese locale and other names the English one.
    const QString language = OptionValue("LocalBase/language", "zh-CN.qm").toString();
    const QLocale locale = language == QLatin1String("zh-CN.qm") ? QLocale(QLocale::Chinese, QLocale::China)
                                                                  : QLocale(QLocale::English, QLocale::UnitedStates);
    setLocale(locale);
    ui->m_pLabelDataTime->setLocale(locale);
    const QDateTime now = QDateTime::currentDateTime();
    ui->m_pLabelDataTime->setText(QString::asprintf("%02d:%02d:%02d\n%04d-%02d-%02d", now.time().hour(),
                                                    now.time().minute(), now.time().second(), now.date().year(),
                                                    now.date().month(), now.date().day()));
    // This compares the day but does not move it on. OnDayCheck does that, every five seconds, so
    // after midnight the reset repeats with each tick until then.
    if (m_dtCountDay.date() != now.date())
        ui->page_5->ResetTodayCount();
    // Up to the whole machine, and up to 4 GiB ("4095.99M"); measured in the font the skin gives now.
    KeepRoomFor(ui->m_pLabelCpu, QStringLiteral("100%"));
    KeepRoomFor(ui->m_pLabelMem, QStringLiteral("8888.88M"));
    // The holders' own minimum widths would hide that room from the bar: each asks at least what
    // its row needs, so a narrow screen takes it from the bar's empty left part.
    for (auto [holder, formMinimum] : {std::pair{ui->widget_19, 100}, {ui->widget_20, 100}, {ui->widget_9, 240}})
        holder->setMinimumWidth(qMax(formMinimum, holder->layout()->minimumSize().width()));
    ui->m_pLabelCpu->setText(QString("%1%").arg(ProcessCpuUsage()));
    // The label follows a moment later, when the measurement is in; a figure of 0 leaves it as it is.
    m_pMemorySampler->Request();
}

// Looks for a new date instead of counting 24 hours, so a clock that was set forwards or back
// counts as a new day too. The date is stored before the query is sent, and so the query goes out
// once for each change.
void MainWidget::OnDayCheck()
{
    if (m_bClosing)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (now.date() != m_dtCountDay.date()) {
        m_dtCountDay = now;
        QueryUnreadAlarmCount();
    }
}

void MainWidget::QueryUnreadAlarmCount()
{
    m_pQueryLogWidget->QueryUnreadAlarmCount();
}

void MainWidget::OnHideNoteMsgWidgetSlot()
{
    m_pNoteMsgWidget->hide();
}

void MainWidget::OnShowSysMenuSlot()
{
    QMenu menu(this);
    menu.setObjectName("SysMenu");
    menu.addAction(QIcon("./images/sysmenu/logout.png"), Tr("注销"), this, &MainWidget::OnLogoutSlot);
    menu.addSeparator();
    // The updater started from here takes no arguments (the start-up one checks with "-c").
    menu.addAction(QIcon("./images/sysmenu/updata.png"), Tr("在线升级"), this, [this] { StartUpdaterProcess({}); });
    QMenu* help = menu.addMenu(QIcon("./images/sysmenu/help.png"), Tr("帮助与意见反馈"));
    help->setObjectName("SysSubMenu");
    help->addAction(Tr("关于"), this, [] {
        QAboutDialog about;
        about.exec();
    });
    menu.addAction(QIcon("./images/sysmenu/setting.png"), Tr("设置"), this, &MainWidget::OnShowLocalCfgSlot);
    menu.addSeparator();
    // The menu entry presses the window's own close button, so both ways of leaving take the same
    // path.
    menu.addAction(QIcon("./images/sysmenu/exit.png"), Tr("退出"), ui->m_pBtnClose, &QPushButton::click);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The menu is placed from the right edge, clear of the tile column and a further 190 pixels
    // in. On a screen 1680 wide whose left edge is 0, that is 1679 - 79 - 190 = 1410.
    menu.exec(QPoint(screen.right() - screen.width() * 79 / 1680 - 190, screen.top() + ui->m_pWidgetMainTitle->height()));
}

// Makes the given tree the single visible list tree and the current one. The current tree is the
// one that refresh, search and PTZ commands work on, so switching trees has to go through here or
// set the pointer too.
void MainWidget::ShowOnlyTree(QDevTreeView* tree)
{
    for (QDevTreeView* listTree : ui->ListTrees())
        listTree->hide();
    if (m_pCurrentListTree)
        m_pCurrentListTree->hide();
    m_pCurrentListTree = tree;
    tree->show();
}

void MainWidget::OnShowTreeViewModeSlot()
{
    QMenu menu(this);
    menu.setObjectName("TreeViewModeMenu");
    // Adds a checkable entry that is ticked when the present flags are in its list. When triggered
    // it first changes the flags, and perhaps the tree, and then refreshes, since the refresh
    // loads with the flags as they are at that moment.
    auto entry = [&](const char* text, std::initializer_list<int> tickedFor, std::function<void(bool)> apply) {
        QAction* action = menu.addAction(Tr(text));
        action->setCheckable(true);
        action->setChecked(std::find(tickedFor.begin(), tickedFor.end(), m_nTreeFilterFlags) != tickedFor.end());
        connect(action, &QAction::triggered, this, [this, apply](bool on) {
            apply(on);
            OnRefreshDevListSlot();
        });
    };
    // The two lowest bits are replaced as a pair and the share bits stay: from 4, ticking this
    // gives 4 | 1 = 5. Taking the tick off switches to offline devices, so 5 becomes 6, and not to
    // both kinds. The way back to no filter is the entry for owned devices, which sets the flags
    // to 0.
    entry("只显示在线设备", {1, 5, 9}, [this](bool on) { m_nTreeFilterFlags = (m_nTreeFilterFlags & ~3) | (on ? 1 : 2); });
    entry("只显示离线设备", {2, 6, 10}, [this](bool on) { m_nTreeFilterFlags = (m_nTreeFilterFlags & ~3) | (on ? 2 : 1); });
    menu.addSeparator();
    entry("显示拥有的设备", {0}, [this](bool) {
        m_nTreeFilterFlags = 0;
        ShowOnlyTree(ui->m_pTreeWidgetForDistribute);
    });
    if (m_session.userType == 9 || m_session.userType == 5) {
        // The bits 4 and 8 exclude each other, so setting one clears the other while the online
        // filter is kept: 9 becomes (9 & ~8) | 4 = 5. Taking the tick off removes the bit and
        // returns to the distributed devices.
        entry("只显示他人的共享设备", {4, 5, 6}, [this](bool on) {
            m_nTreeFilterFlags = on ? (m_nTreeFilterFlags & ~8) | 4 : m_nTreeFilterFlags & ~4;
            ShowOnlyTree(on ? ui->m_pTreeWidgetForOtherShare : ui->m_pTreeWidgetForDistribute);
        });
        entry("只显示我的共享设备", {8, 9, 10}, [this](bool on) {
            m_nTreeFilterFlags = on ? (m_nTreeFilterFlags & ~4) | 8 : m_nTreeFilterFlags & ~8;
            ShowOnlyTree(on ? ui->m_pTreeWidgetForShare : ui->m_pTreeWidgetForDistribute);
        });
    }
    auto* button = qobject_cast<QWidget*>(sender());
    const QPoint corner = button ? mapFromGlobal(button->mapToGlobal(QPoint(button->width() - 1, button->height() - 1)))
                                 : QPoint();
    menu.exec(corner);
}

// The tree is switched before the refresh, because the refresh empties and reloads whichever tree
// is current.
void MainWidget::OnChgListSlot()
{
    const std::pair<QObject*, QDevTreeView*> lists[] = {
        {ui->m_pBtnPrivateList, ui->m_pTreeWidgetForPrivate}, {ui->m_pBtnDistributeList, ui->m_pTreeWidgetForDistribute},
        {ui->m_pBtnBindedList, ui->m_pTreeWidgetForBind},     {ui->m_pBtnPublicList, ui->m_pTreeWidgetForPublic},
        {ui->m_pBtnShareList, ui->m_pTreeWidgetForShare}};
    for (const auto& list : lists) {
        if (list.first == sender())
            ShowOnlyTree(list.second);
    }
    OnRefreshDevListSlot();
}

// Batch adding of devices joins with the device administration page.
void MainWidget::OnClubAddDevSlot()
{
    QClubAddDevWidget* batch = m_pDeviceAdminLink->ClubAddDevWidget(true);
    // Centred when it is about to appear; if it is already open it stays where the operator has
    // put it. The area tree is built anew in either case.
    if (!batch->isVisible()) {
        const QSize screen = PrimaryScreenSize();
        batch->move((screen.width() - batch->width()) / 2, (screen.height() - batch->height()) / 2);
    }
    batch->show();
    batch->InitAreaTree();
}

// Built anew at each opening, so it shows what Option.ini holds now; nothing unsaved survives it.
void MainWidget::OnShowLocalCfgSlot()
{
    // The dialog runs its own event loop in exec, during which this slot can be called again; the
    // pointer stops a second one from opening.
    if (m_pLocalCfgDlg)
        return;
    m_pLocalCfgDlg = new QLocalPropertyWidget();
    LocalSettingsActions actions;
    // The dialog does its work on the program through these functions, so it needs to know neither
    // the window nor how a restart is done. They run while the dialog is still open, and it is
    // deleted after exec has returned.
    actions.checkForUpdate = [this] { StartUpdaterProcess({}); };
    actions.closeAll = [this] { CloseAll(); };
    actions.startNewCopy = [this] {
        if (m_restartProgram)
            m_restartProgram();
    };
    m_pLocalCfgDlg->SetActions(actions);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_pLocalCfgDlg->move((screen.width() - m_pLocalCfgDlg->width()) / 2,
                         (screen.height() - m_pLocalCfgDlg->height()) / 2);
    m_pLocalCfgDlg->exec();
    delete m_pLocalCfgDlg;
    m_pLocalCfgDlg = nullptr;
}

void MainWidget::ExportSlot()
{
    // The list pages that export take the two actions as they join the window.
    QMenu menu(this);
    QAction* currentPage = menu.addAction(Tr("导出当前页记录"));
    QAction* allPages = menu.addAction(Tr("导出所有页记录"));
    auto* button = qobject_cast<QWidget*>(sender());
    // Closing the menu without a choice gives null, which each branch below tests. The page to
    // export is the current one, so on a page that is not listed here a choice has no effect.
    QAction* chosen = menu.exec(button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos());
    if (chosen && m_pCurrentPage == m_pQueryLogWidget) {
        if (chosen == currentPage)
            m_pQueryLogWidget->OnExportCurrPageSlot();
        else if (chosen == allPages)
            m_pQueryLogWidget->OnExportAllPageSlot();
    }
    // Asked for with false, the page may be null, unlike the calls with true elsewhere, so it is
    // tested before use.
    QUserMngWidget* accounts = m_pAccountPageLink->Page(false);
    if (chosen && accounts && m_pCurrentPage == ui->m_pUserMngWidget) {
        if (chosen == currentPage)
            accounts->OnExportCurrPageSlot();
        else if (chosen == allPages)
            accounts->OnExportAllPageSlot();
    }
    // The device administration page exports its pre-distribution list.
    QProcessPredistributionDev* requests = m_pDeviceAdminLink->DevicePage()->PredistributionPage();
    if (chosen && m_pCurrentPage == ui->m_pDevMngPage) {
        if (chosen == currentPage)
            requests->OnExportCurrPageSlot();
        else if (chosen == allPages)
            requests->OnExportAllPageSlot();
    }
}

void MainWidget::AddNewAccountSlot(CTreeItemAccountData* pData)
{
    m_pAccountPageLink->Page(true)->AddAccountItem(pData);
}

void MainWidget::LeftWidgetBtnActionSlot()
{
    qDebug() << "LeftWidgetBtnActionSlot";
}

void MainWidget::SearchDevTextChanged(const QString&)
{
    SearchDevices();
}

void MainWidget::OnSearchDevSlot()
{
    SearchDevices();
}

void MainWidget::OnPresetOptSlot()
{
    // With none of the four options chosen the command stays 0, which is also what
    // SendPtzFromSender sends on a release.
    int command = 0;
    if (ui->m_pRtbnCallPreset->isChecked())
        command = 21;
    else if (ui->m_pRtbnSetPreset->isChecked())
        command = 53;
    else if (ui->m_pRtbnCallHUAYANG->isChecked())
        command = 22;
    else if (ui->m_pRtbnCallXUNSHI->isChecked())
        command = 18;
    // A running search hides the list tree, and then the selection in the search tree decides
    // which channel gets the command.
    QDevTreeView* tree = m_pCurrentListTree && m_pCurrentListTree->isVisible() ? m_pCurrentListTree : m_pSearchTree;
    const auto* row = tree->currentIndex().data(RolePayload).value<CtreeitemData*>();
    if (row && row->m_nNodeType == TreeNodeChannel)
        SendPtzCommand(row->m_strID, row->m_nNumber, command, 0, 0);
}

void MainWidget::SetListenButtonState(bool idle, const QString& caption, const QString&)
{
    const VoiceState& voice = CurrentVoiceState();
    ui->m_pBtnListen->setToolTip(idle ? caption
                                      : QString("%1,%2%3(%4),%5%6")
                                            .arg(caption, Tr("设备"), voice.deviceName, voice.deviceId, Tr("通道"),
                                                 voice.listenChannelName));
    // The property is set before the style sheet, because Qt evaluates property selectors when a
    // sheet is applied. Changing the property alone would leave the old picture on the button. The
    // talk and record buttons follow the same order.
    ui->m_pBtnListen->setProperty("statusProperty", !idle);
    ui->m_pBtnListen->setStyleSheet(
        StatusStyleSheet("m_pBtnListen", PlayCtrlImages("listen"), PlayCtrlImages("listen_on")));
}

void MainWidget::SetTalkButtonState(bool idle, const QString& caption, const QString&)
{
    // A talk is held with a device as a whole, so this tip names the device and its id but no
    // channel, while the listen button's tip adds one.
    const VoiceState& voice = CurrentVoiceState();
    ui->m_pBtnTalk->setToolTip(idle ? caption
                                    : QString("%1,%2%3(%4)").arg(caption, Tr("设备"), voice.deviceName, voice.deviceId));
    ui->m_pBtnTalk->setProperty("statusProperty", !idle);
    ui->m_pBtnTalk->setStyleSheet(StatusStyleSheet("m_pBtnTalk", PlayCtrlImages("talk"), PlayCtrlImages("talk_on")));
}

void MainWidget::SetRecordButtonState(const QString& caption)
{
    // Recording is recognised by the caption alone, compared without translation, so callers have
    // to pass exactly this text while a recording runs. With another caption the button shows its
    // idle pictures.
    ui->m_pBtnRecord->setProperty("statusProperty", caption == QStringLiteral("停止本地录像"));
    const QString recording = "./images/playctrl/record_on_01.png";
    ui->m_pBtnRecord->setStyleSheet(
        StatusStyleSheet("m_pBtnRecord", PlayCtrlImages("record"), {recording, recording, recording}));
}

void MainWidget::SetVolumeSliderValue(int value)
{
    // The live view shows a volume it has read or set: nothing is set again.
    const QSignalBlocker quiet(m_pMainSlider);
    // Cut to the low 16 bits, which is the slider's range: 65535 stays at the top, while 65536
    // shows as 0.
    m_pMainSlider->setValue(int(quint16(value)));
}

void MainWidget::EnableListenButton(bool enabled)
{
    // While a talk runs, the request to enable is overruled here and for the talk button below.
    // The live view therefore has to call again once the talk is over.
    ui->m_pBtnListen->setEnabled(enabled && !CurrentVoiceState().talking);
}

void MainWidget::EnableTalkButton(bool enabled)
{
    ui->m_pBtnTalk->setEnabled(enabled && !CurrentVoiceState().talking);
}

// Sets the flag that event() tests and suspends or resumes the live view with it. Locking by page
// number 5 sets the flag without suspending the view.
void MainWidget::SetLocked(bool locked)
{
    m_bLocked = locked;
    ui->m_pVideoView->SuspendAll(locked);
}

void MainWidget::ShowAdImage(const QImage& picture)
{
    ui->m_pVideoView->ShowAdImage(picture);
}

void MainWidget::RestoreAfterAd()
{
    ui->m_pVideoView->RestoreAfterAd();
}

int MainWidget::LiveViewPaneCount()
{
    return ui->m_pVideoView->GetPaneCount();
}

bool MainWidget::LiveViewHasPane(const QString& devId, int channel, bool takeFree)
{
    // A pane is looked up by the device id and channel joined with an underscore, so channel 2 of
    // device ABC is ABC_2. The view's answer is reduced to whether there is a pane.
    return ui->m_pVideoView->FindView(devId, QString("%1_%2").arg(devId).arg(channel), takeFree) != nullptr;
}

void MainWidget::StopAllLiveViewPreviews()
{
    ui->m_pVideoView->StopAllPreviews();
}

bool MainWidget::IsTalkingTo(const QString& devId)
{
    const VoiceState& voice = CurrentVoiceState();
    return voice.talking && voice.deviceId == devId;
}

// The free function of the same name does the work. Without the leading colons the call would find
// this method again and recurse without end.
void MainWidget::PreviewInMainView(bool close, const QString& devId, int channel, int stream)
{
    ::PreviewInMainView(close, devId, channel, stream);
}

void MainWidget::EnableRecordButton(bool enabled)
{
    ui->m_pBtnRecord->setEnabled(enabled);
}

void MainWidget::EnableSnapshotButton(bool enabled)
{
    ui->m_pBtnSnapshot->setEnabled(enabled);
}

// A device that is not in the main list gives false and leaves both texts as they were. The length
// of each field is limited to its size, because a text that fills the field has no closing zero.
bool MainWidget::LookupDeviceNode(const QString& deviceId, QString& text1, QString& text2) const
{
    _DEVICE_NODE device;
    if (!m_pListLoader->LookupDevice(deviceId, &device))
        return false;
    text1 = QString::fromUtf8(device.szConnText1, int(qstrnlen(device.szConnText1, sizeof device.szConnText1)));
    text2 = QString::fromUtf8(device.szConnText2, int(qstrnlen(device.szConnText2, sizeof device.szConnText2)));
    return true;
}

// Looks the id up in the main tree. An id that is not there gives the name of the first top row
// instead of nothing, so callers cannot tell from the name whether the row exists; an empty text
// comes when there is no tree or no row.
QString MainWidget::GetDeviceName(int id) const
{
    QDevTreeView* tree = GetMainDeviceTree();
    if (!tree || !tree->TreeModel())
        return QString();
    if (TreeItem* item = tree->FindItemById(uint(id)))
        return item->payload() ? item->payload()->m_strName : QString();
    const auto* first = tree->TreeModel()->index(0, 0).data(RolePayload).value<CtreeitemData*>();
    return first ? first->m_strName : QString();
}

void MainWidget::PlaceNoteMsgWidget()
{
    QRect area = ui->widget_26->geometry();
    // Moves the top and keeps the bottom, so the note takes the lowest 100 pixels: an area with
    // top 50 and height 600 becomes top 550 and height 100.
    area.setTop(area.top() + area.height() - 100);
    m_pNoteMsgWidget->setGeometry(area);
}

void MainWidget::OnRightPanelTabSlot(QAbstractButton* button)
{
    // The order of the tabs is the order of the stack's pages. The last tab is page 3, which holds
    // the colour settings, so opening it asks for the selected channel's values.
    const QAbstractButton* tabs[] = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4};
    for (int page = 0; page < 4; ++page) {
        if (tabs[page] == button)
            ui->stackedWidget_2->setCurrentIndex(page);
    }
    if (button == ui->pushButton_4)
        OnVideoColorRefreshSlot();
}

// The loader copies the name under its own lock, so worker threads may ask through here while the
// lists are being reloaded.
bool MainWidget::AreaName(int areaId, QString* name)
{
    return m_pListLoader->AreaName(areaId, name);
}

QString MainWidget::AlarmStateText(int state, bool* found)
{
    // The caller may pass null when it does not care whether the state is known; an unknown state
    // gives an empty text.
    if (found)
        *found = AlarmStateTextMap.contains(state);
    return AlarmStateTextMap.value(state);
}

QString MainWidget::PredistributionResultText(int code)
{
    return QProcessPredistributionDev::ProcessResultText(code);
}

bool MainWidget::IsAreaPageShown()
{
    return ui->stackedWidget->currentWidget() == ui->m_pAreaMngWidget;
}

void MainWidget::ShowNoteMsg(const QString& richText, int seconds)
{
    m_pNoteMsgWidget->ShowMsg(richText, seconds);
}

// While the window is locked, presses, mouse moves and keys do not reach QWidget::event, so the
// handlers below do not run: the window cannot be dragged and its shortcuts do nothing. Other
// events, such as painting and timers, pass as usual.
bool MainWidget::event(QEvent* event)
{
    if (m_bLocked && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                      event->type() == QEvent::KeyPress)) {
        event->accept();
        return false;
    }
    return QWidget::event(event);
}

bool MainWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks on: the page is changed on the release, and the event then goes on to the tile,
    // which still handles its own click.
    if (event->type() == QEvent::MouseButtonRelease) {
        const std::pair<QObject*, int> tiles[] = {
            {ui->m_pWidgetPreView, 0}, {ui->m_pWidgetPlayback, 1}, {ui->m_pWidgetMap, 2},
            {ui->m_pWidgetLog, 4},     {ui->m_PWidgetUserMng, 6},  {ui->m_pWidgetAreaMng, 7},
            {ui->m_pWidgetDevMng, 8},  {ui->m_pWidgetpdtdMsg, 9},  {ui->m_pWidgetgdglMsg, 10},
            {ui->m_pWidgetTjfxMsg, 11}};
        for (const auto& tile : tiles) {
            if (tile.first == watched)
                OnChangePageSlot(tile.second);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // The position inside the window is kept, and the move subtracts it from the mouse's place
        // on the screen. Pressed at (100, 10) and now at (500, 300), the window goes to (400,
        // 290), so the same point stays under the mouse.
        m_ptPress = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void MainWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The frameless window follows the mouse while the left button holds it.
    if (m_bDragging && !isMaximized())
        move(event->globalPosition().toPoint() - m_ptPress);
    QWidget::mouseMoveEvent(event);
}

void MainWidget::keyPressEvent(QKeyEvent* event)
{
    // Holds what the next Ctrl+Shift+T will do, not what is visible now. It starts at false, so
    // the first press hides the bars around the page and the second brings them back.
    static bool frameVisible = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_T) {
        for (QWidget* part : {ui->m_pWidgetBottom, ui->m_pWidgetMainTitle, ui->m_pWidgetLeft, ui->m_pWidgetTools,
                              ui->widget_22})
            part->setVisible(frameVisible);
        frameVisible = !frameVisible;
    } else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_F) {
        // Loads the skin file again, so a changed style sheet can be seen without a restart.
        LanguageLoader::LoadSkin(ClientPaths::ProgramFolder() + "/skin.qss");
    } else if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_H) {
        // Not while a tour is on show, because the panel is modal and would block the controls the
        // tour points at.
        if (m_session.userType != 1 && m_pGuideFrame && m_pGuideFrame->isHidden())
            OnHelpSlot();
    }
    QWidget::keyPressEvent(event);
}

void MainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes can arrive while the window is still being built, before the note and the guide
    // frame exist, hence the two tests. The note reaches from 90 pixels above the control bar to
    // the bar's lower edge, and the guide frame covers the whole window.
    if (m_pNoteMsgWidget)
        m_pNoteMsgWidget->setGeometry(ui->m_pWidgetButtomCtrlBar->geometry().adjusted(0, -90, 0, 0));
    if (m_pGuideFrame)
        m_pGuideFrame->setGeometry(0, 0, width(), height());
}

void MainWidget::showEvent(QShowEvent* event)
{
    // The form's sample clock and memory figure would show until the first tick. The CPU share
    // needs a reading before it, which this one takes: its "no share yet" stays off the screen.
    if (!event->spontaneous()) {
        OnUpdateTimeSlot();
        if (ui->m_pLabelCpu->text() == QLatin1String("-1%"))
            ui->m_pLabelCpu->clear();
    }
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}

void MainWidget::SearchDevTextFilterChanged()
{
    SearchDevices();
}

void MainWidget::OnStopSearchSlot()
{
    // The button in the search field has two roles. With results on show it clears the text, and
    // the search below then brings the list tree back; otherwise it starts a search with the text
    // that is there.
    if (m_pSearchTree->isVisible()) {
        m_pSearchEdit->SetPngImage(":/Resources/searchbtn.png");
        ui->m_pLeSearch->clear();
        m_pSearchTree->hide();
        m_pSearchTree->ResetHeaderText(false);
    }
    SearchDevices();
}

// Runs from scratch each time: the result tree is emptied, up to 16 devices are matched in the
// current list tree, and copies of their rows are added below copies of their areas. The list tree
// and the result tree take turns in the same place, so showing one hides the other. The times of
// the phases go to the debug log.
void MainWidget::SearchDevices()
{
    constexpr int kMaxRows = 16;
    const QString text = ui->m_pLeSearch->text();
    const QString title = Tr("所有前16个匹配的设备");
    QElapsedTimer phase;
    phase.start();
    m_pSearchTree->ResetModel({QString("%1[0/%2]").arg(title).arg(kMaxRows)}, true, false);
    qDebug("Clean time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);
    if (text.isEmpty()) {
        // Nothing to look for: the list tree is shown again and no device is asked for.
        m_pSearchTree->hide();
        if (m_pCurrentListTree)
            m_pCurrentListTree->show();
        m_pSearchEdit->SetPngImage(":/Resources/searchbtn.png");
        return;
    }
    m_pSearchTree->show();
    if (m_pCurrentListTree)
        m_pCurrentListTree->hide();
    m_pSearchEdit->SetPngImage(":/Resources/searchcancel.png");
    QTreeViewModel* model = m_pCurrentListTree ? m_pCurrentListTree->TreeModel() : nullptr;
    if (!model)
        return;

    phase.restart();
    // The text is handed to the model first, because the match asks each row, through the role,
    // whether it fits that text; the value 1 is the answer being looked for. The key stays in the
    // model, so whoever matches next has to set its own.
    model->SetKeyText(text);
    const QModelIndexList found = model->match(model->index(0, 0), RoleKeyTextMatch, 1, kMaxRows, TreeMatchFlags);
    qDebug("match time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);

    phase.restart();
    int shown = 0;
    for (const QModelIndex& index : found) {
        auto* device = index.data(RolePayload).value<CtreeitemData*>();
        if (!device)
            continue;
        // The search tree owns copies: the list tree keeps its own rows.
        for (const QModelIndex& area : {index.parent().parent(), index.parent()}) {
            // The outer area comes first, so that the inner one finds its parent in the result
            // tree. An area that an earlier hit has already brought in is recognised by its id and
            // skipped, as is a parent that is no area.
            auto* areaRow = area.data(RolePayload).value<CtreeitemData*>();
            if (!areaRow || areaRow->m_nNodeType != TreeNodeArea || m_pSearchTree->FindItemById(uint(areaRow->m_nID)))
                continue;
            auto* copy = new CtreeitemData(*areaRow);
            // The tree owns the copy when it accepts it. When the parent id is not found there,
            // the copy still belongs to this code and is deleted. The device rows below follow the
            // same rule.
            if (!m_pSearchTree->AddItemToParent(copy, uint(areaRow->m_nParentID)))
                delete copy;
        }
        auto* copy = new CtreeitemData(*device);
        if (m_pSearchTree->AddTreeItem(copy, true))
            ++shown;
        else
            delete copy;
        // Asks for the arm state of each device found; the answers arrive later and are written
        // into the rows by GetAlarmEnableCallbackSlot.
        RequestAlarmEnable(device->m_strID);
    }
    qDebug("AddItem time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);
    phase.restart();
    m_pSearchTree->expandAll();
    m_pSearchTree->SetFirstHeaderText(QString("%1[%2/%3]").arg(title).arg(found.size()).arg(kMaxRows));
    qDebug("expand time elapsed: %9.3f ms \n", phase.nsecsElapsed() / 1e6);
}

// Shows the pattern of the requests in this window. The object is registered before the library is
// called, because an answer on another thread may come before the call returns. The library gets
// the id and not a pointer, so a late answer finds no entry instead of a deleted object. A result
// other than 1 means no answer will follow, so the request is taken back at once; otherwise the
// time-out starts.
void MainWidget::RequestAlarmEnable(const QString& deviceId)
{
    if (!m_platform.getAlarmEnable)
        return;
    auto* request = new CDevAHostStatusSendBuffer(deviceId, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    const QByteArray devId = deviceId.toUtf8();
    if (m_platform.getAlarmEnable(&OnGetAlarmEnableCallback, devId.constData(), 0,
                                  reinterpret_cast<const void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    StartRequestTimeout(request, 10000, nullptr);
}

void CALLBACK MainWidget::OnGetAlarmEnableCallback(int flag, int state, const void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    MainWidget* window = g_pMainWidget;
    if (!window || !FindRequest(id, false))
        return;
    // A library thread waits until the GUI thread has handled the answer. On the GUI thread itself
    // such a wait would block forever, so there the slot is called directly. The lookup before
    // this is just a check; the slot looks the request up again, as it may have timed out in
    // between.
    QMetaObject::invokeMethod(
        window, [window, flag, state, id] { window->GetAlarmEnableCallbackSlot(flag, state, id); },
        QThread::currentThread() == window->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void MainWidget::GetAlarmEnableCallbackSlot(int nFlag, int nState, uint32_t requestId)
{
    auto* request = qobject_cast<CDevAHostStatusSendBuffer*>(FindRequest(requestId, true));
    if (!request)
        return;
    // Stopped first, so that the time-out cannot act on a request that is already being answered.
    request->m_pTimer->stop();
    if (nFlag == 0 && nState != 0) {
        // The answer holds one state for the whole host, so it is applied to the four subsystems
        // alike. A failure or a state of 0 changes nothing.
        const int states[4] = {nState, nState, nState, nState};
        for (int i = 0; i < 4; ++i)
            qDebug() << "设备ID:" << request->m_strDevID << " i=" << i << " ---> " << nState;
        const quint64 bits = MainWindowRules::ArmBitsOfSubsystems(states);
        // One locked change, so a status-thread merge in between is not lost.
        if (!m_deviceStatus.ModifyExisting(request->m_strDevID, [bits](quint64 word) {
                return (word & ~MainWindowRules::kArmBitsMask) | bits;
            }))
            m_deviceStatus.SetWord(request->m_strDevID, bits);
        // The rows are given the online bit along with the arm bits, since they take one value for
        // both. A new word written just above holds the arm bits alone.
        SetHostStatusInTrees(request->m_strDevID, bits | DeviceStatusTable::OnlineBit);
    }
    request->deleteLater();
}

void MainWidget::SetHostStatusInTrees(const QString& deviceId, quint64 armBits)
{
    for (QDevTreeView* tree : RowRepaintTrees())
        SetHostStatusInTree(tree, deviceId, armBits);
}

void MainWidget::SetHostStatusInTree(QDevTreeView* tree, const QString& deviceId, quint64 status)
{
    WriteHostStatusRow(tree, deviceId, status);
    // The search tree holds copies of the rows, so a change in a list tree does not show there by
    // itself and is written a second time while the results are on show.
    if (tree != m_pSearchTree && m_pSearchTree->isVisible())
        WriteHostStatusRow(m_pSearchTree, deviceId, status);
}

void MainWidget::WriteHostStatusRow(QDevTreeView* tree, const QString& deviceId, quint64 status)
{
    if (!tree || !tree->TreeModel())
        return;
    const QModelIndex row = tree->FindDevIndex(deviceId);
    if (!row.isValid())
        return;
    tree->SetAlarmHostStatus(row, int(status));
    AnnounceRowChanged(row);
}

// Tells the views that a row looks different, although the change was made in the payload behind
// the model's back. An index gives its model as const, hence the cast; an invalid index has no
// model and is ignored.
void MainWidget::AnnounceRowChanged(const QModelIndex& row)
{
    if (auto* model = const_cast<QAbstractItemModel*>(row.model()))
        emit model->dataChanged(row, row);
}

// The channel comes as text; one that is not a number counts as 0.
void MainWidget::RefreshDeviceInTrees(const QString& channel, const QString& deviceId)
{
    for (QDevTreeView* tree : RowRepaintTrees())
        RepaintDeviceRowsInTree(tree, channel.toInt(), deviceId);
}

void MainWidget::RepaintDeviceRowsInTree(QDevTreeView* tree, int channel, const QString& deviceId)
{
    for (QDevTreeView* view : {tree, tree != m_pSearchTree && m_pSearchTree->isVisible() ? m_pSearchTree : nullptr}) {
        QTreeViewModel* model = view ? view->TreeModel() : nullptr;
        if (!model || model->rowCount() == 0)
            continue;
        // Device and channel are set as the model's keys and the match then looks for a single row
        // that fits both. The keys are shared with the device search, so they are set immediately
        // before each match and for each tree, as the two trees have separate models.
        model->SetKeyText(deviceId);
        model->SetKeyChannel(channel);
        const QModelIndexList hits = model->match(model->index(0, 0), RoleKeyChannelMatch, 1, 1, TreeMatchFlags);
        if (!hits.isEmpty())
            AnnounceRowChanged(hits.first());
    }
}

void MainWidget::RepaintCurrentTreeItem()
{
    QDevTreeView* tree = m_pSearchTree->isVisible() ? m_pSearchTree : m_pCurrentListTree;
    const QModelIndex current = tree ? tree->currentIndex() : QModelIndex();
    const auto* row = current.data(RolePayload).value<CtreeitemData*>();
    if (!row)
        return;
    if (row->m_nNodeType == TreeNodeChannel) {
        AnnounceRowChanged(current);
    } else if (row->m_nNodeType == TreeNodeDevice) {
        // Child rows hang on column 0, so the index is moved there before its children are asked
        // for. For a selected device its channels are redrawn, as many as the payload lists;
        // numbers without a row yet are skipped.
        const QModelIndex device = current.sibling(current.row(), 0);
        for (int i = 0; i < row->m_listExtra.size(); ++i) {
            const QModelIndex child = device.model()->index(i, 0, device);
            if (child.isValid())
                AnnounceRowChanged(child);
        }
    }
}

// Checks the request every 100 ms until it is answered or the limit is passed. With a limit of
// 5000, a check at exactly 5000 ms still waits and the next one ends it. The request is removed
// before onTimeout runs, so a late answer finds nothing and the action is free to send a new
// request.
void MainWidget::StartRequestTimeout(QSendToServerBuffer* request, int limitMs, std::function<void()> onTimeout)
{
    connect(request->m_pTimer, &QTimer::timeout, this, [request, limitMs, onTimeout] {
        // An answer may have ended the request while this tick was already on its way; then there
        // is nothing left to time out.
        if (!FindRequest(request->m_nRequestID, false))
            return;
        if (platform::TickCount() - request->m_nStartTick <= uint32_t(limitMs))
            return;
        request->m_nStartTick = platform::TickCount();
        request->m_pTimer->stop();
        RemoveRequest(request->m_nRequestID);
        request->deleteLater();
        if (onTimeout)
            onTimeout();
    });
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->start(100);
}

void MainWidget::RequestJurisdiction()
{
    if (!m_platform.getJurisdiction)
        return;
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    QByteArray account = m_session.userName.toUtf8();
    if (m_platform.getJurisdiction(&OnGetJurisdictionCallback, account.data(), reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    // Pushed alarms stay shut out until the rights arrive, so an unanswered query is sent again.
    StartRequestTimeout(request, m_nRightsTimeLimitMs, [this] { RequestJurisdiction(); });
}

void CALLBACK MainWidget::OnGetJurisdictionCallback(int result, char* const rights, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    MainWidget* window = g_pMainWidget;
    if (!window || !FindRequest(id, false))
        return;
    // The library's text is copied before the switch of threads. The call is queued, so the
    // library may have released its buffer by the time the slot runs.
    const QString text = rights ? QString::fromUtf8(rights) : QString();
    QMetaObject::invokeMethod(
        window, [window, result, text, id] { window->GetJurisdictionCallbackSlot(result, text, id); },
        Qt::QueuedConnection);
}

void MainWidget::GetJurisdictionCallbackSlot(int nResult, const QString& strJurisdiction, uint32_t requestId)
{
    QSendToServerBuffer* request = FindRequest(requestId, true);
    if (!request)
        return;
    request->m_pTimer->stop();
    // A failed answer leaves the rights as they were, and an empty text does not count as known. A
    // later answer with a text sets both members.
    if (nResult == 0) {
        m_strJurisdiction = strJurisdiction;
        m_bRightsKnown = !strJurisdiction.isEmpty();
    }
    request->deleteLater();
}

// Marks an alarm as read, first on the platform and then in its row. Type 1 marks the row locally
// and asks nothing. For the others the row changes when the platform has agreed, so a refusal or a
// time-out leaves it unread on screen too. The count of unread alarms follows the row in both
// cases.
void MainWidget::SetAlarmInfoReaded(const QString& alarmKey, TreeItem* row, const QModelIndex& index,
                                    CtreeitemData* payload, bool liveRow)
{
    if (m_session.userType == 1) {
        ui->page_5->UpdateAlarmCount(false);
        MarkAlarmRowRead(row, index, payload, liveRow, Tr("未处理"));
        return;
    }
    if (!m_platform.setAlarmInfoReaded)
        return;
    auto* request = new CNormalSendBuffer(alarmKey, this, 0, 0, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    const QByteArray key = alarmKey.toUtf8();
    if (m_platform.setAlarmInfoReaded(&SetAlarmInfoReadedCallback, key.constData(),
                                      reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    // Kept under the request's id until the answer comes. The persistent index follows the row
    // when others are inserted or removed and becomes invalid with it, which a plain index or
    // pointer could not tell. An answer from a library thread is handled on this thread and so
    // cannot overtake this line.
    m_alarmReadRows.insert(id, {row, QPersistentModelIndex(index), payload, liveRow});
    StartRequestTimeout(request, 5000, [this, id] { m_alarmReadRows.remove(id); });
}

void CALLBACK MainWidget::SetAlarmInfoReadedCallback(int result, const void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    MainWidget* window = g_pMainWidget;
    // Unlike the other callbacks here, this one passes the request object itself to the slot, so
    // the slot does not look it up again but must stop its timer and release it.
    auto* request = window ? qobject_cast<CNormalSendBuffer*>(FindRequest(id, true)) : nullptr;
    if (!request)
        return;
    QMetaObject::invokeMethod(
        window, [window, result, request] { window->SetAlarmInfoReadedCallbackSlot(result, request); },
        QThread::currentThread() == window->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void MainWidget::SetAlarmInfoReadedCallbackSlot(int nResult, CNormalSendBuffer* pData)
{
    // Taken out of the table whatever the result is, so that no entry stays behind for an ended
    // request.
    const AlarmReadRow sent = m_alarmReadRows.take(pData->m_nRequestID);
    pData->m_pTimer->stop();
    if (nResult == 0) {
        ui->page_5->UpdateAlarmCount(false);
        QString stateText = AlarmStateTextMap.value(0);
        if (stateText.isEmpty())
            stateText = Tr("未知状态");
        // A row removed meanwhile took its payload with it.
        if (sent.index.isValid())
            MarkAlarmRowRead(sent.row, sent.index, sent.payload, sent.liveRow, stateText);
    }
    pData->deleteLater();
}

// Live rows keep their state as a number in the payload, and setting it is enough. Rows of the
// alarm log hold it twice: as text in column 8, which is what the tree shows, and as a byte in the
// raw record. Both are changed so that they agree when the record is read later.
void MainWidget::MarkAlarmRowRead(TreeItem* row, const QModelIndex& index, CtreeitemData* payload, bool liveRow,
                                  const QString& stateText)
{
    if (liveRow) {
        if (auto* alarm = dynamic_cast<CAlarmMsgData*>(payload))
            alarm->m_nState = 0;
        return;
    }
    if (row) {
        row->setData(8, stateText, Qt::EditRole);
        AnnounceRowChanged(index);
    }
    constexpr int kHandlingStateOffset = 4552;
    // The byte is written when the record has at least 4553 bytes; a shorter one is left alone. A
    // payload that is null or of another kind fails the cast and is skipped.
    if (auto* log = dynamic_cast<CTreeItemAlarmLogData*>(payload); log && log->m_record.size() > kHandlingStateOffset)
        log->m_record[kHandlingStateOffset] = 0;
}

void MainWidget::RequestDayAlarmCount()
{
    if (!m_platform.getDayAlarms)
        return;
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    // The start of today in the computer's own time zone, in seconds since 1970 in UTC, so the
    // count begins at the operator's midnight.
    const int64_t midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    if (m_platform.getDayAlarms(&OnGetDayAlarmsCallback, midnight, reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    StartRequestTimeout(request, 15000, nullptr);
}

void CALLBACK MainWidget::OnGetDayAlarmsCallback(int result, int count, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    MainWidget* window = g_pMainWidget;
    if (!window || !FindRequest(id, false))
        return;
    // The two numbers are copied into the call, so the library thread need not wait for the GUI
    // thread.
    QMetaObject::invokeMethod(
        window, [window, result, count, id] { window->GetAlarmCountCallbackSlot(result, count, id); },
        Qt::QueuedConnection);
}

void MainWidget::GetAlarmCountCallbackSlot(int nResult, int nCount, uint32_t requestId)
{
    QSendToServerBuffer* request = FindRequest(requestId, true);
    if (!request)
        return;
    request->m_pTimer->stop();
    // A failure keeps the count that is on show.
    if (nResult == 0)
        ui->page_5->SetTodayCount(nCount);
    request->deleteLater();
}

// The tree the operator is working in: the search tree while results are shown, else the list tree
// that was last clicked if it can still be seen, else the current one.
QDevTreeView* MainWidget::FocusTree() const
{
    if (m_pSearchTree && m_pSearchTree->isVisible())
        return m_pSearchTree;
    return m_pFocusListTree && m_pFocusListTree->isVisible() ? m_pFocusListTree : m_pCurrentListTree;
}

void MainWidget::SetFocusViewSlot(CtreeitemData*)
{
    // The search tree is not remembered, because FocusTree finds it by its being visible. The
    // colour values are asked for again just while their page is open.
    if (auto* tree = qobject_cast<QDevTreeView*>(sender()); tree && tree != m_pSearchTree)
        m_pFocusListTree = tree;
    if (ui->stackedWidget_2->currentIndex() == 3)
        OnVideoColorRefreshSlot();
}

void MainWidget::EnableColourButtons(bool enabled)
{
    ui->m_pBtnGetVideoColorInfo->setEnabled(enabled);
    ui->m_pBtnResetVideoColor->setEnabled(enabled);
    ui->m_pBtnSaveVideoColor->setEnabled(enabled);
}

// The query waits half a second, and the row can be removed in that time, so it is held as a
// persistent index that QueryChannelAnalog can test. Each call sets its own timer and does not
// cancel an earlier one.
void MainWidget::OnVideoColorRefreshSlot()
{
    QDevTreeView* tree = FocusTree();
    const QPersistentModelIndex index(tree ? tree->currentIndex() : QModelIndex());
    QTimer::singleShot(500, this, [this, index] { QueryChannelAnalog(index); });
}

// Brings the breadcrumb up to the selected row and, for a channel, asks for its colour values. The
// open tab is checked here again, since the operator may have left it during the delay. The
// device's name comes from list 2, and where the record is missing there, the text of the parent
// row is used.
void MainWidget::QueryChannelAnalog(const QPersistentModelIndex& index)
{
    if (!index.isValid())
        return;
    auto* row = index.data(RolePayload).value<CtreeitemData*>();
    QString areaText, deviceText, channelText;
    if (row && row->m_nNodeType == TreeNodeChannel) {
        channelText = row->m_strName;
        _DEVICE_NODE device;
        deviceText = m_pListLoader->LookupDevice(row->m_strID, &device, 2)
                         ? QString("%1(%2)").arg(record::FieldText(device.szDevName, sizeof device.szDevName), row->m_strID)
                         : index.parent().data(Qt::DisplayRole).toString();
        areaText = index.parent().parent().data(Qt::DisplayRole).toString();
        if (ui->stackedWidget_2->currentIndex() == 3)
            SendChannelAnalogRequest(index, false);
    } else if (row && row->m_nNodeType == TreeNodeDevice) {
        areaText = index.parent().data(Qt::DisplayRole).toString();
        deviceText = row->m_strName;
    }
    SetGuideLabel(areaText, deviceText, channelText, QString());
}

// Reads the colour values or, with reset, restores them; both calls answer through the same
// callback with the values now in force. The buttons are disabled while a request is open, so a
// refusal, a time-out and an answer must each enable them again. A new way to end the request has
// to do so too.
void MainWidget::SendChannelAnalogRequest(const QModelIndex& index, bool reset)
{
    auto* row = index.data(RolePayload).value<CtreeitemData*>();
    auto call = reset ? m_platform.setChannelAna : m_platform.getChannelAnalog;
    if (!row || row->m_nNodeType != TreeNodeChannel || !call)
        return;
    EnableColourButtons(false);
    auto* request = new QGetChannelAnalogSendData(index.row(), index.column(), 0, 0, this, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    QByteArray devId = row->m_strID.toUtf8();
    if (call(&OnGetChannelAnalogCallback, devId.data(), static_cast<unsigned char>(row->m_nNumber),
             reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        EnableColourButtons(true);
        RemoveRequest(id);
        delete request;
        return;
    }
    // The row is remembered so that the answer can be compared with the selection at that time.
    m_colourRequestRows.insert(id, QPersistentModelIndex(index));
    StartRequestTimeout(request, reset ? 10000 : 5000, [this, id] {
        m_colourRequestRows.remove(id);
        EnableColourButtons(true);
    });
}

void CALLBACK MainWidget::OnGetChannelAnalogCallback(int result, _CHANNEL_ANALOG* analog, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    MainWidget* window = g_pMainWidget;
    if (!window || !FindRequest(id, false))
        return;
    // A missing structure is passed on as zeros, and the caller's memory is not used after this
    // point.
    _CHANNEL_ANALOG copy{};
    if (analog)
        copy = *analog;
    QMetaObject::invokeMethod(
        window, [window, result, copy, id] { window->GetChannelAnalogCallbackSlot(result, copy, id); },
        QThread::currentThread() == window->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void MainWidget::GetChannelAnalogCallbackSlot(int nResult, const _CHANNEL_ANALOG& analog, uint32_t requestId)
{
    QSendToServerBuffer* request = FindRequest(requestId, true);
    if (!request)
        return;
    request->m_pTimer->stop();
    // Removed for failed answers as well, so the table holds open requests alone. The row is
    // compared with the current list tree's selection.
    const QPersistentModelIndex row = m_colourRequestRows.take(requestId);
    const QModelIndex current = m_pCurrentListTree ? m_pCurrentListTree->currentIndex() : QModelIndex();
    // An answer for a row the operator has left is dropped.
    if (nResult == 0 && row.isValid() && current == QModelIndex(row)) {
        ui->m_phSlider1->setValue(analog.nBrightness);
        ui->m_phSlider2->setValue(analog.byContrast);
        ui->m_phSlider5->setValue(analog.nHue);
        ui->m_phSlider6->setValue(analog.byGain);
        ui->m_phSlider4->setValue(analog.bySaturation);
        ui->m_phSlider3->setValue(analog.bySharpness);
    }
    request->deleteLater();
    EnableColourButtons(true);
}

void MainWidget::OnVideoColorResetSlot()
{
    if (m_pCurrentListTree)
        SendChannelAnalogRequest(m_pCurrentListTree->currentIndex(), true);
}

void MainWidget::OnVideoColorSaveSlot()
{
    const QModelIndex index = m_pCurrentListTree ? m_pCurrentListTree->currentIndex() : QModelIndex();
    auto* row = index.data(RolePayload).value<CtreeitemData*>();
    if (!row || row->m_nNodeType != TreeNodeChannel || !m_platform.setChannelAnalog)
        return;
    // The structure starts at zero and takes the six slider positions. Brightness and hue have 16
    // bits and the others a single byte, so the sliders' ranges must stay within those sizes: a
    // value of 256 in a byte field would be saved as 0.
    _CHANNEL_ANALOG analog{};
    analog.nBrightness = int16_t(ui->m_phSlider1->value());
    analog.byContrast = uint8_t(ui->m_phSlider2->value());
    analog.bySaturation = uint8_t(ui->m_phSlider4->value());
    analog.nHue = int16_t(ui->m_phSlider5->value());
    analog.bySharpness = uint8_t(ui->m_phSlider3->value());
    analog.byGain = uint8_t(ui->m_phSlider6->value());
    QByteArray devId = row->m_strID.toUtf8();
    // Nothing waits for the answer of a save.
    if (m_platform.setChannelAnalog([](int, void*) {}, devId.data(), static_cast<unsigned char>(row->m_nNumber),
                                    &analog, this) == 1)
        for (int value : {int(analog.nBrightness), int(analog.byContrast), int(analog.bySaturation), int(analog.nHue),
                          int(analog.bySharpness), int(analog.byGain)})
            qDebug() << value;
}
