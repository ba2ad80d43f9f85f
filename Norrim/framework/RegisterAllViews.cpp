// The 66 views of Norrim's dialogs, registered dialog by dialog: a view of a dialog's tab bar
// first, its panes after it.
#include "ViewRegistry.h"

#include "security/SecurityPages.h"
#include "system/SystemPages.h"
#include "video/VideoPages.h"

// Instantiates MakeView for the class and passes its address, so no view is created here. The
// class must be complete at this point, have a public default constructor and a CreateView that
// takes parent, id and reserved, and convert to CViewBaseWnd.
#define REGISTER_VIEW(id, View) RegisterViewFactory(id, &MakeView<View>)

// RegisteredViewIds returns the ids in the order of these calls, so moving a line changes that
// list, while lookup by id stays the same. The results are not looked at: if an id is entered
// twice, the later class is ignored without a sign, so a new line needs an id not yet used in this
// list. For the same reason a second run of the function changes nothing.
void RegisterAllViews() {
    // IP-camera set-up and parameter dialogs.
    REGISTER_VIEW(1301, CDeviceAndIpcPane);
    REGISTER_VIEW(1302, CIPCSearchPane);
    REGISTER_VIEW(1341, CIPCNetworkParamPane);
    REGISTER_VIEW(1342, CIPCVideoParamPane);
    REGISTER_VIEW(1343, CIPCDeviceInfoPane);
    // System dialog.
    REGISTER_VIEW(4001, CBasicSetViewWnd);
    REGISTER_VIEW(4041, CBasicSetPane);
    REGISTER_VIEW(4003, CDefaultSetViewWnd);
    REGISTER_VIEW(4021, CDefaultSetPane);
    REGISTER_VIEW(4005, CDeviceSetWnd);
    REGISTER_VIEW(4061, CDeviceSetPane);
    REGISTER_VIEW(4007, CLogQuerySetWnd);
    // A pane's id cannot be worked out from the id of its view: 4001 is followed by 4041, but 4007
    // by 5002.
    REGISTER_VIEW(5002, CLogQueryPane);
    REGISTER_VIEW(4008, CDiskHddSet);
    REGISTER_VIEW(5012, CDiskHddPane);
    // The list keeps the order of the calls, not of the numbers: 4006 stands after 4008 in it, and
    // 4002 after 4004.
    REGISTER_VIEW(4006, CDeviceSetupWnd);
    REGISTER_VIEW(4066, CDevSetupPane);
    REGISTER_VIEW(4004, CSystemMaintenViewWnd);
    REGISTER_VIEW(4031, CSystemMaintenPane);
    REGISTER_VIEW(4002, CSystemSetUserWnd);
    REGISTER_VIEW(4011, CUserManagerPane);
    // Security dialog.
    REGISTER_VIEW(4401, CAlarmHostWnd);
    REGISTER_VIEW(4411, CAlarmHostSystemPane);
    REGISTER_VIEW(4412, CAlarmHostCenterPane);
    REGISTER_VIEW(4413, CAlarmHostDialPane);
    REGISTER_VIEW(4414, CAlarmHostUserPwdPane);
    REGISTER_VIEW(4415, CAlarmHostGSMPane);
    REGISTER_VIEW(4416, CAlarmHostZonePane);
    REGISTER_VIEW(4417, CAlarmHostSirenPane);
    REGISTER_VIEW(4402, CTimerSetViewWnd);
    REGISTER_VIEW(4421, CTimerArmPane);
    REGISTER_VIEW(4404, CDevArmSetViewWnd);
    REGISTER_VIEW(4441, CDevArmDetectionPane);
    REGISTER_VIEW(4442, CDevArmVideoLossPane);
    REGISTER_VIEW(4443, CDevArmHddAbnormalPane);
    // Video dialog.
    REGISTER_VIEW(4606, CCameraMgrViewWnd);
    REGISTER_VIEW(4608, CNVRTreeCameraPane);
    REGISTER_VIEW(4601, CVideoCodeSetViewWnd);
    REGISTER_VIEW(4611, CVideoCodeSetPane);
    REGISTER_VIEW(4602, CVideoDispatchViewWnd);
    REGISTER_VIEW(4621, CNewDispatchPane);
    REGISTER_VIEW(4603, CVideoPTZSetViewWnd);
    REGISTER_VIEW(4631, CVideoPTZSetPane);
    REGISTER_VIEW(4604, CVideoColorViewWnd);
    REGISTER_VIEW(4641, CNewColorSetPane);
    // Network dialog.
    REGISTER_VIEW(4201, CNetworkViewBasic);
    REGISTER_VIEW(4211, CNetworkAddressPane);
    REGISTER_VIEW(4212, CNetworkPortPane);
    REGISTER_VIEW(4214, CNetworkWifiPane);
    REGISTER_VIEW(4202, CNetworkViewHigh);
    REGISTER_VIEW(4221, CNetworkPPPOEPane);
    REGISTER_VIEW(4222, CNetworkDDNSPane);
    REGISTER_VIEW(4223, CNetworkSMSPane);
    REGISTER_VIEW(4205, CNetworkIPFilter);
    REGISTER_VIEW(4251, CNetworkIpFilterPane);
    REGISTER_VIEW(4203, CNetworkViewPlatform);
    REGISTER_VIEW(4231, CNetworkPlatformPane);
    REGISTER_VIEW(4232, CNetworkFtpPane);
    // Security dialog: zones and remote controls; the zone add and edit dialog.
    REGISTER_VIEW(4403, CZoneMgrViewWnd);
    REGISTER_VIEW(4991, CNVRTreeZonePane);
    REGISTER_VIEW(4671, CZoneAddSetPane);
    REGISTER_VIEW(4431, CZoneLinkSetPane);
    REGISTER_VIEW(4405, CControllerViewWnd);
    // Lookup is by the exact id, so a number far from its neighbours, like 1328 here, needs no
    // special case.
    REGISTER_VIEW(1328, CNVRRemoteControlPane);
    // Smart-home dialog.
    REGISTER_VIEW(1602, CSmartHomeAreaViewWnd);
    REGISTER_VIEW(1661, CSmartHomeAreaPane);
}
