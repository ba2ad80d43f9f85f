/*
 * Acts as the host through which the device administration pages reach the main window, and
 * creates those pages and their two separate windows. Most overrides simply forward to the window
 * at the moment of the call, so pages see its current state. The area methods do more: an area
 * exists both as a row of the main device tree and as an entry in the list loader's table, and
 * both point to the same payload. The order of steps in adding, renaming and removing keeps these
 * two in agreement.
 */
#include "DeviceAdminPageLink.h"

#include <QAction>
#include <QGridLayout>

#include <algorithm>

#include "CtreeitemData.h"
#include "DeviceAdminActions.h"
#include "DeviceListLoader.h"
#include "MainWidget.h"
#include "QAreaMngWidget.h"
#include "QClubAddDevWidget.h"
#include "QDevManageWidget.h"
#include "QDevMapWidget.h"
#include "QDevTreeView.h"
#include "QGuideFrame.h"
#include "QNoteMsgWidget.h"
#include "QTermimalUseMngDevWidget.h"
#include "QTreeViewModel.h"
#include "Ui_MainWidget.h"

namespace {
// Puts page into the window's holder page, filling it.
template <typename Page>
Page* Host(QWidget* holder) {
    // A widget can have only one layout, so one that is already there is reused. The holder
    // becomes the page's parent and deletes it.
    auto* layout = holder->layout() ? holder->layout() : new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new Page(holder);
    layout->addWidget(page);
    return page;
}
}  // namespace

DeviceAdminPageLink::DeviceAdminPageLink(MainWidget* window) : m_pWindow(window) {
    // The host is registered before the pages are built, so it is already in place if their
    // constructors ask for it.
    SetDeviceAdminHost(this);
    m_pAreaPage = Host<QAreaMngWidget>(window->ui->m_pAreaMngWidget);
    m_pDevicePage = Host<QDevManageWidget>(window->ui->m_pDevMngPage);
    // With a direct connection the window's slot has finished by the time the page's emit returns.
    QObject::connect(m_pDevicePage, &QDevManageWidget::GetPositionSignal, window, &MainWidget::GetPositionSlot,
                     Qt::DirectConnection);
}

DeviceAdminPageLink::~DeviceAdminPageLink() {
    // The two windows without a parent go with the main window.
    delete m_pTerminalDeviceForm.data();
    delete m_pClubAddDevWidget.data();
    // The host is withdrawn last, so it is still registered while the two windows are being
    // destroyed. If either was never made or is already gone, its QPointer is null and the delete
    // does nothing.
    SetDeviceAdminHost(nullptr);
}

QTermimalUseMngDevWidget* DeviceAdminPageLink::MakeTerminalDeviceForm() {
    if (!m_pTerminalDeviceForm) {
        auto* form = new QTermimalUseMngDevWidget();
        form->setAttribute(Qt::WA_ShowModal);
        form->setWindowFlags(form->windowFlags() | Qt::FramelessWindowHint);
        QObject::connect(form, &QTermimalUseMngDevWidget::GetPositionSignal, m_pWindow, &MainWidget::GetPositionSlot);
        // The QPointer becomes null if the form is destroyed elsewhere, and the next call then
        // builds a new form and hands that one over as well.
        m_pTerminalDeviceForm = form;
        DeviceAdminActions::SetTerminalDeviceForm(form);
    }
    return m_pTerminalDeviceForm;
}

// With create false this only asks for the window, and returns null if it has not been made yet.
QClubAddDevWidget* DeviceAdminPageLink::ClubAddDevWidget(bool create) {
    if (!m_pClubAddDevWidget && create) {
        m_pClubAddDevWidget = new QClubAddDevWidget();
        m_pClubAddDevWidget->setWindowModality(Qt::ApplicationModal);
    }
    return m_pClubAddDevWidget;
}

void DeviceAdminPageLink::ConnectTreeActions(QDevTreeView* view) {
    // Once per view, whichever page sets it up again.
    if (!view || view->property("deviceAdminCommands").toBool())
        return;
    // The mark is a dynamic property on the view itself. Connecting a second time would run each
    // command twice per click.
    view->setProperty("deviceAdminCommands", true);
    // Actions the view does not have are skipped. The view is also the connection's context
    // object, so the captured pointer is not used after the view is gone.
    auto run = [view](QDevTreeView::MenuAction action, auto command) {
        if (QAction* item = view->Action(action))
            QObject::connect(item, &QAction::triggered, view, [view, command] { command(view); });
    };
    run(QDevTreeView::ActAddTerminalDevice, [](QDevTreeView* v) { DeviceAdminActions::OpenTerminalDeviceForm(v, true); });
    run(QDevTreeView::ActModifyDevice, [](QDevTreeView* v) { DeviceAdminActions::OpenTerminalDeviceForm(v, false); });
    run(QDevTreeView::ActChannelName, [](QDevTreeView* v) { DeviceAdminActions::ChangeChannelNameAction(v); });
    run(QDevTreeView::ActAddArea, [](QDevTreeView* v) { DeviceAdminActions::AddAreaAction(v); });
    run(QDevTreeView::ActDeleteArea, [](QDevTreeView* v) { DeviceAdminActions::DeleteAreaAction(v); });
    run(QDevTreeView::ActModifyArea, [](QDevTreeView* v) { DeviceAdminActions::ModifyAreaAction(v); });
    // The current index is read when the action is triggered, not when it is connected.
    run(QDevTreeView::ActQueryDevInfo, [](QDevTreeView* v) { DeviceAdminActions::ShowDeviceInfo(v, v->currentIndex()); });
}

