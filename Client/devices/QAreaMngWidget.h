#pragma once
#include <QWidget>

class QDevTreeView;
class QVBoxLayout;

// The main window's page "区域管理": the platform's areas as a tree, added to, renamed and
// deleted in place through the view's area editor. Filled again from the area table each time
// it is shown; its header counts the areas it shows.
class QAreaMngWidget : public QWidget {
    Q_OBJECT
public:
    explicit QAreaMngWidget(QWidget* parent = nullptr);
    ~QAreaMngWidget() override;

    void ReloadAreaTree();
    QDevTreeView* AreaTree() const { return m_pAreaTreeWidget; }
    // The areas the tree shows, at every level.
    int AreaCount() const;
    // Sets the header to "所有区域[N]" with that count; the view's own area count is not kept for
    // this tree and would read 0 whatever it shows.
    void UpdateAreaCount();

    QVBoxLayout* verticalLayout;
    QDevTreeView* m_pAreaTreeWidget;

protected:
    void showEvent(QShowEvent* event) override;
};
