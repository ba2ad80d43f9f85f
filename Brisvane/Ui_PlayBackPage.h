/*
 * Builds the play-back dialog: a title bar, a body with video, graphics view and buttons on the
 * left and calendar and time list on the right, and an empty status row. setupUi creates the
 * widgets, has retranslateUi fill in the texts, and only then connects signals to the dialog's
 * slots and selects the starting speed. That order decides which speed changes the dialog hears
 * about. The member pointers are usable only after setupUi, and the objects belong to the dialog
 * through Qt's parent links.
 */
#pragma once
#include "QMyCalendarWidget.h"
#include "QMyGraphicsView.h"
#include "QPushButtonEx.h"
#include "QTitleBarButton.h"
#include "QView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The form of the player's play-back page. The form joins the widgets' signals to the page's
// slots, as a generated form does.
class Ui_PlayBackPage
{
public:
    // These pointers have no initial value until setupUi assigns them. Nothing here deletes them:
    // the dialog destroys its children, after which the pointers dangle.
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QHBoxLayout* horizontalLayout_title;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose_2;
    QHBoxLayout* horizontalLayout_body;
    QVBoxLayout* verticalLayout_left;
    QView* m_pView;
    QMyGraphicsView* graphicsView;
    QWidget* widget_buttons;
    QHBoxLayout* horizontalLayout_buttons;
    QPushButtonEx* m_pBtnPlayPreFrame;
    QPushButton* m_pBtnPlayBackCtrl;
    QPushButtonEx* m_pBtnPlayNextFrame;
    QPushButton* m_pBtnPlay;
    QPushButton* m_pBtnStop;
    QLabel* label;
    QComboBox* m_pCbxSpeed;
    QVBoxLayout* verticalLayout_right;
    QMyCalendarWidget* m_pCalendarWidget;
    QPushButton* pushButton;
    QHBoxLayout* horizontalLayout_count;
    QLabel* label_2;
    QLineEdit* m_pLeTimeCount;
    QListWidget* m_pListWidgetTimeSection;
    QHBoxLayout* m_pStatusHL;

    // One arg() call replaces every %1, so a single name selects three pictures: "play" gives
    // play.png, play-hover.png and play-pressed.png. A new button needs all three in the
    // resources.
    static QString ButtonStyle(const char* picture)
    {
        return QStringLiteral(
                   "QPushButton{ border-image: url(:/Resources/%1.png); border-radius:1px; } "
                   "QPushButton:hover{  border-image: url(:/Resources/%1-hover.png); border-radius:1px; border: 1px "
                   "solid #3C80B1;   } QPushButton:pressed{   border-image: url(:/Resources/%1-pressed.png); "
                   "border-radius:1px; border: 1px solid #5F92B2;   }")
            .arg(QString::fromLatin1(picture));
    }

