/*
 * Builds the page on which alarms and logs are queried and paged through. setupUi stacks five
 * blocks in a vertical layout, using small static helpers that create a named widget and append it
 * to a row, and then calls retranslateUi for the texts. Nothing here hides a sub-kind row or
 * connects a signal: which row shows, how the query bar is turned and what the buttons do is left
 * to the page that owns the form. The members have no initial value and may be used only after
 * setupUi.
 */
#pragma once
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "FilterWidget.h"
#include "QDevTreeView.h"

// The log page's form: the page buttons, three rows of sub-kind buttons (one shown at a time),
// the query bar, the list holder and the paging bar.
class Ui_QQueryLogWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget_page_ctrl;
    QWidget* m_pWidgetTabCtrl;
    QPushButton* m_pBtnAlarmInfoPage;
    QPushButton* m_pBtnClubInfoPage;
    QPushButton* m_pBtnLogInfoPage;
    QWidget* widget_sub_page;
    // Each of the three sub-kind rows is a widget of its own, so one setVisible call switches a
    // whole set of buttons.
    QWidget* widget_ctrl_page_1;
    QPushButton* m_pBtnUnRead;
    QPushButton* m_pBtnNotProcessed;
    QPushButton* m_pBtnProcessing;
    QPushButton* m_pBtnProcessed;
    QWidget* widget_ctrl_page_2;
    QPushButton* m_pBtnBuFangLog;
    QPushButton* m_pBtnCeFangLog;
    QPushButton* m_pBtnAlarmLog;
    QPushButton* m_pBtnDevOnOfflineLog;
    QPushButton* m_pBtnExpireDev;
    QPushButton* m_pBtnPaylog;
    QWidget* widget_ctrl_page_3;
    QPushButton* m_pBtnPickAlarmUser;
    QPushButton* m_pBtnClubUser;
    QPushButton* m_pBtnTUser;
    QPushButton* m_pBtnOperator;
    QWidget* widget_query;
    QBoxLayout* queryRows;  // the time filters, then the device filters: side by side or one above the other
    QLabel* label_15;
    QComboBox* m_pCbxAlarmType;
    QLabel* m_pLaDatetimeFilter;
    QDateTimeEdit* m_pDtBegin;
    QLabel* label_2;
    QDateTimeEdit* m_pDtEnd;
    QLabel* label_17;
    FilterWidget* m_pLeUserID;
    QLabel* label_4;
    FilterWidget* m_pLeDevName;
    QPushButton* m_pBtnSearch;
    QWidget* widget_7;
    // Kept as a member, so code outside the form can reach the layout that holds the list.
    QVBoxLayout* listLayout;
    QDevTreeView* m_pTreeWidget;
    QWidget* widget_6;
    QWidget* m_pWidgetPageCtrl;
    QPushButton* m_pBtnFirstPage;
    QPushButton* m_pBtnPrePage;
    QPushButton* m_pBtnNextPage;
    QPushButton* m_pBtnLastPage;
    QLabel* label_di;
    // Holds the page number to jump to. Its range has to follow the number of pages, since the
    // spin box forces any value into the range.
    QSpinBox* m_spinBoxCurrPage;
    QLabel* label_ye;
    QPushButton* m_pBtnGotoPage;
    QLabel* label_gong;
    QLabel* m_pLableTotalPage;
    QLabel* label_ye2;
    QLabel* m_pLableTotalItem;
    QLabel* label_items;

    void setupUi(QWidget* page) {
        if (page->objectName().isEmpty())
            page->setObjectName("QQueryLogWidget");
        page->resize(1200, 700);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(6, 6, 6, 0);
        verticalLayout->setSpacing(6);

        widget_page_ctrl = Make<QWidget>(page, "widget_page_ctrl");
        auto* pageRow = new QHBoxLayout(widget_page_ctrl);
        pageRow->setContentsMargins(0, 0, 0, 0);
        m_pWidgetTabCtrl = Make<QWidget>(widget_page_ctrl, "m_pWidgetTabCtrl");
        auto* tabs = new QHBoxLayout(m_pWidgetTabCtrl);
        tabs->setContentsMargins(0, 0, 0, 0);
        tabs->setSpacing(6);
        m_pBtnAlarmInfoPage = Button(m_pWidgetTabCtrl, tabs, "m_pBtnAlarmInfoPage");
        m_pBtnClubInfoPage = Button(m_pWidgetTabCtrl, tabs, "m_pBtnClubInfoPage");
        m_pBtnLogInfoPage = Button(m_pWidgetTabCtrl, tabs, "m_pBtnLogInfoPage");
        pageRow->addWidget(m_pWidgetTabCtrl);
        // The stretch behind the tab buttons takes the spare width and keeps them together on the
        // left.
        pageRow->addStretch(1);
        verticalLayout->addWidget(widget_page_ctrl);

        widget_sub_page = Make<QWidget>(page, "widget_sub_page");
        auto* subRows = new QVBoxLayout(widget_sub_page);
        subRows->setContentsMargins(0, 0, 0, 0);
        // No gap is needed between rows of which one shows at a time; a hidden row takes no height
        // in the layout.
        subRows->setSpacing(0);
        // SubRow points this at the layout of the row it has just made. The buttons and the
        // closing stretch of one row must therefore be added before the next SubRow call, or they
        // end up in the wrong row.
        QHBoxLayout* row = nullptr;
        widget_ctrl_page_1 = SubRow(widget_sub_page, subRows, "widget_ctrl_page_1", &row);
        m_pBtnUnRead = Button(widget_ctrl_page_1, row, "m_pBtnUnRead");
        m_pBtnNotProcessed = Button(widget_ctrl_page_1, row, "m_pBtnNotProcessed");
        m_pBtnProcessing = Button(widget_ctrl_page_1, row, "m_pBtnProcessing");
        m_pBtnProcessed = Button(widget_ctrl_page_1, row, "m_pBtnProcessed");
        row->addStretch(1);
        widget_ctrl_page_2 = SubRow(widget_sub_page, subRows, "widget_ctrl_page_2", &row);
        m_pBtnBuFangLog = Button(widget_ctrl_page_2, row, "m_pBtnBuFangLog");
        m_pBtnCeFangLog = Button(widget_ctrl_page_2, row, "m_pBtnCeFangLog");
        m_pBtnAlarmLog = Button(widget_ctrl_page_2, row, "m_pBtnAlarmLog");
        m_pBtnDevOnOfflineLog = Button(widget_ctrl_page_2, row, "m_pBtnDevOnOfflineLog");
        m_pBtnExpireDev = Button(widget_ctrl_page_2, row, "m_pBtnExpireDev");
        m_pBtnPaylog = Button(widget_ctrl_page_2, row, "m_pBtnPaylog");
        row->addStretch(1);
        widget_ctrl_page_3 = SubRow(widget_sub_page, subRows, "widget_ctrl_page_3", &row);
        m_pBtnPickAlarmUser = Button(widget_ctrl_page_3, row, "m_pBtnPickAlarmUser");
        m_pBtnClubUser = Button(widget_ctrl_page_3, row, "m_pBtnClubUser");
        m_pBtnTUser = Button(widget_ctrl_page_3, row, "m_pBtnTUser");
        m_pBtnOperator = Button(widget_ctrl_page_3, row, "m_pBtnOperator");
        row->addStretch(1);
        verticalLayout->addWidget(widget_sub_page);

        widget_query = Make<QWidget>(page, "widget_query");
        // A plain QBoxLayout, unlike the fixed rows elsewhere, because its direction can be
        // changed later: setDirection with TopToBottom puts the device filters under the time
        // filters without rebuilding anything.
        queryRows = new QBoxLayout(QBoxLayout::LeftToRight, widget_query);
        queryRows->setContentsMargins(0, 0, 0, 0);
        queryRows->setSpacing(6);
        auto* query = new QHBoxLayout();
        query->setSpacing(6);
        queryRows->addLayout(query);
        label_15 = Label(widget_query, query, "label_15");
        m_pCbxAlarmType = Make<QComboBox>(widget_query, "m_pCbxAlarmType");
        m_pCbxAlarmType->setMinimumWidth(70);
        query->addWidget(m_pCbxAlarmType);
        m_pLaDatetimeFilter = Label(widget_query, query, "m_pLaDatetimeFilter");
        // The format has no AM/PM part, so hh counts from 00 to 23 just as the HH of m_pDtEnd
        // does, and both ends show 24-hour times.
        m_pDtBegin = Date(widget_query, query, "m_pDtBegin", "yyyy-MM-dd hh:mm:ss");
        label_2 = Label(widget_query, query, "label_2");
        m_pDtEnd = Date(widget_query, query, "m_pDtEnd", "yyyy-MM-dd HH:mm:ss");
        query->addStretch(0);
        // The variable is reused for the second group. The first layout is not lost, since
        // addLayout has already handed it to queryRows.
        query = new QHBoxLayout();
        query->setSpacing(6);
        // Only this half has a stretch factor, so in a wide window the ID and name filters grow
        // and the time filters do not.
        queryRows->addLayout(query, 1);
        label_17 = Label(widget_query, query, "label_17");
        m_pLeUserID = Make<FilterWidget>(widget_query, "m_pLeUserID");
        // The limits of 16 here and 32 for the name below equal those the pick-up dialog sets on
        // its ID and name fields.
        m_pLeUserID->setMaxLength(16);
        m_pLeUserID->setMinimumWidth(110);
        query->addWidget(m_pLeUserID, 1);
        label_4 = Label(widget_query, query, "label_4");
        m_pLeDevName = Make<FilterWidget>(widget_query, "m_pLeDevName");
        m_pLeDevName->setMaxLength(32);
        m_pLeDevName->setMinimumWidth(110);
        query->addWidget(m_pLeDevName, 1);
        m_pBtnSearch = Button(widget_query, query, "m_pBtnSearch");
        verticalLayout->addWidget(widget_query);

        widget_7 = Make<QWidget>(page, "widget_7");
        listLayout = new QVBoxLayout(widget_7);
        listLayout->setContentsMargins(0, 0, 0, 0);
        m_pTreeWidget = Make<QDevTreeView>(widget_7, "m_pTreeWidget");
        listLayout->addWidget(m_pTreeWidget);
        // The list is the only block with a stretch factor and so takes all the height the button
        // rows and bars leave.
        verticalLayout->addWidget(widget_7, 1);

        widget_6 = Make<QWidget>(page, "widget_6");
        // The selector names this one widget, so the grey does not spread to the buttons and
        // labels inside it. It matches by object name and stops working if widget_6 is given
        // another name.
        widget_6->setStyleSheet("QWidget#widget_6{\nbackground-color: rgb(240, 240, 240);\n}");
        // Asks Qt to paint the background from the style sheet for this widget.
        widget_6->setAttribute(Qt::WA_StyledBackground, true);
        auto* bottom = new QHBoxLayout(widget_6);
        bottom->setContentsMargins(6, 4, 6, 4);
        m_pWidgetPageCtrl = Make<QWidget>(widget_6, "m_pWidgetPageCtrl");
        auto* paging = new QHBoxLayout(m_pWidgetPageCtrl);
        paging->setContentsMargins(0, 0, 0, 0);
        paging->setSpacing(6);
        m_pBtnFirstPage = Button(m_pWidgetPageCtrl, paging, "m_pBtnFirstPage");
        m_pBtnPrePage = Button(m_pWidgetPageCtrl, paging, "m_pBtnPrePage");
        m_pBtnNextPage = Button(m_pWidgetPageCtrl, paging, "m_pBtnNextPage");
        m_pBtnLastPage = Button(m_pWidgetPageCtrl, paging, "m_pBtnLastPage");
        label_di = Label(m_pWidgetPageCtrl, paging, "label_di");
        m_spinBoxCurrPage = Make<QSpinBox>(m_pWidgetPageCtrl, "m_spinBoxCurrPage");
        m_spinBoxCurrPage->setMinimumWidth(50);
        // With both ends at 1 the box shows 1 and cannot be moved until the page sets a larger
        // range; page numbers start at 1, not 0.
        m_spinBoxCurrPage->setRange(1, 1);
        paging->addWidget(m_spinBoxCurrPage);
        label_ye = Label(m_pWidgetPageCtrl, paging, "label_ye");
        m_pBtnGotoPage = Button(m_pWidgetPageCtrl, paging, "m_pBtnGotoPage");
        label_gong = Label(m_pWidgetPageCtrl, paging, "label_gong");
        m_pLableTotalPage = Label(m_pWidgetPageCtrl, paging, "m_pLableTotalPage");
        label_ye2 = Label(m_pWidgetPageCtrl, paging, "label_ye2");
        m_pLableTotalItem = Label(m_pWidgetPageCtrl, paging, "m_pLableTotalItem");
        label_items = Label(m_pWidgetPageCtrl, paging, "label_items");
        // Placed before the paging controls, the stretch pushes them to the right edge.
        bottom->addStretch(1);
        bottom->addWidget(m_pWidgetPageCtrl);
        verticalLayout->addWidget(widget_6);

        // Last step, because it writes to the widgets made above and also fills the alarm type
        // box.
        retranslateUi(page);
    }

    // Beyond setting captions this also resets state: it refills the alarm type box and puts both
    // totals back to 0. After a later call the page has to restore the selection and the totals.
    void retranslateUi(QWidget* page) {
        Q_UNUSED(page)
        m_pBtnAlarmInfoPage->setText(Tr("报警信息"));
        m_pBtnClubInfoPage->setText(Tr("运营统计"));
        m_pBtnLogInfoPage->setText(Tr("用户日志"));
        m_pBtnUnRead->setText(Tr("未读警情"));
        m_pBtnNotProcessed->setText(Tr("未处理警情"));
        m_pBtnProcessing->setText(Tr("处理中警情"));
        m_pBtnProcessed->setText(Tr("已处理警情"));
        m_pBtnBuFangLog->setText(Tr("布防日记"));
        m_pBtnCeFangLog->setText(Tr("撤防日记"));
        m_pBtnAlarmLog->setText(Tr("报警日记"));
        m_pBtnDevOnOfflineLog->setText(Tr("设备上下线"));
        m_pBtnExpireDev->setText(Tr("过期设备"));
        m_pBtnPaylog->setText(Tr("缴费日志"));
        m_pBtnPickAlarmUser->setText(Tr("接警用户"));
        m_pBtnClubUser->setText(Tr("运营用户"));
        m_pBtnTUser->setText(Tr("终端用户"));
        m_pBtnOperator->setText(Tr("操作记录"));
        label_15->setText(Tr("报警类型"));
        // Without the clear, a second call would add the list again and give 34 entries instead of
        // 17. It also drops the selection, and the first new entry becomes the current one.
        m_pCbxAlarmType->clear();
        // The entries carry no data, so code can tell them apart only by index or by translated
        // text. Index 0 is "全部" and index 16 is "测试"; inserting or moving an entry shifts the
        // index of those behind it.
        for (const char* type : {"全部", "报告", "布防", "撤防", "故障", "紧急", "错误", "火警", "劫警", "盗警", "警报",
                                 "遥控", "出入", "停用", "监控", "旁路", "测试"})
            m_pCbxAlarmType->addItem(Tr(type));
        m_pLaDatetimeFilter->setText(Tr("报警时间，从"));
        label_2->setText(Tr("到"));
        label_17->setText(Tr("设备ID"));
        m_pLeUserID->setToolTip(Tr("从左侧设备列表拖拽设备到此可快速粘贴设备ID"));
        m_pLeUserID->setPlaceholderText(Tr("请输入设备ID"));
        label_4->setText(Tr("设备名称"));
        m_pLeDevName->setToolTip(Tr("从左侧设备列表拖拽设备到此可快速粘贴设备显示名称"));
        m_pLeDevName->setPlaceholderText(Tr("请输入设备名称"));
        m_pBtnSearch->setText(Tr("搜索"));
        m_pBtnFirstPage->setText(Tr("首页"));
        m_pBtnPrePage->setText(Tr("上一页"));
        m_pBtnNextPage->setText(Tr("下一页"));
        m_pBtnLastPage->setText(Tr("末页"));
        label_di->setText(Tr("第"));
        label_ye->setText(Tr("页"));
        m_pBtnGotoPage->setText(QStringLiteral("GO"));
        label_gong->setText(Tr("共"));
        // A placeholder until a query result supplies the real count; the total of records below
        // starts the same way.
        m_pLableTotalPage->setText(QStringLiteral("0"));
        label_ye2->setText(Tr("页"));
        m_pLableTotalItem->setText(QStringLiteral("0"));
        label_items->setText(Tr("条记录"));
    }

