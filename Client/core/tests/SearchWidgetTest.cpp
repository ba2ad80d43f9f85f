/*
 * Checks that the search form holds its device tree and that a filter set on the form reaches the
 * tree's sort and filter proxy once there is one.
 */
#include "QSearchWidget.h"

#include <QSignalSpy>
#include <QTest>

#include <devicetree/MySortFilterProxyModel.h>
#include <devicetree/QDevTreeView.h>
#include <devicetree/QTreeViewModel.h>

class SearchWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void formHoldsTheTree() {
        QSearchWidget search;
        QCOMPARE(search.objectName(), QString("QSearchEditWidget"));
        QCOMPARE(search.size(), QSize(257, 331));
        QVERIFY(search.m_pSearchTreeWidget);
        QCOMPARE(search.m_pSearchTreeWidget->objectName(), QString("m_pSearchTreeWidget"));
        QCOMPARE(search.findChild<QDevTreeView*>("m_pSearchTreeWidget"), search.m_pSearchTreeWidget);
    }

    // A new tree has no proxy; setting a filter must then neither crash nor create one.
    void filterWithoutProxyDoesNothing() {
        QSearchWidget search;
        QVERIFY(!search.m_pSearchTreeWidget->SortFilterModel());
        search.SetFilterText(QRegularExpression("abc"));
        QVERIFY(!search.m_pSearchTreeWidget->SortFilterModel());
    }

    void filterGoesToTheProxy() {
        QSearchWidget search;
        QDevTreeView* tree = search.m_pSearchTreeWidget;
        // InitModel comes first because the next call passes the resulting tree model on, and only
        // after both calls is a proxy expected.
        tree->InitModel(false);
        tree->SetSortFilterModel(tree->TreeModel(), false, false);
        MySortFilterProxyModel* proxy = tree->SortFilterModel();
        QVERIFY(proxy);
        search.SetFilterText(QRegularExpression("DEV00"));
        QCOMPARE(proxy->filterRegularExpression().pattern(), QString("DEV00"));
    }
};

QTEST_MAIN(SearchWidgetTest)
#include "SearchWidgetTest.moc"
