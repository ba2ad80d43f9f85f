/*
 * Builds the widgets of a play-back dialog on a grid of three rows: a title bar over both columns,
 * then the picture with its controls on the left and the calendar with a note on the right, then
 * an empty row for status widgets. setupUi has to run before any pointer is used; it creates
 * everything, takes the button pictures from ButtonStyle and ends with retranslateUi, which sets
 * the texts and fills the speed box. Qt's parent links own the widgets, so they go with the
 * dialog. Signals are left to the code that uses the form.
 */
#pragma once
#include "QMyCalendarWidget.h"
#include "QMyGraphicsView.h"
#include "QPushButtonEx.h"
#include "QTitleBarButton.h"
#include "liveview/QView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The form of the remote play-back page. Object names are those the style sheets and the code use.
class Ui_PlayBackPage
{
public:
    QGridLayout* gridLayout;
    QWidget* m_pWidgetTitle;
    QHBoxLayout* horizontalLayout_title;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose_2;
    QWidget* widget_left;
    QVBoxLayout* verticalLayout_left;
    // The large area at the top of the left column; it takes the spare height there.
    QView* m_pView;
    QMyGraphicsView* graphicsView;
    QWidget* widget_8;
    QHBoxLayout* horizontalLayout_bar;
    QWidget* widget_buttons;
    QHBoxLayout* horizontalLayout_buttons;
    QPushButtonEx* m_pBtnPlayPreFrame;
    // Uses the same picture as m_pBtnPlay but gets no tool tip, so the two look alike on screen
    // until code changes one of them.
    QPushButton* m_pBtnPlayBackCtrl;
    QPushButtonEx* m_pBtnPlayNextFrame;
    QPushButton* m_pBtnPlay;
    QPushButton* m_pBtnStop;
    QWidget* widget_9;
    QHBoxLayout* horizontalLayout_modes;
    // The three modes: watch only, download only, or both at once.
    QRadioButton* m_pRbtViewOnly;
    QRadioButton* m_pRbtDownloadOnly;
    QRadioButton* m_pRbtBoth;
    QWidget* widget_6;
    QHBoxLayout* horizontalLayout_speed;
    QLabel* label;
    // Holds five speeds from slowest to fastest, so index 2 is the normal one.
    QComboBox* m_pCbxSpeed;
    QWidget* widget_right;
    QVBoxLayout* verticalLayout_right;
    QMyCalendarWidget* m_pCalendarWidget;
    QWidget* widget_note;
    QHBoxLayout* horizontalLayout_note;
    // A fixed place for a picture beside the note; no picture is set in this class.
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    // Stays empty in this class; widgets added to it appear along the bottom, under both columns.
    QHBoxLayout* m_pStatusHL;

    // Puts the name into all three picture paths: "back" gives back.png, back-hover.png and
    // back-pressed.png under :/Resources. A new button picture therefore needs all three files.
    static QString ButtonStyle(const QString& picture)
    {
        return QStringLiteral(
                   "QPushButton{ border-image: url(:/Resources/%1.png); border-radius:1px; } "
                   "QPushButton:hover{  border-image: url(:/Resources/%1-hover.png); border-radius:1px; border: 1px "
                   "solid #3C80B1;   } QPushButton:pressed{   border-image: url(:/Resources/%1-pressed.png); "
                   "border-radius:1px; border: 1px solid #5F92B2;   }")
            .arg(picture);
    }