int DeviceAdminPageLink::CurrentUserType() { return m_pWindow->Session().userType; }
QString DeviceAdminPageLink::CurrentAccountName() { return m_pWindow->Session().userName; }
int DeviceAdminPageLink::OwnAreaId() { return m_pWindow->Session().areaId; }

// Returns the loader's own rows in ascending area id, not copies, so they are valid only as long
// as their tree rows. The ids are a snapshot; one removed before its lookup gives null and is left
// out.
QList<const CtreeitemData*> DeviceAdminPageLink::AreaRows() {
    QList<const CtreeitemData*> rows;
    DeviceListLoader* loader = m_pWindow->m_pListLoader;
    if (!loader)
        return rows;
    QList<int> ids = loader->AreaItemIds();
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        if (const CtreeitemData* row = loader->AreaItem(id))
            rows << row;
    return rows;
}

bool DeviceAdminPageLink::AreaName(int areaId, QString* name) { return m_pWindow->AreaName(areaId, name); }

// Takes ownership of row in every case. On failure it is deleted here; on success the tree owns
// it, and the loader's table keeps a second, non-owning pointer to it.
bool DeviceAdminPageLink::AddArea(CtreeitemData* row) {
    QDevTreeView* tree = MainDeviceTree();
    if (!row || !tree || !tree->AddAreaItem(row, static_cast<uint>(row->m_nParentID))) {
        delete row;
        return false;
    }
    if (m_pWindow->m_pListLoader)
        m_pWindow->m_pListLoader->InsertAreaItem(row);
    return true;
}

bool DeviceAdminPageLink::RenameArea(int areaId, const QString& name) {
    DeviceListLoader* loader = m_pWindow->m_pListLoader;
    // An unknown area is refused before the tree is touched, so a failed call does not leave a new
    // name in the tree only.
    if (!loader || !loader->AreaItem(areaId))
        return false;
    if (QDevTreeView* tree = MainDeviceTree()) {
        if (QTreeViewModel* model = tree->TreeModel()) {
            model->UpdateAreaName(areaId, name);
            const QModelIndex row = tree->FindIndexById(static_cast<uint>(areaId));
            if (row.isValid())
                model->SetItemPayload(row, 2, name);
        }
    }
    // The table's entry is the tree's payload; its name changes under the table's lock.
    return loader->RenameAreaItem(areaId, name);
}

bool DeviceAdminPageLink::RemoveArea(int areaId) {
    QDevTreeView* tree = MainDeviceTree();
    QTreeViewModel* model = tree ? tree->TreeModel() : nullptr;
    const QModelIndex row = tree ? tree->FindIndexById(static_cast<uint>(areaId)) : QModelIndex();
    // Nothing has been changed yet at this point, so a missing row leaves the table as it was.
    if (!model || !row.isValid())
        return false;
    // The table holds the row's payload: it lets go before the row frees it.
    if (m_pWindow->m_pListLoader)
        m_pWindow->m_pListLoader->RemoveAreaItem(areaId);
    return model->removeRows(row.row(), 1, row.parent());
}

// The text maps are returned by value, so a page that changes its map does not change the
// window's.
QMap<int, QString> DeviceAdminPageLink::IndustryTexts() { return m_pWindow->IndustryTextMap; }
QMap<int, QString> DeviceAdminPageLink::PredistributionStateTexts() { return m_pWindow->PredistributionStateTextMap; }
QDevTreeView* DeviceAdminPageLink::MainDeviceTree() { return m_pWindow->GetMainDeviceTree(); }
QDevTreeView* DeviceAdminPageLink::DeviceTreeByListType(int listType) { return m_pWindow->GetDeviceTreeByListType(listType); }
QDevTreeView* DeviceAdminPageLink::CurrentDeviceList() { return m_pWindow->m_pCurrentListTree; }
// This is a reference to the window's own table, so changes made through it are seen by the whole
// window.
DeviceStatusTable& DeviceAdminPageLink::DeviceStatus() { return m_pWindow->DeviceStatus(); }
QOptResultWidget* DeviceAdminPageLink::OptResultWidget() { return m_pWindow->m_pOptResultWidget; }
QWidget* DeviceAdminPageLink::MessageParent() { return m_pWindow; }

void DeviceAdminPageLink::ShowBanner(const QString& richText, int seconds, bool busy) {
    if (!m_pWindow->m_pNoteMsgWidget)
        return;
    // A busy banner uses the wait form and any other the plain one; without a banner widget the
    // text is dropped.
    if (busy)
        m_pWindow->m_pNoteMsgWidget->ShowWaitMsg(richText, seconds, true);
    else
        m_pWindow->m_pNoteMsgWidget->ShowMsg(richText, seconds);
}

void DeviceAdminPageLink::RepaintCurrentTreeItem() { m_pWindow->RepaintCurrentTreeItem(); }
void DeviceAdminPageLink::RefreshDeviceLists() { m_pWindow->OnRefreshDevListSlot(); }

void DeviceAdminPageLink::RefreshDevicePositions() {
    if (m_pWindow->m_pDevMapWidget)
        m_pWindow->m_pDevMapWidget->OnRefreshDevPosSlot();
}

void DeviceAdminPageLink::SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                                        const QString& text4) {
    m_pWindow->SetGuideLabel(text1, text2, text3, text4);
}

void DeviceAdminPageLink::AdvanceGuidedTour() {
    // The signal is emitted on the guide frame's behalf, and only while the tour is visible, so
    // ordinary work outside the tour does not move its steps.
    if (m_pWindow->m_pGuideFrame && m_pWindow->m_pGuideFrame->isVisible())
        emit m_pWindow->m_pGuideFrame->NextSignal();
}
