/*
 * Creates the controls of the map page and stacks them in one grid: the switch bar on top, the two
 * maps sharing the middle, the search bar below. setupUi has to run before any member is used, and
 * it finishes by calling retranslateUi, which can be called again alone to renew the texts. No
 * signals are connected here, so switching maps and searching are left to the code that uses the
 * form.
 */
#pragma once
#include "MapBrowser.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QWidget>

// The map page's form: the map switch bar, the two maps, the search bar.
class Ui_QDevMapWidget {
public:
    // These pointers have no value until setupUi runs. The widgets belong to their Qt parents, so
    // this class deletes none of them.
    QGridLayout* gridLayout;
    QWidget* widget_2;
    QPushButton* pushButton_2;
    QPushButton* pushButton_3;
    QStackedWidget* stackedWidget;
    QWidget* page;
    QWidget* page_2;
    MapBrowser* m_pAxWidget;
    MapBrowser* m_pAxWidget_2;
    QWidget* widget;
    QPushButton* pushButton_4;
    QRadioButton* radioButton;
    QLineEdit* m_pLeAddr;
    QRadioButton* radioButton_2;
    QLineEdit* m_pLeDevID;
    QPushButton* pushButton;

    void setupUi(QWidget* form) {
        // A name the caller has already given the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName("QDevMapWidget");
        form->resize(944, 658);
        gridLayout = new QGridLayout(form);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(0);

        widget_2 = new QWidget(form);
        widget_2->setObjectName("widget_2");
        auto* switchBar = new QHBoxLayout(widget_2);
        pushButton_2 = new QPushButton(widget_2);
        pushButton_2->setObjectName("pushButton_2");
        switchBar->addWidget(pushButton_2);
        pushButton_3 = new QPushButton(widget_2);
        pushButton_3->setObjectName("pushButton_3");
        switchBar->addWidget(pushButton_3);
        // The expanding spacer takes the spare width and keeps both buttons at the left.
        switchBar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addWidget(widget_2, 0, 0);

        stackedWidget = new QStackedWidget(form);
        stackedWidget->setObjectName("stackedWidget");
        // The page is made without a parent; adding it to the stack below gives it one.
        page = new QWidget();
        page->setObjectName("page");
        auto* pageLayout = new QGridLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_pAxWidget = MapBrowser::Create(page);
        m_pAxWidget->setObjectName("m_pAxWidget");
        m_pAxWidget->setFocusPolicy(Qt::StrongFocus);
        pageLayout->addWidget(m_pAxWidget, 0, 0);
        stackedWidget->addWidget(page);
        page_2 = new QWidget();
        page_2->setObjectName("page_2");
        auto* page2Layout = new QGridLayout(page_2);
        page2Layout->setContentsMargins(0, 0, 0, 0);
        m_pAxWidget_2 = MapBrowser::Create(page_2);
        m_pAxWidget_2->setObjectName("m_pAxWidget_2");
        m_pAxWidget_2->setFocusPolicy(Qt::StrongFocus);
        page2Layout->addWidget(m_pAxWidget_2, 0, 0);
        stackedWidget->addWidget(page_2);
        gridLayout->addWidget(stackedWidget, 1, 0);

        widget = new QWidget(form);
        widget->setObjectName("widget");
        // The height limit leaves the remaining space of a tall window to the maps.
        widget->setMaximumHeight(150);
        auto* searchBar = new QGridLayout(widget);
        pushButton_4 = new QPushButton(widget);
        pushButton_4->setObjectName("pushButton_4");
        searchBar->addWidget(pushButton_4, 1, 0);
        searchBar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
        radioButton = new QRadioButton(widget);
        radioButton->setObjectName("radioButton");
        searchBar->addWidget(radioButton, 1, 2);
        m_pLeAddr = new QLineEdit(widget);
        m_pLeAddr->setObjectName("m_pLeAddr");
        // The address field starts disabled to match the device ID choice checked below. The two
        // radio buttons share a parent, so Qt lets only one be checked, but enabling the field on
        // a change is not done here.
        m_pLeAddr->setEnabled(false);
        m_pLeAddr->setMinimumWidth(300);
        searchBar->addWidget(m_pLeAddr, 1, 3);
        radioButton_2 = new QRadioButton(widget);
        radioButton_2->setObjectName("radioButton_2");
        radioButton_2->setChecked(true);
        searchBar->addWidget(radioButton_2, 1, 4);
        m_pLeDevID = new QLineEdit(widget);
        m_pLeDevID->setObjectName("m_pLeDevID");
        searchBar->addWidget(m_pLeDevID, 1, 5);
        pushButton = new QPushButton(widget);
        pushButton->setObjectName("pushButton");
        searchBar->addWidget(pushButton, 1, 6);
        gridLayout->addWidget(widget, 2, 0);

        // Each call places its second widget directly after its first, so the chain has to be
        // built in this order. Qt needs both widgets in the same window, which is why this comes
        // after the pages have joined the stack.
        QWidget::setTabOrder(m_pAxWidget, m_pLeAddr);
        QWidget::setTabOrder(m_pLeAddr, pushButton);
        QWidget::setTabOrder(pushButton, m_pLeDevID);
        QWidget::setTabOrder(m_pLeDevID, radioButton);
        QWidget::setTabOrder(radioButton, radioButton_2);
        QWidget::setTabOrder(radioButton_2, pushButton_2);
        QWidget::setTabOrder(pushButton_2, pushButton_3);
        QWidget::setTabOrder(pushButton_3, pushButton_4);
        QWidget::setTabOrder(pushButton_4, m_pAxWidget_2);
        // The first map is in front at the start. A WebEngineMapBrowser on the second page starts
        // its engine only when that page is first shown or a script's result is asked of it.
        stackedWidget->setCurrentIndex(0);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form) {
        // Translations are looked up under the context QDevMapWidget, not under this class's name;
        // with another context the existing entries would not be found and the source texts would
        // appear.
        auto tr = [](const char* text) { return QCoreApplication::translate("QDevMapWidget", text); };
        form->setWindowTitle(tr("Form"));
        pushButton_2->setText(tr("报警相关地图"));
        pushButton_3->setText(tr("设备分布地图"));
        pushButton_4->setText(tr("刷新位置"));
        radioButton->setText(tr("地理位置"));
        m_pLeAddr->setPlaceholderText(tr("请输入将要定位的物理地址"));
        radioButton_2->setText(tr("设备ID"));
        m_pLeDevID->setPlaceholderText(tr("请输入将要定位的设备ID"));
        pushButton->setText(tr("定位"));
    }
};