    // Expects a dialog that has no layout yet, and is meant to run once for it. Within each layout
    // the order of the calls is the order on screen.
    void setupUi(QDialog* PlayBackPage)
    {
        // Keeps a name set earlier. The style sheet below applies only to the name PlayBackPage.
        if (PlayBackPage->objectName().isEmpty())
            PlayBackPage->setObjectName("PlayBackPage");
        PlayBackPage->resize(894, 631);
        PlayBackPage->setStyleSheet(QStringLiteral(
            "QWidget#PlayBackPage{\nbackground-color: rgb(238, 238, 238);\n\n\tborder-left: 1px outset #161618;\n"
            "\tborder-right: 1px outset #161618;\n\tborder-bottom: 1px outset #161618;\n\tborder-top: 0px outset "
            "#161618;\n\n}"));
        gridLayout = new QGridLayout(PlayBackPage);
        gridLayout->setObjectName("gridLayout");
        // Leaves one pixel at the left, right and bottom for the style sheet's border; there is
        // none at the top.
        gridLayout->setContentsMargins(1, 0, 1, 1);
        gridLayout->setSpacing(4);

        m_pWidgetTitle = new QWidget(PlayBackPage);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        m_pWidgetTitle->setFixedHeight(20);
        m_pWidgetTitle->setStyleSheet(
            QStringLiteral("QWidget#m_pWidgetTitle{\nborder-image: url(:/Resources/bk3.png);\n}"));
        horizontalLayout_title = new QHBoxLayout(m_pWidgetTitle);
        horizontalLayout_title->setObjectName("horizontalLayout_title");
        horizontalLayout_title->setContentsMargins(0, 0, 2, 0);
        horizontalLayout_title->setSpacing(0);
        m_pLabelTitle = new QLabel(m_pWidgetTitle);
        m_pLabelTitle->setObjectName("m_pLabelTitle");
        m_pLabelTitle->setStyleSheet(QStringLiteral("color:white;padding-left:6px;"));
        horizontalLayout_title->addWidget(m_pLabelTitle);
        // Expands sideways and so holds the close button at the right end; 335 is only its
        // preferred width.
        horizontalLayout_title->addItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_pBtnClose_2 = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose_2->setObjectName("m_pBtnClose_2");
        m_pBtnClose_2->setFixedSize(31, 18);
        // Each state shows a part of the same picture 31 pixels further right: the left cut grows
        // 0, 31, 62 while the right cut shrinks 93, 62, 31.
        m_pBtnClose_2->setStyleSheet(QStringLiteral(
            "QTitleBarButton{border-image: url(:/Resources/title/close.png) 0 93 0 0;}"
            "QTitleBarButton:hover{border-image: url(:/Resources/title/close.png) 0 62 0 31;}"
            "QTitleBarButton:pressed{border-image: url(:/Resources/title/close.png) 0 31 0 62;}"));
        horizontalLayout_title->addWidget(m_pBtnClose_2);
        gridLayout->addWidget(m_pWidgetTitle, 0, 0, 1, 2);

        widget_left = new QWidget(PlayBackPage);
        widget_left->setObjectName("widget_left");
        verticalLayout_left = new QVBoxLayout(widget_left);
        verticalLayout_left->setObjectName("verticalLayout_left");
        verticalLayout_left->setContentsMargins(4, 0, 0, 0);
        m_pView = new QView(widget_left);
        m_pView->setObjectName("m_pView");
        verticalLayout_left->addWidget(m_pView, 7);
        graphicsView = new QMyGraphicsView(widget_left);
        graphicsView->setObjectName("graphicsView");
        // Limits the strip to 60 pixels. Both scroll bars are switched off below, as they would
        // take room from this small height and let the user move the scene apart from the code's
        // own scrolling.
        graphicsView->setMaximumHeight(60);
        graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalLayout_left->addWidget(graphicsView);

        widget_8 = new QWidget(widget_left);
        widget_8->setObjectName("widget_8");
        widget_8->setMaximumHeight(70);
        horizontalLayout_bar = new QHBoxLayout(widget_8);
        horizontalLayout_bar->setObjectName("horizontalLayout_bar");
        horizontalLayout_bar->setContentsMargins(0, 2, 0, 2);
        widget_buttons = new QWidget(widget_8);
        widget_buttons->setObjectName("widget_buttons");
        horizontalLayout_buttons = new QHBoxLayout(widget_buttons);
        horizontalLayout_buttons->setObjectName("horizontalLayout_buttons");
        horizontalLayout_buttons->setContentsMargins(0, 0, 0, 0);
        // Needs horizontalLayout_buttons to exist, since it adds the button there; the calls below
        // therefore also fix the order from left to right. It takes a plain QPushButton pointer,
        // so the QPushButtonEx buttons can use it as well.
        auto imageButton = [&](QPushButton* button, const char* name, const char* picture) {
            button->setObjectName(name);
            button->setFixedSize(48, 48);
            button->setStyleSheet(ButtonStyle(QString::fromLatin1(picture)));
            horizontalLayout_buttons->addWidget(button);
        };
        m_pBtnPlayPreFrame = new QPushButtonEx(widget_buttons);
        imageButton(m_pBtnPlayPreFrame, "m_pBtnPlayPreFrame", "back");
        m_pBtnPlayBackCtrl = new QPushButton(widget_buttons);
        imageButton(m_pBtnPlayBackCtrl, "m_pBtnPlayBackCtrl", "play");
        m_pBtnPlayNextFrame = new QPushButtonEx(widget_buttons);
        // The name becomes part of a resource path, so it has to match the picture files letter
        // for letter.
        imageButton(m_pBtnPlayNextFrame, "m_pBtnPlayNextFrame", "forword");
        m_pBtnPlay = new QPushButton(widget_buttons);
        imageButton(m_pBtnPlay, "m_pBtnPlay", "play");
        m_pBtnStop = new QPushButton(widget_buttons);
        imageButton(m_pBtnStop, "m_pBtnStop", "stop");
        // Separates the picture buttons on the left from the mode buttons on the right.
        horizontalLayout_buttons->addStretch(1);

        widget_9 = new QWidget(widget_buttons);
        widget_9->setObjectName("widget_9");
        horizontalLayout_modes = new QHBoxLayout(widget_9);
        horizontalLayout_modes->setObjectName("horizontalLayout_modes");
        horizontalLayout_modes->setContentsMargins(0, 0, 0, 0);
        // Radio buttons with the same parent exclude one another, so these three must stay
        // together in widget_9, without other radio buttons beside them.
        m_pRbtViewOnly = new QRadioButton(widget_9);
        m_pRbtViewOnly->setObjectName("m_pRbtViewOnly");
        // One mode is checked from the start, so code that reads the three buttons finds a choice.
        m_pRbtViewOnly->setChecked(true);
        horizontalLayout_modes->addWidget(m_pRbtViewOnly);
        m_pRbtDownloadOnly = new QRadioButton(widget_9);
        m_pRbtDownloadOnly->setObjectName("m_pRbtDownloadOnly");
        horizontalLayout_modes->addWidget(m_pRbtDownloadOnly);
        m_pRbtBoth = new QRadioButton(widget_9);
        m_pRbtBoth->setObjectName("m_pRbtBoth");
        horizontalLayout_modes->addWidget(m_pRbtBoth);
        horizontalLayout_buttons->addWidget(widget_9);
        // The buttons and the speed box share the width of the bar 7 to 1.
        horizontalLayout_bar->addWidget(widget_buttons, 7);

        widget_6 = new QWidget(widget_8);
        widget_6->setObjectName("widget_6");
        horizontalLayout_speed = new QHBoxLayout(widget_6);
        horizontalLayout_speed->setObjectName("horizontalLayout_speed");
        horizontalLayout_speed->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(widget_6);
        label->setObjectName("label");
        horizontalLayout_speed->addWidget(label);
        m_pCbxSpeed = new QComboBox(widget_6);
        m_pCbxSpeed->setObjectName("m_pCbxSpeed");
        // The entries are added later by retranslateUi, so the width has to follow the contents
        // rather than be fixed here.
        m_pCbxSpeed->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_pCbxSpeed->setMinimumWidth(72);  // room for "最慢" beside the drop-down arrow
        horizontalLayout_speed->addWidget(m_pCbxSpeed);
        horizontalLayout_bar->addWidget(widget_6, 1);
        verticalLayout_left->addWidget(widget_8);
        gridLayout->addWidget(widget_left, 1, 0);

        widget_right = new QWidget(PlayBackPage);
        widget_right->setObjectName("widget_right");
        verticalLayout_right = new QVBoxLayout(widget_right);
        verticalLayout_right->setObjectName("verticalLayout_right");
        verticalLayout_right->setContentsMargins(0, 0, 4, 0);
        m_pCalendarWidget = new QMyCalendarWidget(widget_right);
        m_pCalendarWidget->setObjectName("m_pCalendarWidget");
        m_pCalendarWidget->setMaximumSize(250, 200);
        m_pCalendarWidget->setGridVisible(true);
        m_pCalendarWidget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        verticalLayout_right->addWidget(m_pCalendarWidget);
        // Fills the height between the calendar and the note, which keeps the note at the bottom.
        verticalLayout_right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        widget_note = new QWidget(widget_right);
        widget_note->setObjectName("widget_note");
        horizontalLayout_note = new QHBoxLayout(widget_note);
        horizontalLayout_note->setObjectName("horizontalLayout_note");
        horizontalLayout_note->setContentsMargins(0, 0, 0, 0);
        m_pGif = new QLabel(widget_note);
        m_pGif->setObjectName("m_pGif");
        // The fixed size keeps the note text in the same place with or without a picture.
        m_pGif->setFixedSize(32, 32);
        horizontalLayout_note->addWidget(m_pGif);
        m_pLabelNoteMsg = new QLabel(widget_note);
        m_pLabelNoteMsg->setObjectName("m_pLabelNoteMsg");
        // Long messages break into more lines instead of widening the right column.
        m_pLabelNoteMsg->setWordWrap(true);
        horizontalLayout_note->addWidget(m_pLabelNoteMsg, 1);
        verticalLayout_right->addWidget(widget_note);
        gridLayout->addWidget(widget_right, 1, 1);
        // With factors 7 and 0 the left column takes the extra width, and the right one keeps to
        // what the calendar and the note need.
        gridLayout->setColumnStretch(0, 7);
        gridLayout->setColumnStretch(1, 0);
        // Only the middle row grows in height; the title and status rows keep their own.
        gridLayout->setRowStretch(1, 1);

        m_pStatusHL = new QHBoxLayout();
        m_pStatusHL->setObjectName("m_pStatusHL");
        gridLayout->addLayout(m_pStatusHL, 2, 0, 1, 2);

        // Runs after all widgets exist, because it writes to them without a check.
        retranslateUi(PlayBackPage);
    }

