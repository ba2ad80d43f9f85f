/*
 * Lays out the account management page from top to bottom: filters, action buttons, the account
 * list and a paging bar. setupUi builds these blocks under the given host, each in a container
 * widget of its own so that a block can be hidden, disabled or pointed at as a whole, and finally
 * calls retranslateUi for the captions. The page logic lives outside: nothing here connects a
 * signal, runs a search or fills the list. The widgets belong to their Qt parents, and the members
 * are bare pointers into that tree.
 */
#pragma once
#include <QCheckBox>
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
#include "QDevTreeView.h"

// The pointers are uninitialised until setupUi has run and dangle once the host is destroyed.
// Deleting this object leaves the widgets alone, since their parents own them.
class Ui_QUserMngWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget_5;  // filters; a target of the guided tour
    QWidget* widget_7;  // type buttons inside widget_5; a target of the guided tour
    // The captions in retranslateUi tell which account type a button stands for: m_pBtnTuser is
    // the terminal user and m_pBtnNuser the retail user. They are created as ordinary push
    // buttons; setupUi does not make them checkable or group them.
    QPushButton* m_pBtnAdmin;
    QPushButton* m_pBtnClub;
    QPushButton* m_pBtnAlarm;
    QPushButton* m_pBtnTuser;
    QPushButton* m_pBtnTester;
    QPushButton* m_pBtnMuser;
    QPushButton* m_pBtnNuser;
    QPushButton* m_pBtnDiyUser;
    QLabel* label_id;
    FilterWidget* m_pLeUserID;
    QLabel* label_name;
    QLineEdit* m_pLeDevName;
    // This box leads the creation range and m_pCbxExpiredDt the expiry range. setupUi does not tie
    // a box to its two date fields, so unticking it does not disable them by itself.
    QCheckBox* m_pCbxCreateDt;
    QDateTimeEdit* m_pDtCreateBegin;
    QLabel* label_to1;
    QDateTimeEdit* m_pDtCreateEnd;
    QCheckBox* m_pCbxExpiredDt;
    QDateTimeEdit* m_pDtExpireBegin;
    QLabel* label_to2;
    QDateTimeEdit* m_pDtExpireEnd;
    QPushButton* m_pBtnSearch;
    QWidget* widget_buttons;
    // Add, modify and delete, in this order; only the captions in retranslateUi show it.
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QPushButton* pushButton_3;
    QWidget* m_pWidgetList;
    QVBoxLayout* listLayout;
    QDevTreeView* m_pMngUserTreeWidget;
    QWidget* m_pWidgetPageCtrl;
    QPushButton* m_pBtnFirstPage;
    QPushButton* m_pBtnPrePage;
    QPushButton* m_pBtnNextPage;
    QPushButton* m_pBtnLastPage;
    QLabel* label_di;
    // Page numbers start at 1 here, as the range set in setupUi shows.
    QSpinBox* m_spinBoxCurrPage;
    QLabel* label_ye;
    QPushButton* m_pBtnGotoPage;
    QLabel* label_gong;
    QLabel* m_pLableTotalPage;
    QLabel* label_ye2;
    QLabel* m_pLableTotalItem;
    QLabel* label_items;

    // Run it once, on a host that has no layout yet. The order of creation matters beyond the
    // parents: Qt's default tab order follows it, so moving a block in the code also moves it in
    // keyboard navigation.
    void setupUi(QWidget* QUserMngWidget) {
        if (QUserMngWidget->objectName().isEmpty())
            QUserMngWidget->setObjectName("QUserMngWidget");
        QUserMngWidget->resize(1200, 700);
        verticalLayout = new QVBoxLayout(QUserMngWidget);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(6, 6, 6, 6);
        verticalLayout->setSpacing(6);

        widget_5 = Make<QWidget>(QUserMngWidget, "widget_5");
        auto* filters = new QVBoxLayout(widget_5);
        filters->setContentsMargins(0, 0, 0, 0);
        filters->setSpacing(6);
        widget_7 = Make<QWidget>(widget_5, "widget_7");
        auto* types = new QHBoxLayout(widget_7);
        types->setContentsMargins(0, 0, 0, 0);
        types->setSpacing(4);
        // The list holds the addresses of the members, because the loop has to assign the pointers
        // themselves; a list of their values would copy pointers that are not set yet. The order
        // of the list is the order of the buttons from left to right.
        for (QPushButton** button : {&m_pBtnAdmin, &m_pBtnClub, &m_pBtnAlarm, &m_pBtnTuser, &m_pBtnTester,
                                     &m_pBtnMuser, &m_pBtnNuser, &m_pBtnDiyUser}) {
            *button = new QPushButton(widget_7);
            types->addWidget(*button);
        }
        // The loop above does not know the member names, so the object names are given one by one.
        // Style sheets and findChild() can address the buttons by them.
        m_pBtnAdmin->setObjectName("m_pBtnAdmin");
        m_pBtnClub->setObjectName("m_pBtnClub");
        m_pBtnAlarm->setObjectName("m_pBtnAlarm");
        m_pBtnTuser->setObjectName("m_pBtnTuser");
        m_pBtnTester->setObjectName("m_pBtnTester");
        m_pBtnMuser->setObjectName("m_pBtnMuser");
        m_pBtnNuser->setObjectName("m_pBtnNuser");
        m_pBtnDiyUser->setObjectName("m_pBtnDiyUser");
        // The trailing stretch takes the spare width, which keeps the buttons packed at the left
        // instead of spread over the page.
        types->addStretch(1);
        filters->addWidget(widget_7);

        // Created without a parent; addLayout below hands it to the filter layout, which then owns
        // it. The same holds for the other two rows.
        auto* row1 = new QHBoxLayout();
        row1->setSpacing(6);
        label_id = Make<QLabel>(widget_5, "label_id");
        row1->addWidget(label_id);
        m_pLeUserID = Make<FilterWidget>(widget_5, "m_pLeUserID");
        m_pLeUserID->setMaxLength(16);
        m_pLeUserID->setFixedWidth(258);
        row1->addWidget(m_pLeUserID);
        label_name = Make<QLabel>(widget_5, "label_name");
        row1->addWidget(label_name);
        m_pLeDevName = Make<QLineEdit>(widget_5, "m_pLeDevName");
        // QLineEdit applies this limit to text set by code as well as to typed text: a name of 40
        // characters is cut to its first 32.
        m_pLeDevName->setMaxLength(32);
        m_pLeDevName->setFixedWidth(258);
        row1->addWidget(m_pLeDevName);
        row1->addStretch(1);
        filters->addLayout(row1);

        auto* row2 = new QHBoxLayout();
        row2->setSpacing(6);
        m_pCbxCreateDt = Make<QCheckBox>(widget_5, "m_pCbxCreateDt");
        row2->addWidget(m_pCbxCreateDt);
        m_pDtCreateBegin = DateTime(widget_5, "m_pDtCreateBegin");
        row2->addWidget(m_pDtCreateBegin);
        label_to1 = Make<QLabel>(widget_5, "label_to1");
        row2->addWidget(label_to1);
        m_pDtCreateEnd = DateTime(widget_5, "m_pDtCreateEnd");
        row2->addWidget(m_pDtCreateEnd);
        row2->addStretch(1);
        filters->addLayout(row2);

        // The expiry range has a row of its own, so the filters fit the centre of a 1366-pixel screen.
        auto* row3 = new QHBoxLayout();
        row3->setSpacing(6);
        m_pCbxExpiredDt = Make<QCheckBox>(widget_5, "m_pCbxExpiredDt");
        row3->addWidget(m_pCbxExpiredDt);
        m_pDtExpireBegin = DateTime(widget_5, "m_pDtExpireBegin");
        row3->addWidget(m_pDtExpireBegin);
        label_to2 = Make<QLabel>(widget_5, "label_to2");
        row3->addWidget(label_to2);
        m_pDtExpireEnd = DateTime(widget_5, "m_pDtExpireEnd");
        row3->addWidget(m_pDtExpireEnd);
        // This comes on top of the row's normal spacing and sets the search button apart from the
        // expiry range.
        row3->addSpacing(12);
        m_pBtnSearch = Make<QPushButton>(widget_5, "m_pBtnSearch");
        row3->addWidget(m_pBtnSearch);
        row3->addStretch(1);
        filters->addLayout(row3);
        verticalLayout->addWidget(widget_5);

        widget_buttons = Make<QWidget>(QUserMngWidget, "widget_buttons");
        auto* buttons = new QHBoxLayout(widget_buttons);
        buttons->setContentsMargins(0, 0, 0, 0);
        pushButton = Make<QPushButton>(widget_buttons, "pushButton");
        pushButton_2 = Make<QPushButton>(widget_buttons, "pushButton_2");
        pushButton_3 = Make<QPushButton>(widget_buttons, "pushButton_3");
        buttons->addWidget(pushButton);
        buttons->addWidget(pushButton_2);
        buttons->addWidget(pushButton_3);
        buttons->addStretch(1);
        verticalLayout->addWidget(widget_buttons);

        m_pWidgetList = Make<QWidget>(QUserMngWidget, "m_pWidgetList");
        listLayout = new QVBoxLayout(m_pWidgetList);
        listLayout->setObjectName("listLayout");
        listLayout->setContentsMargins(0, 0, 0, 0);
        m_pMngUserTreeWidget = Make<QDevTreeView>(m_pWidgetList, "m_pMngUserTreeWidget");
        listLayout->addWidget(m_pMngUserTreeWidget);
        // The list is the one block with a stretch factor, so it takes the height the filters and
        // bars leave over.
        verticalLayout->addWidget(m_pWidgetList, 1);

        m_pWidgetPageCtrl = Make<QWidget>(QUserMngWidget, "m_pWidgetPageCtrl");
        auto* paging = new QHBoxLayout(m_pWidgetPageCtrl);
        paging->setContentsMargins(0, 0, 0, 0);
        paging->setSpacing(6);
        // A leading stretch pushes the whole paging bar to the right edge.
        paging->addStretch(1);
        m_pBtnFirstPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnFirstPage");
        m_pBtnPrePage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnPrePage");
        m_pBtnNextPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnNextPage");
        m_pBtnLastPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnLastPage");
        label_di = Make<QLabel>(m_pWidgetPageCtrl, "label_di");
        m_spinBoxCurrPage = Make<QSpinBox>(m_pWidgetPageCtrl, "m_spinBoxCurrPage");
        // With no result yet there is a single page, so the box is pinned to 1. QSpinBox clamps
        // its value to the range: setValue(3) still gives 1 until the maximum has been raised, so
        // the range has to be widened before the page is set.
        m_spinBoxCurrPage->setRange(1, 1);
        m_spinBoxCurrPage->setMinimumWidth(60);
        label_ye = Make<QLabel>(m_pWidgetPageCtrl, "label_ye");
        m_pBtnGotoPage = Make<QPushButton>(m_pWidgetPageCtrl, "m_pBtnGotoPage");
        label_gong = Make<QLabel>(m_pWidgetPageCtrl, "label_gong");
        m_pLableTotalPage = Make<QLabel>(m_pWidgetPageCtrl, "m_pLableTotalPage");
        label_ye2 = Make<QLabel>(m_pWidgetPageCtrl, "label_ye2");
        m_pLableTotalItem = Make<QLabel>(m_pWidgetPageCtrl, "m_pLableTotalItem");
        label_items = Make<QLabel>(m_pWidgetPageCtrl, "label_items");
        // The casts give the braced list one common element type; without them the mixed pointer
        // types cannot be deduced. The order makes the bar read as a sentence: page number, go
        // button, total pages, total records.
        for (QWidget* w : {static_cast<QWidget*>(m_pBtnFirstPage), static_cast<QWidget*>(m_pBtnPrePage),
                           static_cast<QWidget*>(m_pBtnNextPage), static_cast<QWidget*>(m_pBtnLastPage),
                           static_cast<QWidget*>(label_di), static_cast<QWidget*>(m_spinBoxCurrPage),
                           static_cast<QWidget*>(label_ye), static_cast<QWidget*>(m_pBtnGotoPage),
                           static_cast<QWidget*>(label_gong), static_cast<QWidget*>(m_pLableTotalPage),
                           static_cast<QWidget*>(label_ye2), static_cast<QWidget*>(m_pLableTotalItem),
                           static_cast<QWidget*>(label_items)})
            paging->addWidget(w);
        verticalLayout->addWidget(m_pWidgetPageCtrl);

        retranslateUi(QUserMngWidget);
    }

    // Can run again after a language change, but only after setupUi, since it writes through the
    // members.
    void retranslateUi(QWidget* QUserMngWidget) {
        auto tr = [](const char* text) { return QCoreApplication::translate("QUserMngWidget", text); };
        QUserMngWidget->setWindowTitle(tr("Form"));
        m_pBtnAdmin->setText(tr("超级用户"));
        m_pBtnClub->setText(tr("运营用户"));
        m_pBtnAlarm->setText(tr("接警用户"));
        m_pBtnTuser->setText(tr("终端用户"));
        m_pBtnTester->setText(tr("测试员"));
        m_pBtnMuser->setText(tr("维护员"));
        m_pBtnNuser->setText(tr("散户"));
        m_pBtnDiyUser->setText(tr("自定义用户"));
        label_id->setText(tr("用户ID"));
        label_name->setText(tr("用户名称"));
        // The caption runs on through the row: "created from", begin, "to", end. A translation has
        // to fit this order of widgets, because the layout does not change with the language.
        m_pCbxCreateDt->setText(tr("开户时间，从"));
        label_to1->setText(tr("到"));
        m_pCbxExpiredDt->setText(tr("到期时间，从"));
        label_to2->setText(tr("到"));
        m_pBtnSearch->setText(tr("搜索"));
        pushButton->setText(tr("添加"));
        pushButton_2->setText(tr("修改"));
        pushButton_3->setText(tr("删除"));
        m_pBtnFirstPage->setText(tr("首页"));
        m_pBtnPrePage->setText(tr("上一页"));
        m_pBtnNextPage->setText(tr("下一页"));
        m_pBtnLastPage->setText(tr("末页"));
        label_di->setText(tr("第"));
        label_ye->setText(tr("页"));
        m_pBtnGotoPage->setText(tr("GO"));
        label_gong->setText(tr("共"));
        // Not only a caption: every call puts this total and the record total below back to 0, so
        // after a later call the current numbers have to be written again.
        m_pLableTotalPage->setText("0");
        label_ye2->setText(tr("页"));
        m_pLableTotalItem->setText("0");
        label_items->setText(tr("条记录"));
    }

private:
    // T needs a constructor that takes the parent widget. The parent owns the result, so callers
    // must not delete it separately.
    template <typename T>
    static T* Make(QWidget* parent, const char* name) {
        auto* widget = new T(parent);
        widget->setObjectName(name);
        return widget;
    }
    // Shared by the four range fields so that they look and behave alike. Without an AM/PM marker
    // Qt reads hh as a 24-hour value, so three in the afternoon shows as 15. No time is set here;
    // the fields hold Qt's default until the page sets one.
    static QDateTimeEdit* DateTime(QWidget* parent, const char* name) {
        auto* edit = Make<QDateTimeEdit>(parent, name);
        edit->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
        edit->setCalendarPopup(true);
        edit->setMinimumWidth(160);
        return edit;
    }
};
