/*
 * Builds the widgets and layouts of a dialog that queries recordings for a time range and collects
 * them in a download plan. setupUi has to run before any pointer is used, since none has a value
 * until then. It stacks four rows, the title bar, the query fields, the download path and two
 * tables side by side, and ends with retranslateUi, which sets the visible texts. Qt's parent
 * links own all the widgets, so they go with the dialog and nothing is deleted here. Signals,
 * table models and the channel list are left to the code that uses the form.
 */
#pragma once
#include "QTitleBarButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The form of the record download dialog. Object names are those the code and the style use.
class Ui_DownloadWidget
{
public:
    // Stacks the four rows; only the row of tables has a stretch factor, so it takes the extra
    // height when the dialog grows.
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QHBoxLayout* horizontalLayout_title;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose_2;
    QWidget* widget_query;
    QHBoxLayout* horizontalLayout_query;
    QLabel* label_3;
    // Read-only for the user; code can still set its text.
    QLineEdit* m_pLeDevId;
    QLabel* label_6;
    // Stays empty in this class; its entries have to be added after setupUi.
    QComboBox* m_pCbxChnnl;
    QLabel* label_7;
    // Filled by retranslateUi rather than setupUi, because its entry is a translated text.
    QComboBox* m_pCbxType;
    QLabel* label;
    QDateTimeEdit* m_pDtBegin;
    QLabel* label_2;
    QDateTimeEdit* m_pDtEnd;
    // The query button (查询) at the end of the query row.
    QPushButton* pushButton;
    QWidget* widget_path;
    QHBoxLayout* horizontalLayout_path;
    QLabel* label_8;
    QLineEdit* m_pLeDownloadPath;
    // The browse button (浏览) beside the path, which cannot be typed in by hand.
    QPushButton* pushButton_3;
    QWidget* widget_tables;
    QHBoxLayout* horizontalLayout_tables;
    QWidget* widget_remote;
    QVBoxLayout* verticalLayout_remote;
    QLabel* label_4;
    QTableView* m_pTableRemote;
    QHBoxLayout* horizontalLayout_remoteChecks;
    QCheckBox* m_pCbxCheckAllRemote;
    // Labelled as joining the time ranges into one file; it starts unchecked.
    QCheckBox* m_pCbxDownOnOneFile;
    QHBoxLayout* horizontalLayout_add;
    // Adds the selected time ranges to the download plan, by its label. It sits under the query
    // table.
    QPushButton* pushButton_2;
    QWidget* widget_plan;
    QVBoxLayout* verticalLayout_plan;
    QLabel* label_5;
    QTableView* m_pTableDownload;
    QHBoxLayout* horizontalLayout_planActions;
    QCheckBox* m_pCbxCheckAllDownload;
    QLabel* label_9;
    // Stops the selected rows, by its label.
    QPushButton* pushButton_4;
    // Clears the list, by its label.
    QPushButton* pushButton_5;