    // Expects a dialog that has no layout yet and whose class declares the slots named in the
    // connections below.
    void setupUi(QDialog* PlayBackPage)
    {
        if (PlayBackPage->objectName().isEmpty())
            PlayBackPage->setObjectName("PlayBackPage");
        PlayBackPage->resize(894, 631);
        // The selector matches by object name, which keeps background and borders off the child
        // widgets. A dialog that arrives with a different name keeps it, and then this rule does
        // not apply to it.
        PlayBackPage->setStyleSheet(QStringLiteral(
            "QWidget#PlayBackPage{\nbackground-color: rgb(238, 238, 238);\n\n\tborder-left: 1px outset #161618;\n"
            "\tborder-right: 1px outset #161618;\n\tborder-bottom: 1px outset #161618;\n\tborder-top: 0px outset "
            "#161618;\n\n}"));
        verticalLayout = new QVBoxLayout(PlayBackPage);
        verticalLayout->setObjectName("verticalLayout");
        // Leaves one pixel free for the left, right and bottom borders of the style sheet; the top
        // border is 0 wide, so the title bar touches the edge.
        verticalLayout->setContentsMargins(1, 0, 1, 1);

        m_pWidgetTitle = new QWidget(PlayBackPage);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        m_pWidgetTitle->setFixedHeight(20);
        m_pWidgetTitle->setStyleSheet(QStringLiteral(
            "/*background-color: rgb(90, 90, 90);*/\n\nQWidget#m_pWidgetTitle{\nborder-image: url(:/Resources/bk3.png);\n}"));
        horizontalLayout_title = new QHBoxLayout(m_pWidgetTitle);
        horizontalLayout_title->setObjectName("horizontalLayout_title");
        horizontalLayout_title->setContentsMargins(0, 0, 2, 0);
        horizontalLayout_title->setSpacing(0);
        m_pLabelTitle = new QLabel(m_pWidgetTitle);
        m_pLabelTitle->setObjectName("m_pLabelTitle");
        m_pLabelTitle->setStyleSheet(QStringLiteral("color:white;padding-left:6px;"));
        horizontalLayout_title->addWidget(m_pLabelTitle);
        horizontalLayout_title->addStretch(1);
        m_pBtnClose_2 = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose_2->setObjectName("m_pBtnClose_2");
        m_pBtnClose_2->setFixedSize(31, 18);
        // The four numbers cut from the top, right, bottom and left. Left and right cuts add up to
        // 93 in each state, so the visible slice keeps its width and moves by 31, the button's
        // width: in a picture 124 pixels wide, normal shows columns 0 to 30, hover 31 to 61 and
        // pressed 62 to 92.
        m_pBtnClose_2->setStyleSheet(QStringLiteral(
            "QPushButton{border-image: url(:/Resources/title/close.png) 0 93 0 0; border: none;}"
            "QPushButton:hover{border-image: url(:/Resources/title/close.png) 0 62 0 31;}"
            "QPushButton:pressed{border-image: url(:/Resources/title/close.png) 0 31 0 62;}"));
        horizontalLayout_title->addWidget(m_pBtnClose_2);
        verticalLayout->addWidget(m_pWidgetTitle);

        // Created without a parent; the addLayout calls further down hand the inner layouts to
        // their outer ones, which then own them.
        horizontalLayout_body = new QHBoxLayout();
        horizontalLayout_body->setObjectName("horizontalLayout_body");
        horizontalLayout_body->setContentsMargins(4, 2, 4, 0);
        verticalLayout_left = new QVBoxLayout();
        verticalLayout_left->setObjectName("verticalLayout_left");
        m_pView = new QView(PlayBackPage);
        m_pView->setObjectName("m_pView");
        // The only stretch factor in this column, so spare height goes to the video, while the
        // graphics view stays within its 60 pixels.
        verticalLayout_left->addWidget(m_pView, 7);
        graphicsView = new QMyGraphicsView(PlayBackPage);
        graphicsView->setObjectName("graphicsView");
        graphicsView->setMaximumHeight(60);
        graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalLayout_left->addWidget(graphicsView);
        widget_buttons = new QWidget(PlayBackPage);
        widget_buttons->setObjectName("widget_buttons");
        horizontalLayout_buttons = new QHBoxLayout(widget_buttons);
        horizontalLayout_buttons->setObjectName("horizontalLayout_buttons");
        horizontalLayout_buttons->setContentsMargins(0, 0, 0, 0);
        // Each call appends to the row, so the order of calls is the order on screen from left to
        // right. The row's layout must exist before the first call.
        auto imageButton = [&](QPushButton* button, const char* name, const char* picture) {
            button->setObjectName(name);
            button->setFixedSize(48, 48);
            button->setStyleSheet(ButtonStyle(picture));
            horizontalLayout_buttons->addWidget(button);
        };
        m_pBtnPlayPreFrame = new QPushButtonEx(widget_buttons);
        imageButton(m_pBtnPlayPreFrame, "m_pBtnPlayPreFrame", "back");
        // Shares its picture set with m_pBtnPlay but is connected to a different slot, so the two
        // are not interchangeable.
        m_pBtnPlayBackCtrl = new QPushButton(widget_buttons);
        imageButton(m_pBtnPlayBackCtrl, "m_pBtnPlayBackCtrl", "play");
        m_pBtnPlayNextFrame = new QPushButtonEx(widget_buttons);
        imageButton(m_pBtnPlayNextFrame, "m_pBtnPlayNextFrame", "forword");
        m_pBtnPlay = new QPushButton(widget_buttons);
        imageButton(m_pBtnPlay, "m_pBtnPlay", "play");
        m_pBtnStop = new QPushButton(widget_buttons);
        imageButton(m_pBtnStop, "m_pBtnStop", "stop");
        // Nothing in the form enables it again; that is left to the page.
        m_pBtnStop->setEnabled(false);
        // Takes up the spare width, holding the buttons at the left and the speed choice at the
        // right.
        horizontalLayout_buttons->addStretch(1);
        label = new QLabel(widget_buttons);
        label->setObjectName("label");
        horizontalLayout_buttons->addWidget(label);
        m_pCbxSpeed = new QComboBox(widget_buttons);
        m_pCbxSpeed->setObjectName("m_pCbxSpeed");
        // The items arrive later, in retranslateUi, and the size hint follows their translated
        // texts.
        m_pCbxSpeed->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_pCbxSpeed->setMinimumWidth(72);  // room for "最慢" beside the drop-down arrow
        horizontalLayout_buttons->addWidget(m_pCbxSpeed);
        verticalLayout_left->addWidget(widget_buttons);
        horizontalLayout_body->addLayout(verticalLayout_left, 7);

        verticalLayout_right = new QVBoxLayout();
        verticalLayout_right->setObjectName("verticalLayout_right");
        m_pCalendarWidget = new QMyCalendarWidget(PlayBackPage);
        m_pCalendarWidget->setObjectName("m_pCalendarWidget");
        m_pCalendarWidget->setMaximumSize(250, 200);
        verticalLayout_right->addWidget(m_pCalendarWidget);
        pushButton = new QPushButton(PlayBackPage);
        pushButton->setObjectName("pushButton");
        verticalLayout_right->addWidget(pushButton);
        horizontalLayout_count = new QHBoxLayout();
        horizontalLayout_count->setObjectName("horizontalLayout_count");
        label_2 = new QLabel(PlayBackPage);
        label_2->setObjectName("label_2");
        horizontalLayout_count->addWidget(label_2);
        m_pLeTimeCount = new QLineEdit(PlayBackPage);
        m_pLeTimeCount->setObjectName("m_pLeTimeCount");
        m_pLeTimeCount->setReadOnly(true);
        horizontalLayout_count->addWidget(m_pLeTimeCount);
        verticalLayout_right->addLayout(horizontalLayout_count);
        m_pListWidgetTimeSection = new QListWidget(PlayBackPage);
        m_pListWidgetTimeSection->setObjectName("m_pListWidgetTimeSection");
        verticalLayout_right->addWidget(m_pListWidgetTimeSection, 1);
        // Shares the width 7 to 3 with the left column as far as size limits allow: 880 pixels to
        // share would give 616 and 264.
        horizontalLayout_body->addLayout(verticalLayout_right, 3);
        verticalLayout->addLayout(horizontalLayout_body, 1);

        m_pStatusHL = new QHBoxLayout();
        m_pStatusHL->setObjectName("m_pStatusHL");
        verticalLayout->addLayout(m_pStatusHL);

        // Must come before the connections: filling the empty speed box moves its index from -1 to
        // 0, which would otherwise reach OnChngPlaySpeedSlot as a choice of the slowest speed.
        retranslateUi(PlayBackPage);
        // The form knows the page only as a QDialog, so slots are named as strings and looked up
        // at run time. Renaming a slot in the page still compiles, but the connection then fails
        // with just a warning.
        QObject::connect(m_pCalendarWidget, SIGNAL(clicked(QDate)), PlayBackPage, SLOT(OnClickedDate(QDate)));
        QObject::connect(m_pCalendarWidget, SIGNAL(currentPageChanged(int,int)), PlayBackPage,
                         SLOT(OnCalendarPageChangedSlot(int,int)));
        QObject::connect(m_pBtnPlay, SIGNAL(clicked()), PlayBackPage, SLOT(OnPlaySlot()));
        QObject::connect(m_pBtnClose_2, SIGNAL(clicked()), PlayBackPage, SLOT(OnCloseSlot()));
        QObject::connect(m_pBtnPlayPreFrame, SIGNAL(clicked()), PlayBackPage, SLOT(OnPlayPreFrameSlot()));
        QObject::connect(m_pBtnPlayNextFrame, SIGNAL(clicked()), PlayBackPage, SLOT(OnPlayNextFrameSlot()));
        QObject::connect(m_pCbxSpeed, SIGNAL(currentIndexChanged(int)), PlayBackPage, SLOT(OnChngPlaySpeedSlot(int)));
        QObject::connect(m_pBtnPlayBackCtrl, SIGNAL(clicked()), PlayBackPage, SLOT(OnContinutePlaySlot()));
        QObject::connect(m_pBtnStop, SIGNAL(clicked()), PlayBackPage, SLOT(OnStopSlot()));
        QObject::connect(pushButton, SIGNAL(clicked()), PlayBackPage, SLOT(OnRefreshSlot()));
        // Selects "正常", the third item. The box is already connected and stands at 0, so
        // OnChngPlaySpeedSlot(2) runs before setupUi returns; the slot must cope with being called
        // that early.
        m_pCbxSpeed->setCurrentIndex(2);
        // Connects only slots named on_<object name>_<signal>, so the On...Slot slots above are
        // not connected a second time.
        QMetaObject::connectSlotsByName(PlayBackPage);
    }

