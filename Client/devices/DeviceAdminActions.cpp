/*
 * Opens the in-place editors and the forms that work on rows of a device tree. Area actions share
 * one editor per view and channel renaming has another; an action returns false while its editor
 * has work pending. The editing actions take the current row in the source model, and PlaceEditor
 * maps it back to the proxy to find its place on screen. The terminal device form is handed in
 * through a setter, whereas the predistribution form is created here on first use.
 */
#include "DeviceAdminActions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>

#include "CTreeItemAccountData.h"
#include "CTreeItemPredistributionData.h"
#include "CtreeitemData.h"
#include "DeviceAdminHost.h"
#include "MySortFilterProxyModel.h"
#include "PredistributionDevItemWidget.h"
#include "QDevTreeView.h"
#include "QDeviceInfoWidget.h"
#include "QDiyEditWidget.h"
#include "QTermimalUseMngDevWidget.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "TreeItem.h"
#include "TreeItemRole.h"

namespace DeviceAdminActions {
namespace {

// These object names are the lookup keys in Editor, so they must differ for both editors to exist
// on one view.
constexpr const char* kAreaEditorName = "m_pAreaEditWidget";
constexpr const char* kChannelEditorName = "m_pChnnlNameEditWidget";

// Neither pointer owns its form; each turns null when the form is destroyed.
QPointer<QTermimalUseMngDevWidget> terminalDeviceForm;
QPointer<PredistributionDevItemWidget> predistributionDetailForm;

// Finds the editor by name among the view's direct children, so no separate registry is kept. A
// new editor gets the view as parent and is deleted with it.
QDiyEditWidget* Editor(QDevTreeView* view, const char* name, bool create) {
    if (!view)
        return nullptr;
    if (auto* editor = view->findChild<QDiyEditWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
        return editor;
    if (!create)
        return nullptr;
    auto* editor = new QDiyEditWidget(view);
    editor->setObjectName(QString::fromLatin1(name));
    return editor;
}

// The current row in the view's own model, where the rows are edited.
QModelIndex CurrentSourceIndex(QDevTreeView* view) {
    QModelIndex index = view->currentIndex();
    // mapToSource accepts only the proxy's own indexes, so a source or invalid index passes
    // through unchanged.
    if (MySortFilterProxyModel* proxy = view->SortFilterModel())
        if (index.model() == proxy)
            index = proxy->mapToSource(index);
    return index;
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's origin counts as well, since a panel can shift it. With x 0, width 1920 and a
        // window 800 wide, the left edge is 560.
        window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
    }
}

}  // namespace

QDiyEditWidget* AreaEditor(QDevTreeView* view) { return Editor(view, kAreaEditorName, true); }
QDiyEditWidget* ChannelNameEditor(QDevTreeView* view) { return Editor(view, kChannelEditorName, true); }
QDiyEditWidget* ExistingAreaEditor(QDevTreeView* view) { return Editor(view, kAreaEditorName, false); }
QDiyEditWidget* ExistingChannelNameEditor(QDevTreeView* view) { return Editor(view, kChannelEditorName, false); }

// Takes an index of either model. visualRect needs the one the view shows, while the editor keeps
// the index as the caller passed it.
void PlaceEditor(QDiyEditWidget* editor, const QModelIndex& index) {
    QDevTreeView* view = editor->View();
    QModelIndex shown = index;
    if (MySortFilterProxyModel* proxy = view->SortFilterModel())
        if (index.model() != proxy)
            shown = proxy->mapFromSource(index);
    QRect rect = view->visualRect(shown);
    // visualRect is relative to the viewport, but the editor is a child of the view, so the
    // header's height is added.
    rect.translate(0, view->header()->height() + 1);
    rect.setHeight(rect.height() + 1);
    const CtreeitemData* row = PayloadOf(index.data(RolePayload));
    const QString name = row ? row->m_strName : index.data(Qt::DisplayRole).toString();
    // Leaves 500 pixels beyond the text: a name 60 pixels wide gives an editor of 560.
    rect.setWidth(QFontMetrics(QApplication::font("QLabel")).horizontalAdvance(name) + 500);
    editor->setGeometry(rect);
    editor->InitEdit(name, row ? row->m_nID : 0);
    editor->SetModelIndex(index);
}

// Puts a provisional row under the current one first, then opens the editor over it. The temporary
// id is what finds the new row again after insertion.
bool AddAreaAction(QDevTreeView* view) {
    QDiyEditWidget* editor = AreaEditor(view);
    const QModelIndex current = view ? CurrentSourceIndex(view) : QModelIndex();
    const CtreeitemData* row = PayloadOf(current.data(RolePayload));
    if (!editor || editor->IsBusy() || !row)
        return false;
    // Copying the parent's payload lets the fields not set below start with the parent's values.
    auto* area = new CtreeitemData(*row);
    area->m_nID = QDiyEditWidget::NextTemporaryAreaId();
    area->m_strName = QObject::tr("新区域");
    area->m_nParentID = row->m_nID;
    area->m_nNodeType = TreeNodeNewArea;
    if (!view->AddItemToParent(area, static_cast<uint>(row->m_nID))) {
        // A refused insertion leaves the payload owned here; after a successful one it must not be
        // deleted here.
        delete area;
        return false;
    }
    // Must come before PlaceEditor, because a row under a collapsed parent has an empty visual
    // rectangle.
    view->expandAll();
    const QModelIndex added = view->FindIndexById(static_cast<uint>(area->m_nID));
    PlaceEditor(editor, added);
    editor->SetActionText(QObject::tr("添加"));
    editor->SetEditable(false);
    editor->show();
    editor->raise();
    editor->AddArea(added, area);
    return true;
}

bool DeleteAreaAction(QDevTreeView* view) {
    QDiyEditWidget* editor = AreaEditor(view);
    const QModelIndex current = view ? CurrentSourceIndex(view) : QModelIndex();
    if (!editor || editor->IsBusy() || !current.isValid())
        return false;
    PlaceEditor(editor, current);
    editor->SetActionText(QObject::tr("删除"));
    editor->show();
    editor->raise();
    // Deletion starts at once, unlike a rename, which only opens the editor and waits for the
    // user.
    editor->DeleteArea();
    return true;
}

bool ModifyAreaAction(QDevTreeView* view) {
    QDiyEditWidget* editor = AreaEditor(view);
    const QModelIndex current = view ? CurrentSourceIndex(view) : QModelIndex();
    if (!editor || editor->IsBusy() || !current.isValid())
        return false;
    PlaceEditor(editor, current);
    editor->SetActionText(QObject::tr("修改"));
    editor->SetEditable(true);
    editor->show();
    editor->raise();
    return true;
}

bool ChangeChannelNameAction(QDevTreeView* view) {
    QDiyEditWidget* editor = ChannelNameEditor(view);
    const QModelIndex current = view ? CurrentSourceIndex(view) : QModelIndex();
    // Tests the pending rename rather than IsBusy, and on the channel editor, so a busy area
    // editor does not block it.
    if (!editor || editor->IsModifyPending() || !current.isValid())
        return false;
    PlaceEditor(editor, current);
    editor->SetActionText(QObject::tr("修改"));
    editor->SetEditable(true);
    editor->show();
    editor->raise();
    return true;
}

QTermimalUseMngDevWidget* TerminalDeviceForm() { return terminalDeviceForm.data(); }
void SetTerminalDeviceForm(QTermimalUseMngDevWidget* form) { terminalDeviceForm = form; }

namespace {
bool OpenForm(QDevTreeView* view, bool add, CtreeitemData* row) {
    QTermimalUseMngDevWidget* form = TerminalDeviceForm();
    if (!form || !row)
        return false;
    form->m_nAreaId = row->m_nID;
    form->InitForm(add, row);
    if (!add)
        form->SetSubmitEnabled(view != deviceAdminHost().DeviceTreeByListType(0));
    CentreOnScreen(form);
    form->show();
    form->setFocus(Qt::OtherFocusReason);
    return true;
}
}  // namespace

bool OpenTerminalDeviceForm(QDevTreeView* view, bool add) {
    if (!view)
        return false;
    return OpenForm(view, add, PayloadOf(CurrentSourceIndex(view).data(RolePayload)));
}

// Opens the form by device id instead of by the current row; an id not in the tree returns false.
bool DevActionFromMap(QDevTreeView* view, const QString& devId) {
    const QModelIndex device = view ? view->FindDevIndex(devId) : QModelIndex();
    return device.isValid() && OpenForm(view, false, PayloadOf(device.data(RolePayload)));
}

bool ShowDeviceInfo(QDevTreeView* view, const QModelIndex& index) {
    // The cast yields null for a missing payload and for rows that are not accounts, so both end
    // in false.
    auto* account = dynamic_cast<CTreeItemAccountData*>(PayloadOf(index.data(RolePayload)));
    if (!view || !account)
        return false;
    const int type = record::Value<uint8_t>(account->Record(), account->RecordSize(), 0);
    QDeviceInfoWidget window(account->m_strID, type, nullptr);
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    // Insets the window 100 pixels on each side, so a view of 1000 by 700 gives 800 by 500. Global
    // coordinates are needed because the window has no parent.
    window.setGeometry(area.adjusted(100, 100, -100, -100));
    // Blocks until the window closes, which is why it can live on the stack.
    window.exec();
    return true;
}

PredistributionDevItemWidget* PredistributionDetailForm() { return predistributionDetailForm.data(); }

PredistributionDevItemWidget* OpenPredistributionDetail(QDevTreeView* view, const QModelIndex& index) {
    auto* row = dynamic_cast<CTreeItemPredistributionData*>(PayloadOf(index.data(RolePayload)));
    if (!view || !row)
        return nullptr;
    // One form is reused for later rows; if it has been destroyed, the pointer is null and a new
    // one is made.
    if (!predistributionDetailForm) {
        predistributionDetailForm = new PredistributionDevItemWidget(nullptr, nullptr);
        predistributionDetailForm->setAttribute(Qt::WA_ShowModal);
        predistributionDetailForm->setWindowFlags(predistributionDetailForm->windowFlags() | Qt::FramelessWindowHint);
    }
    PredistributionDevItemWidget* form = predistributionDetailForm.data();
    QModelIndex source = index;
    if (MySortFilterProxyModel* proxy = view->SortFilterModel())
        if (index.model() == proxy)
            source = proxy->mapToSource(index);
    // An index exposes its model only as const, hence the cast. With a model of another class the
    // form gets a null item.
    QTreeViewModel* model = qobject_cast<QTreeViewModel*>(const_cast<QAbstractItemModel*>(source.model()));
    form->m_pView = view;
    form->SetItemData(row, source, model ? model->getItem(source) : nullptr);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        form->move((desktop.width() - form->width()) / 2, (desktop.height() - form->height()) / 2);
    }
    form->show();
    form->setFocus(Qt::OtherFocusReason);
    return form;
}

}  // namespace DeviceAdminActions
