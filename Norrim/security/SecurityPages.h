#pragma once
// The views and dialogs of the security, alarm-host and smart-home pages. The smart-home ones are
// placeholders until their pages are built.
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
#include "CNVRRemoteControlPane.h"
#include "CNVRTreeZonePane.h"
#include "CTimerArmPane.h"
#include "CZoneAddSetPane.h"
#include "CZoneLinkSetPane.h"
#include "SecurityViews.h"

#include "framework/Placeholders.h"

NORRIM_PLACEHOLDER_VIEW(CSmartHomeAreaViewWnd)
NORRIM_PLACEHOLDER_VIEW(CSmartHomeAreaPane)

NORRIM_PLACEHOLDER_DIALOG(CSmartHomeSetDlg)