    // Needs the widgets from setupUi. Called again later, it refills the connected speed box,
    // which reports -1 and then 0 to the page and loses the selection, so the caller has to set
    // the speed again.
    void retranslateUi(QDialog* PlayBackPage)
    {
        // The context and the source text together form the lookup key; changing either one drops
        // the existing translation and shows the source text.
        auto tr = [](const char* text) { return QCoreApplication::translate("PlayBackPage", text); };
        PlayBackPage->setWindowTitle(tr("Form"));
        m_pLabelTitle->setText(tr("本地录像回放"));
        m_pBtnClose_2->setToolTip(tr("关闭"));
        m_pBtnPlayPreFrame->setToolTip(tr("单帧退(长按可连续单帧退)"));
        m_pBtnPlayPreFrame->setText(QString());
        m_pBtnPlayBackCtrl->setText(QString());
        m_pBtnPlayNextFrame->setToolTip(tr("单帧进(长按可连续单帧进)"));
        m_pBtnPlayNextFrame->setText(QString());
        m_pBtnPlay->setToolTip(tr("播放|暂停"));
        m_pBtnPlay->setText(QString());
        m_pBtnStop->setToolTip(tr("停止"));
        m_pBtnStop->setText(QString());
        label->setText(tr("播放速度"));
        m_pCbxSpeed->clear();
        // The page receives only the index, 0 for the slowest to 4 for the fastest, so the order
        // is part of the contract, as is the 2 that setupUi selects.
        m_pCbxSpeed->addItems({tr("最慢"), tr("慢"), tr("正常"), tr("快"), tr("最快")});
        pushButton->setText(tr("重新扫描录像文件"));
        label_2->setText(tr("录像时间段个数："));
    }
};
