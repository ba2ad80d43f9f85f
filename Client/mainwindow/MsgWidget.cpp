#include "MsgWidget.h"

#include "Ui_MsgWidget.h"

MsgWidget::MsgWidget(QWidget* parent) : QWidget(parent), ui(new Ui_MsgWidget)
{
    ui->setupUi(this);
    // The panel opens over the live view, whose video tiles are windows of their own: drawn into
    // the main window, its parts over a tile would stay hidden under the tile's window. A window of
    // its own, raised whenever it shows, keeps it above them.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    connect(ui->m_pBtnChngAlarmLogPage, SIGNAL(clicked()), this, SLOT(OnChangeLogPage()));
    connect(ui->m_pBtnChngOptLogPage, SIGNAL(clicked()), this, SLOT(OnChangeLogPage()));
    connect(ui->m_pBtnAlarmListClose, SIGNAL(clicked()), this, SLOT(hide()));
    connect(ui->m_pBtnListSwitch, SIGNAL(clicked()), this, SLOT(SwitchScreenMsgListSlot()));
}

MsgWidget::~MsgWidget()
{
    delete ui;
}

QAlarmMsgWidget* MsgWidget::AlarmMsgWidget() const
{
    return ui->page_5;
}

QOptResultWidget* MsgWidget::OptResultWidget() const
{
    return ui->m_pOptResultWidget;
}

void MsgWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Tiles made while the panel was hidden stand above it until it is raised again.
    if (!isWindow())
        raise();
}

void MsgWidget::OnChangeLogPage()
{
    ui->m_pStackedWidgetMsg->setCurrentIndex(sender() == ui->m_pBtnChngAlarmLogPage ? 0 : 1);
}

void MsgWidget::SwitchScreenMsgListSlot()
{
    emit SwitchScreenMsgListSignal();
}
