#pragma once
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

class Ui_MsgWidget
{
public:
    QGridLayout* gridLayout;
    QWidget* m_pButtomWidget;
    QGridLayout* gridLayout_14;
    QWidget* m_pAlarmMsgWidget;
    QHBoxLayout* horizontalLayout;
    QWidget* m_pWidgetTabMsg;
    QVBoxLayout* verticalLayout_3;
    QPushButton* m_pBtnAlarmListClose;
    QPushButton* m_pBtnListSwitch;
    QPushButton* m_pBtnChngAlarmLogPage;
    QPushButton* m_pBtnChngOptLogPage;
    QStackedWidget* m_pStackedWidgetMsg;
    QAlarmMsgWidget* page_5;
    QOptResultWidget* m_pOptResultWidget;

    void setupUi(QWidget* MsgWidget)
    {
        if (MsgWidget->objectName().isEmpty())
            MsgWidget->setObjectName("MsgWidget");
        gridLayout = new QGridLayout(MsgWidget);
        gridLayout->setObjectName("gridLayout");
        Flatten(gridLayout);

        m_pButtomWidget = new QWidget(MsgWidget);
        m_pButtomWidget->setObjectName("m_pButtomWidget");
        m_pButtomWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        gridLayout_14 = new QGridLayout(m_pButtomWidget);
        gridLayout_14->setObjectName("gridLayout_14");
        Flatten(gridLayout_14);

        m_pAlarmMsgWidget = new QWidget(m_pButtomWidget);
        m_pAlarmMsgWidget->setObjectName("m_pAlarmMsgWidget");
        horizontalLayout = new QHBoxLayout(m_pAlarmMsgWidget);
        horizontalLayout->setObjectName("horizontalLayout");
        Flatten(horizontalLayout);

        m_pWidgetTabMsg = new QWidget(m_pAlarmMsgWidget);
        m_pWidgetTabMsg->setObjectName("m_pWidgetTabMsg");
        m_pWidgetTabMsg->setMaximumWidth(32);
        verticalLayout_3 = new QVBoxLayout(m_pWidgetTabMsg);
        verticalLayout_3->setObjectName("verticalLayout_3");
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setContentsMargins(0, 0, 1, 0);

        m_pBtnAlarmListClose = new QPushButton(m_pWidgetTabMsg);
        m_pBtnAlarmListClose->setObjectName("m_pBtnAlarmListClose");
        verticalLayout_3->addWidget(m_pBtnAlarmListClose);
        m_pBtnListSwitch = new QPushButton(m_pWidgetTabMsg);
        m_pBtnListSwitch->setObjectName("m_pBtnListSwitch");
        verticalLayout_3->addWidget(m_pBtnListSwitch);
        m_pBtnChngAlarmLogPage = PageButton(m_pWidgetTabMsg, "m_pBtnChngAlarmLogPage");
        m_pBtnChngAlarmLogPage->setChecked(true);
        verticalLayout_3->addWidget(m_pBtnChngAlarmLogPage);
        m_pBtnChngOptLogPage = PageButton(m_pWidgetTabMsg, "m_pBtnChngOptLogPage");
        verticalLayout_3->addWidget(m_pBtnChngOptLogPage);
        horizontalLayout->addWidget(m_pWidgetTabMsg);

        m_pStackedWidgetMsg = new QStackedWidget(m_pAlarmMsgWidget);
        m_pStackedWidgetMsg->setObjectName("m_pStackedWidgetMsg");
        // Both lists are made without a parent; the stack adopts them.
        page_5 = new QAlarmMsgWidget();
        page_5->setObjectName("page_5");
        m_pStackedWidgetMsg->addWidget(page_5);
        m_pOptResultWidget = new QOptResultWidget();
        m_pOptResultWidget->setObjectName("m_pOptResultWidget");
        m_pStackedWidgetMsg->addWidget(m_pOptResultWidget);
        horizontalLayout->addWidget(m_pStackedWidgetMsg);

        gridLayout_14->addWidget(m_pAlarmMsgWidget, 0, 0);
        gridLayout->addWidget(m_pButtomWidget, 0, 0);

        retranslateUi(MsgWidget);
        m_pStackedWidgetMsg->setCurrentIndex(0);
    }

    void retranslateUi(QWidget*)
    {
        m_pBtnAlarmListClose->setText(QString());
        m_pBtnListSwitch->setText(QString());
        m_pBtnListSwitch->setToolTip(QCoreApplication::translate("MsgWidget", "切换屏幕显示"));
        m_pBtnChngAlarmLogPage->setText(QCoreApplication::translate("MsgWidget", "报警"));
        m_pBtnChngOptLogPage->setText(QCoreApplication::translate("MsgWidget", "操作"));
    }

private:
    static void Flatten(QLayout* layout)
    {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    static QPushButton* PageButton(QWidget* parent, const char* name)
    {
        auto* button = new QPushButton(parent);
        button->setObjectName(name);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        return button;
    }
};
