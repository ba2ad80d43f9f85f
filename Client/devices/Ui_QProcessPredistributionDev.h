/*
 * Builds a page of four stacked bands: decision buttons, a filter row, a result tree and a paging
 * bar. setupUi creates the widgets band by band, stores them in public pointers for other code to
 * fill and connect, and ends by calling retranslateUi, which sets the captions. The pointers are
 * unusable before setupUi has run, and no signals are connected here.
 */
#pragma once
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "FilterWidget.h"
#include "FormBuilder.h"
#include "QDevTreeView.h"

class Ui_QProcessPredistributionDev {
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget_decide;
    /* Captioned to refuse the selected items, while pushButton_4 is captioned to approve them; the
       numbers in the names do not tell the two apart. */
    QPushButton* pushButton_5;
    QPushButton* pushButton_4;
    QWidget* widget_filter;
    QLabel* label_state;
    /* Stands beside the caption for the processing result. It gets no entries here, so it has no
       current item until other code adds some. */
    QComboBox* m_pCbxUserType;
    QLabel* label_commit;
    /* Stands beside the caption for the submission time, and m_pDtEnd beside the one for the
       processing time. */
    QDateTimeEdit* m_pDtBegin;
    QLabel* label_process;
    QDateTimeEdit* m_pDtEnd;
    QLabel* label_id;
    FilterWidget* m_pLeUserID;
    QLabel* label_name;
    QLineEdit* m_pLeDevName;
    QPushButton* m_pBtnSearch;
    QWidget* m_pWidgetList;
    QGridLayout* listLayout;
    QDevTreeView* m_pTreeWidget;
    QWidget* m_pWidgetPageCtrl;
    QPushButton* m_pBtnFirstPage;
    QPushButton* m_pBtnPrePage;
    QPushButton* m_pBtnNextPage;
    QPushButton* m_pBtnLastPage;
    /* The labels from here to label_items are fragments of one line around the numbers, such as "第
       [3] 页 GO 共 [12] 页 [240] 条记录". */
    QLabel* label_di;
    QSpinBox* m_spinBoxCurrPage;
    QLabel* label_ye;
    QPushButton* m_pBtnGotoPage;
    QLabel* label_gong;
    QLabel* m_pLableTotalPage;
    QLabel* label_ye2;
    QLabel* m_pLableTotalItem;
    QLabel* label_items;

