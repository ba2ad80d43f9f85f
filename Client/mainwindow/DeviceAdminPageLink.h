#pragma once
#include <QPointer>

#include "DeviceAdminHost.h"

class MainWidget;
class QAreaMngWidget;
class QClubAddDevWidget;
class QDevManageWidget;
class QDevTreeView;
class QTermimalUseMngDevWidget;

// Joins the device administration pages to the main window: it is their host (session, area
// table, device trees, operation list, banner, reloads and the guided tour) for as long as the
// window lives. It puts the area page and the device administration page into the window's pages
// "区域管理" and "设备管理", and makes the window's device account form and batch window.
class DeviceAdminPageLink : public DeviceAdminHost {
public:
    explicit DeviceAdminPageLink(MainWidget* window);
    ~DeviceAdminPageLink() override;

    QAreaMngWidget* AreaPage() const { return m_pAreaPage; }
    QDevManageWidget* DevicePage() const { return m_pDevicePage; }
    // The device account form, made once with the window's first device tree.
    QTermimalUseMngDevWidget* MakeTerminalDeviceForm();
    // The batch window, made on first use.
    QClubAddDevWidget* ClubAddDevWidget(bool create);
    // Runs the device administration commands of the view's menus: the device account form
    // ("添加设备", "修改设备资料"), the area and channel editors and the device information window
    // ("查看用户关联设备资料"). For the window's device trees and the account lists; the area page
    // runs its own area commands.
    static void ConnectTreeActions(QDevTreeView* view);

    int CurrentUserType() override;
    QString CurrentAccountName() override;
    int OwnAreaId() override;
    QList<const CtreeitemData*> AreaRows() override;
    bool AreaName(int areaId, QString* name) override;
    bool AddArea(CtreeitemData* row) override;
    bool RenameArea(int areaId, const QString& name) override;
    bool RemoveArea(int areaId) override;
    QMap<int, QString> IndustryTexts() override;
    QMap<int, QString> PredistributionStateTexts() override;
    QDevTreeView* MainDeviceTree() override;
    QDevTreeView* DeviceTreeByListType(int listType) override;
    QDevTreeView* CurrentDeviceList() override;
    DeviceStatusTable& DeviceStatus() override;
    QOptResultWidget* OptResultWidget() override;
    QWidget* MessageParent() override;
    void ShowBanner(const QString& richText, int seconds, bool busy) override;
    void RepaintCurrentTreeItem() override;
    void RefreshDeviceLists() override;
    void RefreshDevicePositions() override;
    void SetGuideLabel(const QString& text1, const QString& text2, const QString& text3,
                       const QString& text4) override;
    void AdvanceGuidedTour() override;

private:
    MainWidget* m_pWindow;
    QAreaMngWidget* m_pAreaPage = nullptr;
    QDevManageWidget* m_pDevicePage = nullptr;
    QPointer<QTermimalUseMngDevWidget> m_pTerminalDeviceForm;
    QPointer<QClubAddDevWidget> m_pClubAddDevWidget;
};
