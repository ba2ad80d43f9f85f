#pragma once
// The views and dialogs of the security, alarm-host and smart-home pages. The zone, remote-control
// and smart-home ones are placeholders until their pages are built.
#include "CAlarmHostCenterPane.h"
#include "CAlarmHostDialPane.h"
#include "CAlarmHostGSMPane.h"
#include "CAlarmHostSirenPane.h"
#include "CAlarmHostSystemPane.h"
#include "CAlarmHostUserPwdPane.h"
#include "CAlarmHostZonePane.h"
#include "CDevArmDetectionPane.h"
#include "CDevArmHddAbnormalPane.h"
#include "CDevArmVideoLossPane.h"
#include "CSecuritySetDlg.h"
#include "CTimerArmPane.h"
#include "SecurityViews.h"

#include "framework/Placeholders.h"

NORRIM_PLACEHOLDER_VIEW(CZoneMgrViewWnd)
NORRIM_PLACEHOLDER_VIEW(CNVRTreeZonePane)
NORRIM_PLACEHOLDER_VIEW(CZoneAddSetPane)
NORRIM_PLACEHOLDER_VIEW(CZoneLinkSetPane)
NORRIM_PLACEHOLDER_VIEW(CControllerViewWnd)
NORRIM_PLACEHOLDER_VIEW(CNVRRemoteControlPane)
NORRIM_PLACEHOLDER_VIEW(CSmartHomeAreaViewWnd)
NORRIM_PLACEHOLDER_VIEW(CSmartHomeAreaPane)

NORRIM_PLACEHOLDER_DIALOG(CSmartHomeSetDlg)
