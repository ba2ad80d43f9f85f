#pragma once
#include <QRegularExpression>
#include <QWidget>

class QDevTreeView;

// Pop-up holding a filtered device tree; pages fill and configure the tree directly.
class QSearchWidget : public QWidget {
    Q_OBJECT
public:
    explicit QSearchWidget(QWidget* parent = nullptr);

    // Filters the tree and expands it; a tree without a sort-and-filter model is left alone.
    void SetFilterText(const QRegularExpression& pattern);

    QDevTreeView* m_pSearchTreeWidget = nullptr;

private:
    void setupUi();
};
