#pragma once
#include <QWidget>

class QDevTreeView;
class QVBoxLayout;

// The main window's page "区域管理": the platform's areas as a tree, added to, renamed and
// deleted in place through the view's area editor. Filled again from the area table each time
// it is shown.
class QAreaMngWidget : public QWidget {
    Q_OBJECT
public:
    explicit QAreaMngWidget(QWidget* parent = nullptr);
    ~QAreaMngWidget() override;

    void ReloadAreaTree();
    QDevTreeView* AreaTree() const { return m_pAreaTreeWidget; }

    QVBoxLayout* verticalLayout;
    QDevTreeView* m_pAreaTreeWidget;

protected:
    void showEvent(QShowEvent* event) override;
};
