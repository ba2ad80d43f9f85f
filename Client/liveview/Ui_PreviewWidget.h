/*
 * Builds the live view's widgets in code and nests their layouts: an outer grid holds a column
 * with the pane frame on top and the tool row below. setupUi creates everything and finishes by
 * calling retranslateUi, which fills in the visible texts and so needs the widgets to exist. The
 * layouts and parent widgets own what is created; this class just keeps pointers for the live view
 * to use.
 */
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

// The live view's form: the pane frame above the tool row.
class Ui_PreviewWidget
{
public:
    // None of these pointers has a value until setupUi has run. The widgets are deleted with their
    // parents, so the pointers must not be used after the view is gone.
    QGridLayout* gridLayout_2;
    QVBoxLayout* verticalLayout_3;
    QFrame* frameView;
    QWidget* widgetTools;
    QHBoxLayout* horizontalLayout_2;
    QWidget* widget_l;
    QGridLayout* gridLayout;
    QPushButton* m_pBtnTalk;
    QPushButton* m_pBtnListen;
    QPushButton* m_pBtnLocalRecord;
    QPushButton* m_pBtnSnapshot;
    QCheckBox* m_pCbxMuteEnable;
    QSlider* m_pSliderVolume;
    QLabel* m_pLeVolume;
    QLabel* labelViewMode;
    QComboBox* cbxViewMode;
    QToolButton* m_pToolButton;
    QPushButton* m_pBtnQuit;

