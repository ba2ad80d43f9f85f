/*
 * Builds the widget tree of a help dialog in code and fills it with texts. setupUi works from the
 * outside in: each widget gets its parent when it is made, then a layout, then its place in the
 * parent's layout. The pointers land in public fields, and the last step calls retranslateUi,
 * which writes the texts through those fields. No signal is connected here, so the buttons get
 * their behaviour from whoever uses the class.
 */
#pragma once
#include "QTitleBarButton.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

/* A plain holder, not a QObject. The fields have no initial values, so none may be read before
   setupUi has run. Every object belongs to its Qt parent and goes when the dialog goes, so this
   class deletes nothing and its pointers must not be used after that. */
class Ui_HelpWidget
{
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget;
    QVBoxLayout* verticalLayout_2;
    QWidget* m_pWidgetTitle;
    QGridLayout* gridLayout_3;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QWidget* widget_2;
    QGridLayout* gridLayout_5;
    QTextEdit* textEdit;
    QWidget* HelpBodyWidget;
    QGridLayout* gridLayout;
    QGroupBox* groupBox;
    QGridLayout* gridLayout_4;
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QPushButton* pushButton_3;
    QGroupBox* groupBox_2;
    QGridLayout* gridLayout_2;
    QPushButton* pushButton_4;
    QPushButton* pushButton_5;
    QPushButton* pushButton_6;
    QPushButton* pushButton_7;
    QPushButton* pushButton_8;
    QPushButton* pushButton_9;
    QGroupBox* groupBox_3;

    /* Call this once per dialog. A second call would build a second set of widgets, and Qt does
       not install a layout on a dialog that already has one. */
    void setupUi(QDialog* HelpWidget)
    {
        /* A name given by the caller is kept, so style sheets and lookups that use it go on
           working. */
        if (HelpWidget->objectName().isEmpty())
            HelpWidget->setObjectName("HelpWidget");
        HelpWidget->resize(738, 413);
        verticalLayout = new QVBoxLayout(HelpWidget);
        verticalLayout->setObjectName("verticalLayout");
        /* One pixel is left free on each side, so the dialog's own background shows as a thin rim
           around the content. */
        verticalLayout->setContentsMargins(1, 1, 1, 1);

        widget = new QWidget(HelpWidget);
        widget->setObjectName("widget");
        widget->setMinimumHeight(20);
        verticalLayout_2 = new QVBoxLayout(widget);
        verticalLayout_2->setObjectName("verticalLayout_2");
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);

        m_pWidgetTitle = new QWidget(widget);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        /* The bar holds an 18 pixel high close button with no margin above or below, so 20 leaves
           it two pixels to spare. */
        m_pWidgetTitle->setFixedHeight(20);
        gridLayout_3 = new QGridLayout(m_pWidgetTitle);
        gridLayout_3->setObjectName("gridLayout_3");
        gridLayout_3->setSpacing(0);
        gridLayout_3->setContentsMargins(0, 0, 2, 0);
        m_pLabelTitle = new QLabel(m_pWidgetTitle);
        m_pLabelTitle->setObjectName("m_pLabelTitle");
        QFont titleFont;
        titleFont.setPointSize(12);
        m_pLabelTitle->setFont(titleFont);
        m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
        gridLayout_3->addWidget(m_pLabelTitle, 0, 0);
        /* The spacer is the only expanding item in the row: it takes the spare width and keeps the
           close button at the right edge. The layout owns it. */
        gridLayout_3->addItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose->setObjectName("m_pBtnClose");
        m_pBtnClose->setFixedSize(31, 18);
        gridLayout_3->addWidget(m_pBtnClose, 0, 2);
        verticalLayout_2->addWidget(m_pWidgetTitle);

        widget_2 = new QWidget(widget);
        widget_2->setObjectName("widget_2");
        gridLayout_5 = new QGridLayout(widget_2);
        gridLayout_5->setObjectName("gridLayout_5");
        textEdit = new QTextEdit(widget_2);
        textEdit->setObjectName("textEdit");
        textEdit->setReadOnly(true);
        textEdit->setMinimumHeight(118);
        /* The dialog's background shows through the text. The HTML set in retranslateUi uses a
           nearly white colour, so it needs a dark background to be readable. */
        textEdit->setStyleSheet("background-color:transparent;");
        gridLayout_5->addWidget(textEdit, 0, 0);
        verticalLayout_2->addWidget(widget_2);

        HelpBodyWidget = new QWidget(widget);
        HelpBodyWidget->setObjectName("HelpBodyWidget");
        gridLayout = new QGridLayout(HelpBodyWidget);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setContentsMargins(9, 9, 9, 9);