private:
    template <typename T>
    static T* Make(QWidget* parent, const char* name) {
        auto* widget = new T(parent);
        widget->setObjectName(name);
        return widget;
    }
    // Appends at the end of the row, so the order of the calls in setupUi is the order from left
    // to right.
    static QPushButton* Button(QWidget* parent, QHBoxLayout* row, const char* name) {
        auto* button = Make<QPushButton>(parent, name);
        row->addWidget(button);
        return button;
    }
    static QLabel* Label(QWidget* parent, QHBoxLayout* row, const char* name) {
        auto* label = Make<QLabel>(parent, name);
        row->addWidget(label);
        return label;
    }
    // Returns the row's widget and hands out its new layout through the last argument, which must
    // not be null. The caller needs both: the widget as parent of the buttons, the layout to line
    // them up.
    static QWidget* SubRow(QWidget* parent, QVBoxLayout* rows, const char* name, QHBoxLayout** row) {
        auto* widget = Make<QWidget>(parent, name);
        *row = new QHBoxLayout(widget);
        (*row)->setContentsMargins(0, 0, 0, 0);
        (*row)->setSpacing(6);
        rows->addWidget(widget);
        return widget;
    }
    // Editable, with a calendar that drops down, unlike the read-only dates of the pick-up dialog.
    static QDateTimeEdit* Date(QWidget* parent, QHBoxLayout* row, const char* name, const char* format) {
        auto* edit = Make<QDateTimeEdit>(parent, name);
        // Read as Latin-1, so a format containing Chinese characters would come out garbled.
        edit->setDisplayFormat(QString::fromLatin1(format));
        edit->setCalendarPopup(true);
        edit->setMinimumWidth(145);
        row->addWidget(edit);
        return edit;
    }
    // Looks texts up under the context "QQueryLogWidget"; if a text has no translation there, the
    // source text itself is returned.
    static QString Tr(const char* text) { return QCoreApplication::translate("QQueryLogWidget", text); }
};