    // Call it once for a view: Qt does not install a second layout on a widget that already has
    // one, and a second run would create another set of widgets.
    void setupUi(QWidget* view)
    {
        if (view->objectName().isEmpty())
            view->setObjectName("PreviewWidgetClass");
        view->resize(861, 661);
        gridLayout_2 = new QGridLayout(view);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setSpacing(6);
        gridLayout_2->setContentsMargins(10, 10, 10, 10);
        // Created without a parent; addLayout at the end puts it under the outer grid, which then
        // owns it.
        verticalLayout_3 = new QVBoxLayout();
        verticalLayout_3->setObjectName("verticalLayout_3");
        verticalLayout_3->setSpacing(1);

        frameView = new QFrame(view);
        frameView->setObjectName("frameView");
        // The frame takes the spare height when the view grows, because the tool row below is
        // limited to between 35 and 95 pixels.
        frameView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        frameView->setFrameShape(QFrame::NoFrame);
        frameView->setFrameShadow(QFrame::Raised);
        frameView->setLineWidth(0);
        verticalLayout_3->addWidget(frameView);

        widgetTools = new QWidget(view);
        widgetTools->setObjectName("widgetTools");
        widgetTools->setMinimumHeight(35);
        widgetTools->setMaximumHeight(95);
        widgetTools->setAttribute(Qt::WA_StyledBackground);
        // The id selector keeps this background to the tool row itself instead of passing it to
        // the buttons and labels inside.
        widgetTools->setStyleSheet("QWidget#widgetTools{\nbackground-color: rgb(32, 48, 60);\n}");
        horizontalLayout_2 = new QHBoxLayout(widgetTools);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

        widget_l = new QWidget(widgetTools);
        widget_l->setObjectName("widget_l");
        // The controls share row 0 and take columns 0 to 6, with the spacer in column 7. A new
        // control needs a free column, or it will overlap another.
        gridLayout = new QGridLayout(widget_l);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setSpacing(6);
        gridLayout->setContentsMargins(9, 2, 9, 2);
        m_pBtnTalk = new QPushButton(widget_l);
        m_pBtnTalk->setObjectName("m_pBtnTalk");
        gridLayout->addWidget(m_pBtnTalk, 0, 0);
        m_pBtnListen = new QPushButton(widget_l);
        m_pBtnListen->setObjectName("m_pBtnListen");
        gridLayout->addWidget(m_pBtnListen, 0, 1);
        m_pBtnLocalRecord = new QPushButton(widget_l);
        m_pBtnLocalRecord->setObjectName("m_pBtnLocalRecord");
        gridLayout->addWidget(m_pBtnLocalRecord, 0, 2);
        m_pBtnSnapshot = new QPushButton(widget_l);
        m_pBtnSnapshot->setObjectName("m_pBtnSnapshot");
        gridLayout->addWidget(m_pBtnSnapshot, 0, 3);
        m_pCbxMuteEnable = new QCheckBox(widget_l);
        m_pCbxMuteEnable->setObjectName("m_pCbxMuteEnable");
        // Despite the name, checked goes with the volume picture and unchecked with the disabled
        // one, so the box starts in the state shown as sound on.
        m_pCbxMuteEnable->setChecked(true);
        m_pCbxMuteEnable->setStyleSheet(
            "QCheckBox::indicator{width:32px;height:28px;}\n"
            "QCheckBox::indicator:checked{image:url(:/Resources/QPlayCtrlBar/volume.png);}\n"
            "QCheckBox::indicator:unchecked{image:url(:/Resources/QPlayCtrlBar/volume_disable.png);}");
        gridLayout->addWidget(m_pCbxMuteEnable, 0, 4);
        m_pSliderVolume = new QSlider(widget_l);
        m_pSliderVolume->setObjectName("m_pSliderVolume");
        m_pSliderVolume->setOrientation(Qt::Horizontal);
        // The minimum stays at QSlider's default of 0, so the range is 0 to 65535 and 32768 is
        // about the middle. Values outside it are clamped by setValue.
        m_pSliderVolume->setMaximum(65535);
        m_pSliderVolume->setValue(50);
        m_pSliderVolume->setStyleSheet(
            "QSlider::groove:horizontal{height:4px;background:rgb(80,96,110);border-radius:2px;}\n"
            "QSlider::sub-page:horizontal{background:rgb(31,122,184);border-radius:2px;}\n"
            "QSlider::handle:horizontal{width:12px;margin:-5px 0;border-radius:6px;background:white;}");
        gridLayout->addWidget(m_pSliderVolume, 0, 5);
        m_pLeVolume = new QLabel(widget_l);
        m_pLeVolume->setObjectName("m_pLeVolume");
        m_pLeVolume->setStyleSheet("color:white;");
        gridLayout->addWidget(m_pLeVolume, 0, 6);
        // Takes the spare width of this grid and so pushes the controls to the left.
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
        horizontalLayout_2->addWidget(widget_l);

        labelViewMode = new QLabel(widgetTools);
        labelViewMode->setObjectName("labelViewMode");
        labelViewMode->setStyleSheet("color:white;");
        // Right alignment puts the caption directly beside the combo box that follows it.
        labelViewMode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout_2->addWidget(labelViewMode);
        cbxViewMode = new QComboBox(widgetTools);
        cbxViewMode->setObjectName("cbxViewMode");
        cbxViewMode->setMinimumSize(95, 20);
        // Together with the minimum height of 20 this fixes the box at 20 pixels high; its width
        // can still grow from 95.
        cbxViewMode->setMaximumHeight(20);
        cbxViewMode->setStyleSheet("QComboBox{border:1px solid #32435E;color:white;"
                                   "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #080B10,stop:1 #212C3F);}");
        horizontalLayout_2->addWidget(cbxViewMode);
        m_pToolButton = new QToolButton(widgetTools);
        m_pToolButton->setObjectName("m_pToolButton");
        m_pToolButton->setMinimumHeight(24);
        horizontalLayout_2->addWidget(m_pToolButton);
        m_pBtnQuit = new QPushButton(widgetTools);
        m_pBtnQuit->setObjectName("m_pBtnQuit");
        m_pBtnQuit->setMinimumHeight(24);
        horizontalLayout_2->addWidget(m_pBtnQuit);
        verticalLayout_3->addWidget(widgetTools);
        gridLayout_2->addLayout(verticalLayout_3, 0, 0);

        // Must stay last, since it writes to widgets created above without checking the pointers.
        retranslateUi(view);
    }

    // Can be called again after a language change. It also puts the volume label back to "100", so
    // the caller then has to write the current volume again.
    void retranslateUi(QWidget*)
    {
        m_pBtnTalk->setText(Tr("对讲"));
        m_pBtnListen->setText(Tr("侦听"));
        m_pBtnLocalRecord->setText(Tr("录像"));
        m_pBtnSnapshot->setText(Tr("抓拍"));
        m_pLeVolume->setText(QStringLiteral("100"));
        labelViewMode->setText(Tr("显示模板:"));
        m_pToolButton->setText(Tr("复制到其他屏幕中显示"));
        m_pBtnQuit->setText(Tr("关闭此屏幕窗口"));
    }

private:
    // The lookup uses the "PreviewWidget" context, so translations of these texts must be filed
    // under that name.
    static QString Tr(const char* text) { return QCoreApplication::translate("PreviewWidget", text); }
};