    // Can be called again after a change of language. It resets the speed box, so a speed chosen
    // before has to be selected again afterwards.
    void retranslateUi(QDialog* PlayBackPage)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("PlayBackPage", text); };
        PlayBackPage->setWindowTitle(tr("Form"));
        m_pLabelTitle->setText(tr("远程录像回放"));
        m_pBtnClose_2->setToolTip(tr("关闭"));
        m_pBtnPlayPreFrame->setToolTip(tr("单帧退(长按可连续单帧退)"));
        m_pBtnPlayNextFrame->setToolTip(tr("单帧进(长按可连续单帧进)"));
        m_pBtnPlay->setToolTip(tr("播放|暂停"));
        m_pBtnStop->setToolTip(tr("停止"));
        m_pRbtViewOnly->setText(tr("只观看"));
        m_pRbtDownloadOnly->setText(tr("只下载"));
        m_pRbtBoth->setText(tr("边下载边观看"));
        label->setText(tr("播放速度"));
        // Avoids doubled entries on a repeated call. Once refilled, the box stands on its first
        // entry, 最慢, not on the normal speed, until another is selected.
        m_pCbxSpeed->clear();
        m_pCbxSpeed->addItems({tr("最慢"), tr("慢"), tr("正常"), tr("快"), tr("最快")});
    }
};