    // Expects a dialog that has no layout yet, and is meant to run once for it. Parents are
    // created before their children, and the order of the addWidget calls is the order on screen.
    void setupUi(QDialog* DownloadWidget)
    {
        // A name set earlier is kept. The style sheet below selects by the name DownloadWidget, so
        // under another name the dialog loses this background and border.
        if (DownloadWidget->objectName().isEmpty())
            DownloadWidget->setObjectName("DownloadWidget");
        DownloadWidget->resize(1030, 715);
        DownloadWidget->setStyleSheet(QStringLiteral(
            "QWidget#DownloadWidget{\nbackground-color: rgb(238, 238, 238);\n\n\tborder-left: 1px outset #161618;\n"
            "\tborder-right: 1px outset #161618;\n\tborder-bottom: 1px outset #161618;\n\tborder-top: 0px outset "
            "#161618;\n\n}"));
        verticalLayout = new QVBoxLayout(DownloadWidget);
        verticalLayout->setObjectName("verticalLayout");
        // One pixel stays free at the left, right and bottom for the border drawn by the style
        // sheet; the top border is 0 pixels wide, so the title bar touches the upper edge.
        verticalLayout->setContentsMargins(1, 0, 1, 1);

        m_pWidgetTitle = new QWidget(DownloadWidget);
        m_pWidgetTitle->setObjectName("m_pWidgetTitle");
        m_pWidgetTitle->setFixedHeight(20);
        // Selecting by object name keeps the picture off the label and the button inside the title
        // bar.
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
        // Takes up the free width, which pushes the close button to the right end.
        horizontalLayout_title->addStretch(1);
        m_pBtnClose_2 = new QTitleBarButton(m_pWidgetTitle);
        m_pBtnClose_2->setObjectName("m_pBtnClose_2");
        m_pBtnClose_2->setFixedSize(31, 18);
        // The numbers cut the picture from the top, right, bottom and left. Left and right cuts
        // add up to 93 in each state and shift by 31, the button's width, so normal, hover and
        // pressed show neighbouring parts of one picture.
        m_pBtnClose_2->setStyleSheet(QStringLiteral(
            "QTitleBarButton{border-image: url(:/Resources/title/close.png) 0 93 0 0;}"
            "QTitleBarButton:hover{border-image: url(:/Resources/title/close.png) 0 62 0 31;}"
            "QTitleBarButton:pressed{border-image: url(:/Resources/title/close.png) 0 31 0 62;}"));
        horizontalLayout_title->addWidget(m_pBtnClose_2);
        verticalLayout->addWidget(m_pWidgetTitle);

        widget_query = new QWidget(DownloadWidget);
        widget_query->setObjectName("widget_query");
        horizontalLayout_query = new QHBoxLayout(widget_query);
        horizontalLayout_query->setObjectName("horizontalLayout_query");
        horizontalLayout_query->setContentsMargins(9, 6, 9, 0);
        label_3 = new QLabel(widget_query);
        label_3->setObjectName("label_3");
        horizontalLayout_query->addWidget(label_3);
        m_pLeDevId = new QLineEdit(widget_query);
        m_pLeDevId->setObjectName("m_pLeDevId");
        m_pLeDevId->setReadOnly(true);
        m_pLeDevId->setMaximumWidth(150);
        horizontalLayout_query->addWidget(m_pLeDevId);
        label_6 = new QLabel(widget_query);
        label_6->setObjectName("label_6");
        horizontalLayout_query->addWidget(label_6);
        m_pCbxChnnl = new QComboBox(widget_query);
        m_pCbxChnnl->setObjectName("m_pCbxChnnl");
        m_pCbxChnnl->setMinimumWidth(90);
        horizontalLayout_query->addWidget(m_pCbxChnnl);
        label_7 = new QLabel(widget_query);
        label_7->setObjectName("label_7");
        horizontalLayout_query->addWidget(label_7);
        m_pCbxType = new QComboBox(widget_query);
        m_pCbxType->setObjectName("m_pCbxType");
        m_pCbxType->setMinimumWidth(72);  // room for "普通" beside the drop-down arrow
        horizontalLayout_query->addWidget(m_pCbxType);
        label = new QLabel(widget_query);
        label->setObjectName("label");
        horizontalLayout_query->addWidget(label);
        m_pDtBegin = new QDateTimeEdit(widget_query);
        m_pDtBegin->setObjectName("m_pDtBegin");
        horizontalLayout_query->addWidget(m_pDtBegin);
        label_2 = new QLabel(widget_query);
        label_2->setObjectName("label_2");
        horizontalLayout_query->addWidget(label_2);
        m_pDtEnd = new QDateTimeEdit(widget_query);
        m_pDtEnd->setObjectName("m_pDtEnd");
        horizontalLayout_query->addWidget(m_pDtEnd);
        // Both ends of the range get the same settings. The format goes down to the second, so a
        // range can start or end within a minute.
        for (QDateTimeEdit* edit : {m_pDtBegin, m_pDtEnd}) {
            edit->setMaximumWidth(150);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        pushButton = new QPushButton(widget_query);
        pushButton->setObjectName("pushButton");
        horizontalLayout_query->addWidget(pushButton);
        // Keeps the fields packed to the left when the dialog is wider than they need.
        horizontalLayout_query->addStretch(1);
        verticalLayout->addWidget(widget_query);

        widget_path = new QWidget(DownloadWidget);
        widget_path->setObjectName("widget_path");
        horizontalLayout_path = new QHBoxLayout(widget_path);
        horizontalLayout_path->setObjectName("horizontalLayout_path");
        horizontalLayout_path->setContentsMargins(9, 0, 9, 0);
        label_8 = new QLabel(widget_path);
        label_8->setObjectName("label_8");
        horizontalLayout_path->addWidget(label_8);
        m_pLeDownloadPath = new QLineEdit(widget_path);
        m_pLeDownloadPath->setObjectName("m_pLeDownloadPath");
        m_pLeDownloadPath->setReadOnly(true);
        // The stretch factor of 1 gives the path all the width that the label and the browse
        // button leave.
        horizontalLayout_path->addWidget(m_pLeDownloadPath, 1);
        pushButton_3 = new QPushButton(widget_path);
        pushButton_3->setObjectName("pushButton_3");
        horizontalLayout_path->addWidget(pushButton_3);
        verticalLayout->addWidget(widget_path);

        widget_tables = new QWidget(DownloadWidget);
        widget_tables->setObjectName("widget_tables");
        horizontalLayout_tables = new QHBoxLayout(widget_tables);
        horizontalLayout_tables->setObjectName("horizontalLayout_tables");
        horizontalLayout_tables->setContentsMargins(9, 0, 9, 6);

        widget_remote = new QWidget(widget_tables);
        widget_remote->setObjectName("widget_remote");
        verticalLayout_remote = new QVBoxLayout(widget_remote);
        verticalLayout_remote->setObjectName("verticalLayout_remote");
        verticalLayout_remote->setContentsMargins(0, 0, 0, 0);
        label_4 = new QLabel(widget_remote);
        label_4->setObjectName("label_4");
        verticalLayout_remote->addWidget(label_4);
        m_pTableRemote = new QTableView(widget_remote);
        m_pTableRemote->setObjectName("m_pTableRemote");
        verticalLayout_remote->addWidget(m_pTableRemote, 1);
        // Made without a parent; addLayout below hands it to verticalLayout_remote, which owns it
        // from then on.
        horizontalLayout_remoteChecks = new QHBoxLayout();
        horizontalLayout_remoteChecks->setObjectName("horizontalLayout_remoteChecks");
        m_pCbxCheckAllRemote = new QCheckBox(widget_remote);
        m_pCbxCheckAllRemote->setObjectName("m_pCbxCheckAllRemote");
        horizontalLayout_remoteChecks->addWidget(m_pCbxCheckAllRemote);
        m_pCbxDownOnOneFile = new QCheckBox(widget_remote);
        m_pCbxDownOnOneFile->setObjectName("m_pCbxDownOnOneFile");
        horizontalLayout_remoteChecks->addWidget(m_pCbxDownOnOneFile);
        horizontalLayout_remoteChecks->addStretch(1);
        verticalLayout_remote->addLayout(horizontalLayout_remoteChecks);
        horizontalLayout_add = new QHBoxLayout();
        horizontalLayout_add->setObjectName("horizontalLayout_add");
        // The stretch comes before the button, so the button stands at the right, next to the plan
        // it adds to.
        horizontalLayout_add->addStretch(1);
        pushButton_2 = new QPushButton(widget_remote);
        pushButton_2->setObjectName("pushButton_2");
        horizontalLayout_add->addWidget(pushButton_2);
        verticalLayout_remote->addLayout(horizontalLayout_add);
        // The query table and the plan share the width 2 to 3 as far as the plan's minimum allows.
        // At the initial 1030 pixels about 1010 remain inside the margins; three fifths of that is
        // 606, less than the 660 the plan table demands, so the minimum decides and the query side
        // gets the rest.
        horizontalLayout_tables->addWidget(widget_remote, 2);

        widget_plan = new QWidget(widget_tables);
        widget_plan->setObjectName("widget_plan");
        verticalLayout_plan = new QVBoxLayout(widget_plan);
        verticalLayout_plan->setObjectName("verticalLayout_plan");
        verticalLayout_plan->setContentsMargins(0, 0, 0, 0);
        label_5 = new QLabel(widget_plan);
        label_5->setObjectName("label_5");
        verticalLayout_plan->addWidget(label_5);
        m_pTableDownload = new QTableView(widget_plan);
        m_pTableDownload->setObjectName("m_pTableDownload");
        // The plan's fixed columns and the progress cell stay in view; the query table scrolls.
        m_pTableDownload->setMinimumWidth(660);
        verticalLayout_plan->addWidget(m_pTableDownload, 1);
        horizontalLayout_planActions = new QHBoxLayout();
        horizontalLayout_planActions->setObjectName("horizontalLayout_planActions");
        m_pCbxCheckAllDownload = new QCheckBox(widget_plan);
        m_pCbxCheckAllDownload->setObjectName("m_pCbxCheckAllDownload");
        horizontalLayout_planActions->addWidget(m_pCbxCheckAllDownload);
        label_9 = new QLabel(widget_plan);
        label_9->setObjectName("label_9");
        horizontalLayout_planActions->addWidget(label_9);
        horizontalLayout_planActions->addStretch(1);
        pushButton_4 = new QPushButton(widget_plan);
        pushButton_4->setObjectName("pushButton_4");
        horizontalLayout_planActions->addWidget(pushButton_4);
        pushButton_5 = new QPushButton(widget_plan);
        pushButton_5->setObjectName("pushButton_5");
        horizontalLayout_planActions->addWidget(pushButton_5);
        verticalLayout_plan->addLayout(horizontalLayout_planActions);
        // Room for what the add button leaves under the query table, so both tables end level.
        verticalLayout_plan->addSpacing(pushButton_2->sizeHint().height() + verticalLayout_remote->spacing());
        horizontalLayout_tables->addWidget(widget_plan, 3);
        verticalLayout->addWidget(widget_tables, 1);

        // A click selects one whole row, and cells cannot be edited in place. These settings
        // belong to the views and hold for whatever model is set later.
        for (QTableView* table : {m_pTableRemote, m_pTableDownload}) {
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setShowGrid(true);
            table->horizontalHeader()->setVisible(true);
            table->verticalHeader()->setVisible(true);
            table->horizontalHeader()->setHighlightSections(false);
            // The last column fills the width left over, so no empty strip remains beside it.
            table->horizontalHeader()->setStretchLastSection(true);
            // Rows of 40 pixels leave room for the 25 pixel status text that TrackDelegate draws.
            table->verticalHeader()->setDefaultSectionSize(40);
        }
        // Comes last because it writes through the pointers set above; each widget it names must
        // exist by now.
        retranslateUi(DownloadWidget);
    }

    // Sets all the texts of the form and can be called again after a change of language. A widget
    // that gets a new text needs its line here, not in setupUi, or the text would stay in the old
    // language.
    void retranslateUi(QDialog* DownloadWidget)
    {
        // The context DownloadWidget is part of the key of each translation; with another context
        // the lookups miss and the Chinese source texts appear.
        auto tr = [](const char* text) { return QCoreApplication::translate("DownloadWidget", text); };
        DownloadWidget->setWindowTitle(tr("Form"));
        m_pLabelTitle->setText(tr("远程录像下载"));
        m_pBtnClose_2->setToolTip(tr("关闭"));
        label_3->setText(tr("设备ID:"));
        label_6->setText(tr("通道:"));
        label_7->setText(tr("录像类型:"));
        // Without this a second call would add the entry again. Clearing also drops the selection,
        // and adding to the empty box selects the first entry.
        m_pCbxType->clear();
        m_pCbxType->addItem(tr("普通"));
        label->setText(tr("开始时间:"));
        label_2->setText(tr("结束时间:"));
        pushButton->setText(tr("查询"));
        label_8->setText(tr("下载路径："));
        pushButton_3->setText(tr("浏览"));
        label_4->setText(tr("远程录像"));
        m_pCbxCheckAllRemote->setText(tr("全选"));
        m_pCbxDownOnOneFile->setText(tr("拼接时间段到同一个文件"));
        pushButton_2->setText(tr("添加选中时间段到下载计划 >>"));
        label_5->setText(tr("下载计划"));
        m_pCbxCheckAllDownload->setText(tr("全选"));
        // This hint tells the user that a device may have one download task at most; nothing in
        // the form enforces it.
        label_9->setText(tr("提示：一个设备最多允许一个下载任务。"));
        pushButton_4->setText(tr("停止选中"));
        pushButton_5->setText(tr("清除列表"));
    }
};
