/*
 * Builds a margin-free grid around a single device tree and hands filter patterns on to that
 * tree's proxy model.
 */
#include "QSearchWidget.h"

#include <QGridLayout>

#include <devicetree/MySortFilterProxyModel.h>
#include <devicetree/QDevTreeView.h>

QSearchWidget::QSearchWidget(QWidget* parent) : QWidget(parent) { setupUi(); }

void QSearchWidget::setupUi() {
    setObjectName("QSearchEditWidget");
    resize(257, 331);
    setWindowTitle(tr("Form"));
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pSearchTreeWidget = new QDevTreeView(this);
    m_pSearchTreeWidget->setObjectName("m_pSearchTreeWidget");
    gridLayout->addWidget(m_pSearchTreeWidget, 0, 0);
}

void QSearchWidget::SetFilterText(const QRegularExpression& pattern) {
    MySortFilterProxyModel* proxy = m_pSearchTreeWidget->SortFilterModel();
    if (!proxy) return;
    proxy->SetFilterText(pattern);
    // Comes after the pattern is set, so that rows it lets through under collapsed parents are in
    // view.
    m_pSearchTreeWidget->expandAll();
}