    /* Call this once per page: a widget takes a single top-level layout, and a second pass would
       overwrite the stored pointers. The widgets are created under page or one of its bands, so
       Qt's parent ownership deletes them and this class needs no destructor. */
    void setupUi(QWidget* page) {
        using namespace formbuilder;
        if (page->objectName().isEmpty())
            page->setObjectName("QProcessPredistributionDev");
        page->resize(1200, 700);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setContentsMargins(6, 6, 6, 6);
        verticalLayout->setSpacing(6);

        widget_decide = Make<QWidget>(page, "widget_decide");
        auto* decide = new QHBoxLayout(widget_decide);
        decide->setContentsMargins(0, 0, 0, 0);
        /* The stretch comes before the buttons and takes the spare width, which pushes both to the
           right edge. */
        decide->addStretch(1);
        pushButton_5 = Make<QPushButton>(widget_decide, "pushButton_5");
        pushButton_4 = Make<QPushButton>(widget_decide, "pushButton_4");
        decide->addWidget(pushButton_5);
        decide->addWidget(pushButton_4);
        verticalLayout->addWidget(widget_decide);

        widget_filter = Make<QWidget>(page, "widget_filter");
        /* Caps the row so that extra page height goes to the tree and not to the filters. */
        widget_filter->setMaximumHeight(50);
        auto* filters = new QGridLayout(widget_filter);
        filters->setContentsMargins(0, 0, 0, 0);
        filters->setHorizontalSpacing(6);
        label_state = Label(widget_filter, "label_state");
        m_pCbxUserType = Make<QComboBox>(widget_filter, "m_pCbxUserType");
        label_commit = Label(widget_filter, "label_commit");
        m_pDtBegin = Make<QDateTimeEdit>(widget_filter, "m_pDtBegin");
        label_process = Label(widget_filter, "label_process");
        m_pDtEnd = Make<QDateTimeEdit>(widget_filter, "m_pDtEnd");
        /* Without an AM/PM marker, hh counts in 24 hours, so a value reads like 2024-01-05
           14:03:09. The minimum width reserves room for those 19 characters. */
        for (QDateTimeEdit* edit : {m_pDtBegin, m_pDtEnd}) {
            edit->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
            edit->setCalendarPopup(true);
            edit->setMinimumWidth(145);
        }
        label_id = Label(widget_filter, "label_id");
        m_pLeUserID = Make<FilterWidget>(widget_filter, "m_pLeUserID");
        m_pLeUserID->setMaxLength(16);
        label_name = Label(widget_filter, "label_name");
        m_pLeDevName = Make<QLineEdit>(widget_filter, "m_pLeDevName");
        /* QLineEdit applies this limit to setText as well as to typing, so a longer name is cut to
           32 characters. */
        m_pLeDevName->setMaxLength(32);
        m_pBtnSearch = Make<QPushButton>(widget_filter, "m_pBtnSearch");
        filters->addWidget(label_state, 0, 0);
        filters->addWidget(m_pCbxUserType, 0, 1);
        filters->addWidget(label_commit, 0, 2);
        /* Column 3 stays empty. QGridLayout accepts gaps in the numbering, so the editor at 4
           still follows its label at 2. */
        filters->addWidget(m_pDtBegin, 0, 4);
        filters->addWidget(label_process, 0, 5);
        filters->addWidget(m_pDtEnd, 0, 6);
        filters->addWidget(label_id, 0, 7);
        filters->addWidget(m_pLeUserID, 0, 8);
        filters->addWidget(label_name, 0, 9);
        filters->addWidget(m_pLeDevName, 0, 10);
        filters->addWidget(m_pBtnSearch, 0, 11);
        /* Column 12 holds no widget; as the one column with a stretch factor it absorbs the spare
           width and keeps the filters packed to the left. */
        filters->setColumnStretch(12, 1);
        verticalLayout->addWidget(widget_filter);

        m_pWidgetList = Make<QWidget>(page, "m_pWidgetList");
        m_pWidgetList->setMinimumHeight(100);
        listLayout = new QGridLayout(m_pWidgetList);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(0);
        m_pTreeWidget = Make<QDevTreeView>(m_pWidgetList, "m_pTreeWidget");
        m_pTreeWidget->setFrameShape(QFrame::NoFrame);
        m_pTreeWidget->setSortingEnabled(true);
        m_pTreeWidget->setAllColumnsShowFocus(true);
        m_pTreeWidget->setDropIndicatorShown(false);
        /* Row 0 and column 0 are empty and, with zero spacing, take no room, so the tree still
           fills the whole band. */
        listLayout->addWidget(m_pTreeWidget, 1, 1);
        /* This is the one band with a stretch factor, so it grows when the page gets taller. */
        verticalLayout->addWidget(m_pWidgetList, 1);

        m_pWidgetPageCtrl = Make<QWidget>(page, "m_pWidgetPageCtrl");
        m_pWidgetPageCtrl->setMinimumHeight(32);
        auto* paging = new QHBoxLayout(m_pWidgetPageCtrl);
        paging->setContentsMargins(0, 0, 0, 0);
        paging->setSpacing(6);
        m_pBtnFirstPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnFirstPage");
        m_pBtnPrePage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnPrePage");
        m_pBtnNextPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnNextPage");
        m_pBtnLastPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnLastPage");
        label_di = Make<QLabel>(m_pWidgetPageCtrl, "label_di");
        m_spinBoxCurrPage = Make<QSpinBox>(m_pWidgetPageCtrl, "m_spinBoxCurrPage");
        /* Holds the value at 1 until the page count is known. QSpinBox clamps to its range, so
           setValue(5) would still give 1 unless the maximum is raised first. */
        m_spinBoxCurrPage->setRange(1, 1);
        m_spinBoxCurrPage->setMinimumWidth(60);
        label_ye = Make<QLabel>(m_pWidgetPageCtrl, "label_ye");
        m_pBtnGotoPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnGotoPage");
        label_gong = Make<QLabel>(m_pWidgetPageCtrl, "label_gong");
        m_pLableTotalPage = Make<QLabel>(m_pWidgetPageCtrl, "m_pLableTotalPage");
        label_ye2 = Make<QLabel>(m_pWidgetPageCtrl, "label_ye2");
        m_pLableTotalItem = Make<QLabel>(m_pWidgetPageCtrl, "m_pLableTotalItem");
        label_items = Make<QLabel>(m_pWidgetPageCtrl, "label_items");
        /* The order of this list is the order on screen, left to right. The casts are needed
           because a braced list of different pointer types gives the loop no single element type. */
        for (QWidget* w : {static_cast<QWidget*>(m_pBtnFirstPage), static_cast<QWidget*>(m_pBtnPrePage),
                           static_cast<QWidget*>(m_pBtnNextPage), static_cast<QWidget*>(m_pBtnLastPage),
                           static_cast<QWidget*>(label_di), static_cast<QWidget*>(m_spinBoxCurrPage),
                           static_cast<QWidget*>(label_ye), static_cast<QWidget*>(m_pBtnGotoPage),
                           static_cast<QWidget*>(label_gong), static_cast<QWidget*>(m_pLableTotalPage),
                           static_cast<QWidget*>(label_ye2), static_cast<QWidget*>(m_pLableTotalItem),
                           static_cast<QWidget*>(label_items)})
            paging->addWidget(w);
        /* Here the stretch comes last, so the controls gather at the left. */
        paging->addStretch(1);
        verticalLayout->addWidget(m_pWidgetPageCtrl);
        /* Must stay at the end, because it dereferences widgets created above. */
        retranslateUi(page);
    }

    void retranslateUi(QWidget* page) {
        /* Fixes the translation context to one name. When no translation is found, translate
           returns the source text, so the Chinese captions appear as written. */
        auto tr = [](const char* text) { return QCoreApplication::translate("QProcessPredistributionDev", text); };
        page->setWindowTitle("Form");
        pushButton_5->setText(tr("不同意选中项"));
        pushButton_4->setText(tr("同意选中项"));
        label_state->setText(tr("处理结果"));
        label_commit->setText(tr("提交时间"));
        label_process->setText(tr("处理时间"));
        label_id->setText(tr("设备ID"));
        label_name->setText(tr("设备名称"));
        m_pBtnSearch->setText(tr("搜索"));
        m_pBtnFirstPage->setText(tr("首页"));
        m_pBtnPrePage->setText(tr("上一页"));
        m_pBtnNextPage->setText(tr("下一页"));
        m_pBtnLastPage->setText(tr("末页"));
        label_di->setText(tr("第"));
        label_ye->setText(tr("页"));
        m_pBtnGotoPage->setText(tr("GO"));
        label_gong->setText(tr("共"));
        /* Starting value. Running retranslateUi again puts both totals back to "0", so the caller
           has to write the real counts afterwards. */
        m_pLableTotalPage->setText("0");
        label_ye2->setText(tr("页"));
        m_pLableTotalItem->setText("0");
        label_items->setText(tr("条记录"));
    }
};
