/*
 * Fills a caller-supplied widget edge to edge with one QDevTreeView: setupUi creates the layout
 * and the tree, then calls retranslateUi for the window title.
 */
#pragma once
#include <QCoreApplication>
#include <QGridLayout>
#include <QWidget>

#include "QDevTreeView.h"

class Ui_QOptResultWidget {
public:
    QGridLayout* gridLayout;
    QDevTreeView* m_pTreeWidget;

    void setupUi(QWidget* QOptResultWidget) {
        if (QOptResultWidget->objectName().isEmpty())
            QOptResultWidget->setObjectName("QOptResultWidget");
        QOptResultWidget->resize(400, 300);
        /* The selector matches on objectName, so the grey applies only while the widget bears this
           name; it also keeps the rule from spreading to the tree inside. */
        QOptResultWidget->setStyleSheet("QWidget#QOptResultWidget{background-color: rgb(238, 238, 238);}");
        gridLayout = new QGridLayout(QOptResultWidget);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        m_pTreeWidget = new QDevTreeView(QOptResultWidget);
        m_pTreeWidget->setObjectName("m_pTreeWidget");
        gridLayout->addWidget(m_pTreeWidget, 0, 0);
        retranslateUi(QOptResultWidget);
    }

    void retranslateUi(QWidget* QOptResultWidget) {
        QOptResultWidget->setWindowTitle(QCoreApplication::translate("QOptResultWidget", "Form"));
    }
};