        groupBox = new QGroupBox(HelpBodyWidget);
        groupBox->setObjectName("groupBox");
        gridLayout_4 = new QGridLayout(groupBox);
        gridLayout_4->setObjectName("gridLayout_4");
        pushButton = TaskButton(groupBox, "pushButton");
        gridLayout_4->addWidget(pushButton, 0, 0);
        pushButton_2 = TaskButton(groupBox, "pushButton_2");
        gridLayout_4->addWidget(pushButton_2, 1, 0);
        pushButton_3 = TaskButton(groupBox, "pushButton_3");
        gridLayout_4->addWidget(pushButton_3, 2, 0);
        /* Row 3 swallows the spare height, so the three buttons stay together at the top of the
           group. */
        gridLayout_4->addItem(new QSpacerItem(20, 105, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        gridLayout->addWidget(groupBox, 1, 0);

        groupBox_2 = new QGroupBox(HelpBodyWidget);
        groupBox_2->setObjectName("groupBox_2");
        gridLayout_2 = new QGridLayout(groupBox_2);
        gridLayout_2->setObjectName("gridLayout_2");
        pushButton_4 = TaskButton(groupBox_2, "pushButton_4");
        gridLayout_2->addWidget(pushButton_4, 0, 0);
        pushButton_5 = TaskButton(groupBox_2, "pushButton_5");
        gridLayout_2->addWidget(pushButton_5, 1, 0);
        pushButton_6 = TaskButton(groupBox_2, "pushButton_6");
        gridLayout_2->addWidget(pushButton_6, 2, 0);
        pushButton_7 = TaskButton(groupBox_2, "pushButton_7");
        /* The right-hand buttons span columns 1 and 2, while the left-hand ones use column 0
           alone. Rows pair up as 4 with 7, 5 with 8 and 6 with 9. */
        gridLayout_2->addWidget(pushButton_7, 0, 1, 1, 2);
        pushButton_8 = TaskButton(groupBox_2, "pushButton_8");
        gridLayout_2->addWidget(pushButton_8, 1, 1, 1, 2);
        pushButton_9 = TaskButton(groupBox_2, "pushButton_9");
        gridLayout_2->addWidget(pushButton_9, 2, 1, 1, 2);
        gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        gridLayout->addWidget(groupBox_2, 1, 1);

        groupBox_3 = new QGroupBox(HelpBodyWidget);
        groupBox_3->setObjectName("groupBox_3");
        gridLayout->addWidget(groupBox_3, 1, 2);
        verticalLayout_2->addWidget(HelpBodyWidget);

        verticalLayout->addWidget(widget);
        /* This has to come last, because retranslateUi writes through the fields filled above. */
        retranslateUi(HelpWidget);
    }

    /* Needs a finished setupUi. It creates nothing, so it can run again after a language change,
       but it overwrites texts set elsewhere on these widgets. */
    void retranslateUi(QDialog* HelpWidget)
    {
        /* The context "HelpWidget" has to match the one in the translation data. Where no
           translation is found, translate returns the source text itself. */
        auto tr = [](const char* text) { return QCoreApplication::translate("HelpWidget", text); };
        HelpWidget->setWindowTitle(tr("Dialog"));
        m_pLabelTitle->setText(tr("帮助向导面板"));
        m_pBtnClose->setToolTip(tr("关闭"));
        m_pBtnClose->setText(QString());
        /* The adjacent literals join into one string, so the whole page is a single translation
           key. Changing even one tag changes the key, and existing translations of it no longer
           match. */
        textEdit->setHtml(tr(
            "<html><body style=\"font-family:'SimSun'; font-size:9pt; font-weight:600; color:#f8f8f8;\">"
            "<p><br /></p>"
            "<p><span style=\"font-size:16pt;\">为了帮助您更快的使用本系统，请您按照如下操作完成初级向导：</span></p>"
            "<p><span style=\"font-size:12pt;\">  1. 添加[终端用户]、添加[接警员]</span></p>"
            "<p><span style=\"font-size:12pt;\">  2. 分配设备给[终端用户]</span></p>"
            "<p><span style=\"font-size:12pt;\">  3. 绑定已分配的设备给[接警员]</span></p>"
            "</body></html>"));
        groupBox->setTitle(tr("用户管理"));
        pushButton->setText(tr("添加用户"));
        pushButton_2->setText(tr("修改用户"));
        pushButton_3->setText(tr("删除用户"));
        groupBox_2->setTitle(tr("设备管理"));
        pushButton_4->setText(tr("添加(分配)设备"));
        pushButton_4->setToolTip(tr("分配设备给用户, 即指定设备拥有者。"));
        pushButton_7->setText(tr("绑定设备"));
        pushButton_7->setToolTip(tr("把已分配的设备绑定给接警用户或维护用户，方便接警和维护"));
        pushButton_5->setText(tr("修改设备资料"));
        pushButton_5->setToolTip(tr("修改设备基本资料"));
        pushButton_8->setText(tr("解除绑定"));
        pushButton_8->setToolTip(tr("取消绑定设备， 取消后原来的接警员不再允许对该设备进行接警操作"));
        pushButton_6->setText(tr("解除分配"));
        pushButton_6->setToolTip(tr("还原设备无主状态"));
        pushButton_9->setText(tr("删除设备"));
        pushButton_9->setToolTip(tr("从数据库里彻底删除该设备， 只有超级管理员有该权限， 请慎用！"));
        groupBox_3->setTitle(tr("其他操作"));
    }

private:
    /* The parent owns the button and the caller only places it. No caption is set here, because
       retranslateUi supplies it on the first run as on later ones. */
    static QPushButton* TaskButton(QWidget* parent, const char* name)
    {
        auto* button = new QPushButton(parent);
        button->setObjectName(name);
        /* A QPushButton normally has a fixed height. Preferred lets it grow or shrink with its
           grid cell in both directions. */
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return button;
    }
};
