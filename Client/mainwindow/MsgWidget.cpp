#include "MsgWidget.h"

#include "Ui_MsgWidget.h"

MsgWidget::MsgWidget(QWidget* parent) : QWidget(parent), ui(new Ui_MsgWidget)
{
    ui->setupUi(this);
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

void MsgWidget::OnChangeLogPage()
{
    ui->m_pStackedWidgetMsg->setCurrentIndex(sender() == ui->m_pBtnChngAlarmLogPage ? 0 : 1);
}

void MsgWidget::SwitchScreenMsgListSlot()
{
    emit SwitchScreenMsgListSignal();
}
