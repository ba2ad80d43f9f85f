/*
 * Shows the areas as a tree and keeps the number in its header equal to what the tree holds. Each
 * show event rebuilds the tree from the host's area table, working on copies, so the table itself
 * is not changed by this page. Between two shows the area actions edit the tree through
 * DeviceAdminActions, and the model's row signals bring the header up to date.
 */
#include "QAreaMngWidget.h"

#include <QAction>
#include <QHeaderView>
#include <QVBoxLayout>

#include "CtreeitemData.h"
#include "DeviceAdminActions.h"
#include "DeviceAdminHost.h"
#include "QDevTreeView.h"
#include "QDiyEditWidget.h"

QAreaMngWidget::QAreaMngWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QAreaMngWidget"));
    setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    m_pAreaTreeWidget = new QDevTreeView(this);
    m_pAreaTreeWidget->setObjectName(QStringLiteral("m_pAreaTreeWidget"));
    m_pAreaTreeWidget->setFrameShape(QFrame::NoFrame);
    m_pAreaTreeWidget->setSortingEnabled(true);
    m_pAreaTreeWidget->setAllColumnsShowFocus(true);
    m_pAreaTreeWidget->setDropIndicatorShown(false);
    m_pAreaTreeWidget->header()->setSortIndicatorShown(false);
    verticalLayout->addWidget(m_pAreaTreeWidget);
    m_pAreaTreeWidget->header()->setStretchLastSection(true);
    m_pAreaTreeWidget->InitModel(false);

    // The view's area actions reach this page's editor; running one twice is harmless, since an
    // editor with a request in flight ignores a second add or delete.
    connect(m_pAreaTreeWidget->Action(QDevTreeView::ActAddArea), &QAction::triggered, this,
            [this] { DeviceAdminActions::AddAreaAction(m_pAreaTreeWidget); });
    connect(m_pAreaTreeWidget->Action(QDevTreeView::ActDeleteArea), &QAction::triggered, this,
            [this] { DeviceAdminActions::DeleteAreaAction(m_pAreaTreeWidget); });
    connect(m_pAreaTreeWidget->Action(QDevTreeView::ActModifyArea), &QAction::triggered, this,
            [this] { DeviceAdminActions::ModifyAreaAction(m_pAreaTreeWidget); });
    // The header counts the areas shown, also after the editor adds or removes one.
    QAbstractItemModel* model = m_pAreaTreeWidget->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &QAreaMngWidget::UpdateAreaCount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &QAreaMngWidget::UpdateAreaCount);
}

int QAreaMngWidget::AreaCount() const {
    const QAbstractItemModel* model = m_pAreaTreeWidget->model();
    int count = 0;
    QList<QModelIndex> parents{QModelIndex()};
    // Walks the tree with a list of parents still to visit instead of recursion. With two
    // top-level areas, one of them holding three children, the root adds 2, that area adds 3 and
    // the leaves add 0, so the result is 5.
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        const int rows = model->rowCount(parent);
        count += rows;
        for (int row = 0; row < rows; ++row)
            parents << model->index(row, 0, parent);
    }
    return count;
}

void QAreaMngWidget::UpdateAreaCount() {
    m_pAreaTreeWidget->SetHeaderText(QStringLiteral("%1[%2]").arg(tr("所有区域")).arg(AreaCount()), 0);
}

QAreaMngWidget::~QAreaMngWidget() = default;

// The tree is filled before the base class handles the event, so the page comes up with current
// rows.
void QAreaMngWidget::showEvent(QShowEvent* event) {
    ReloadAreaTree();
    QWidget::showEvent(event);
}

void QAreaMngWidget::ReloadAreaTree() {
    QDevTreeView* view = m_pAreaTreeWidget;
    view->ResetModel({tr("所有区域[0]")}, true, true);
    // The rows have just been replaced, so an editor still open from an earlier show is put away.
    if (QDiyEditWidget* editor = DeviceAdminActions::ExistingAreaEditor(view))
        editor->hide();
    // In ascending id: an area whose parent has a higher id than its own lands at the top level.
    for (const CtreeitemData* area : deviceAdminHost().AreaRows()) {
        if (!area || area->m_strName.isEmpty())
            continue;
        // The node type is changed below, so the tree gets its own copy and the host's row keeps
        // its type.
        auto* copy = new CtreeitemData(*area);
        if (copy->m_nNodeType != TreeNodeRoot)
            copy->m_nNodeType = TreeNodeNewArea;
        // The view takes the copy over only when it accepts it; a refused one is still owned here
        // and has to be deleted.
        if (!view->AddItemToParent(copy, static_cast<uint>(copy->m_nParentID)))
            delete copy;
    }
    UpdateAreaCount();
    // Comes after the loop because expandAll reaches only the rows already in the tree.
    view->expandAll();
}
