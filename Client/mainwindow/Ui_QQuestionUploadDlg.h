#pragma once
#include "QTitleBarButton.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

class Ui_QQuestionUploadDlg
{
public:
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QGridLayout* gridLayout_2;
    QLabel* m_pLableTitle;
    QTitleBarButton* m_pBtnClose;
    QWidget* widget;
    QGridLayout* gridLayout;
    QLabel* label;
    QTextBrowser* textBrowser;
    QLabel* label_2;
    QLineEdit* lineEdit;
    QPushButton* pushButton;
    QLabel* label_3;
    QLineEdit* lineEdit_2;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_2;

    void setupUi(QDialog* QQuestionUploadDlg)
    {
        if (QQuestionUploadDlg->objectName().isEmpty())
            QQuestionUploadDlg->setObjectName("QQuestionUploadDlg");
        QQuestionUploadDlg->resize(711, 498);
        verticalLayout = new QVBoxLayout(QQuestionUploadDlg);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(1, 1, 1, 1);

        m_pWidgetTitle = new QWidget(QQuestionUploadDlg);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        m_pWidgetTitle->setMinimumSize(250, 20);
        gridLayout_2 = new QGridLayout(m_pWidgetTitle);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setSpacing(0);
        gridLayout_2->setContentsMargins(6, 0, 2, 0);
        m_pLableTitle = new QLabel(m_pWidgetTitle);
        m_pLableTitle->setObjectName("m_pLableTitle");
        m_pLableTitle->setStyleSheet("color:white;");
        gridLayout_2->addWidget(m_pLableTitle, 0, 0);
        m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose->setObjectName("m_pBtnClose");
        m_pBtnClose->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pBtnClose->setFixedSize(31, 18);
        gridLayout_2->addWidget(m_pBtnClose, 0, 1);
        verticalLayout->addWidget(m_pWidgetTitle);

        widget = new QWidget(QQuestionUploadDlg);
        widget->setObjectName("widget");
        gridLayout = new QGridLayout(widget);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setContentsMargins(9, 9, 24, 9);
        label = new QLabel(widget);
        label->setObjectName("label");
        gridLayout->addWidget(label, 0, 0, Qt::AlignTop);
        textBrowser = new QTextBrowser(widget);
        textBrowser->setObjectName("textBrowser");
        textBrowser->setReadOnly(false);
        gridLayout->addWidget(textBrowser, 0, 1, 1, 2);
        label_2 = new QLabel(widget);
        label_2->setObjectName("label_2");
        gridLayout->addWidget(label_2, 1, 0);
        lineEdit = new QLineEdit(widget);
        lineEdit->setObjectName("lineEdit");
        lineEdit->setReadOnly(true);
        gridLayout->addWidget(lineEdit, 1, 1);
        pushButton = new QPushButton(widget);
        pushButton->setObjectName("pushButton");
        gridLayout->addWidget(pushButton, 1, 2);
        label_3 = new QLabel(widget);
        label_3->setObjectName("label_3");
        gridLayout->addWidget(label_3, 2, 0);
        lineEdit_2 = new QLineEdit(widget);
        lineEdit_2->setObjectName("lineEdit_2");
        lineEdit_2->setMaxLength(256);
        gridLayout->addWidget(lineEdit_2, 2, 1, 1, 2);

        widget_2 = new QWidget(widget);
        widget_2->setObjectName("widget_2");
        widget_2->setMinimumHeight(32);
        horizontalLayout = new QHBoxLayout(widget_2);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButton_2 = new QPushButton(widget_2);
        pushButton_2->setObjectName("pushButton_2");
        horizontalLayout->addWidget(pushButton_2);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addWidget(widget_2, 3, 0, 1, 3);
        verticalLayout->addWidget(widget, 1);

        retranslateUi(QQuestionUploadDlg);
    }

    void retranslateUi(QDialog* QQuestionUploadDlg)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("QQuestionUploadDlg", text); };
        QQuestionUploadDlg->setWindowTitle(tr("Dialog"));
        m_pLableTitle->setText(tr("意见反馈"));
        m_pBtnClose->setToolTip(tr("关闭"));
        m_pBtnClose->setText(QString());
        label->setText(tr("反馈内容："));
        label_2->setText(tr("上传截图："));
        pushButton->setText(tr("浏览"));
        label_3->setText(tr("联系方式："));
        pushButton_2->setText(tr("发送"));
    }
};
