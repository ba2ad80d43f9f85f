#pragma once
#include "QTitleBarButton.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

class Ui_QAboutDialog
{
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget;
    QWidget* m_pWidgetTitle;
    QGridLayout* gridLayout_2;
    QLabel* m_pLableTitle;
    QTitleBarButton* m_pBtnClose;
    QWidget* widget_2;
    QLabel* label;
    QLabel* label_2;
    QWidget* widget_3;
    QLabel* label_3;
    QLabel* label_4;
    QLabel* label_5;
    QLabel* label_6;
    QPushButton* pushButton;

    void setupUi(QDialog* QAboutDialog)
    {
        if (QAboutDialog->objectName().isEmpty())
            QAboutDialog->setObjectName("QAboutDialog");
        QAboutDialog->resize(464, 360);
        QAboutDialog->setMinimumSize(0, 0);
        QAboutDialog->setMaximumSize(16777215, 16777215);
        verticalLayout = new QVBoxLayout(QAboutDialog);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(1, 1, 1, 1);

        widget = new QWidget(QAboutDialog);
        widget->setObjectName("widget");
        widget->setMinimumSize(0, 0);
        m_pWidgetTitle = new QWidget(widget);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        m_pWidgetTitle->setGeometry(10, 2, 428, 18);
        gridLayout_2 = new QGridLayout(m_pWidgetTitle);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setSpacing(0);
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        m_pLableTitle = new QLabel(m_pWidgetTitle);
        m_pLableTitle->setObjectName("m_pLableTitle");
        m_pLableTitle->setStyleSheet("color:white;");
        gridLayout_2->addWidget(m_pLableTitle, 0, 0);
        m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose->setObjectName("m_pBtnClose");
        m_pBtnClose->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pBtnClose->setFixedSize(31, 18);
        gridLayout_2->addWidget(m_pBtnClose, 0, 1);

        widget_2 = new QWidget(widget);
        widget_2->setObjectName("widget_2");
        widget_2->setGeometry(10, 26, 428, 331);
        label = PlacedLabel(widget_2, "label", QRect(4, 42, 421, 31));
        label->setAlignment(Qt::AlignCenter);
        label_2 = PlacedLabel(widget_2, "label_2", QRect(5, 75, 421, 20));
        label_2->setAlignment(Qt::AlignCenter);

        widget_3 = new QWidget(widget_2);
        widget_3->setObjectName("widget_3");
        widget_3->setGeometry(11, 142, 431, 171);
        label_3 = PlacedLabel(widget_3, "label_3", QRect(10, 20, 351, 16));
        label_4 = PlacedLabel(widget_3, "label_4", QRect(10, 40, 371, 16));
        label_5 = PlacedLabel(widget_3, "label_5", QRect(10, 60, 391, 16));
        label_6 = PlacedLabel(widget_3, "label_6", QRect(10, 80, 381, 16));
        pushButton = new QPushButton(widget_3);
        pushButton->setObjectName("pushButton");
        pushButton->setGeometry(160, 132, 75, 23);

        verticalLayout->addWidget(widget);
        retranslateUi(QAboutDialog);
    }

    void retranslateUi(QDialog* QAboutDialog)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("QAboutDialog", text); };
        QAboutDialog->setWindowTitle(tr("Dialog"));
        m_pLableTitle->setText(tr("关于"));
        m_pBtnClose->setToolTip(tr("关闭"));
        m_pBtnClose->setText(QString());
        label_5->setText(tr("保留所有权利。"));
        pushButton->setText(tr("确定"));
    }

private:
    static QLabel* PlacedLabel(QWidget* parent, const char* name, const QRect& geometry)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        label->setGeometry(geometry);
        return label;
    }
};
