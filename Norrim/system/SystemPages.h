#pragma once
// The views and dialogs of the system, user and network pages, as the view registry and the
// parameter menu make them; placeholders for those not built yet.
#include "framework/Placeholders.h"

#include "system/CBasicSetPane.h"
#include "system/CDefaultSetPane.h"
#include "system/CLogQueryPane.h"
#include "system/CDiskHddPane.h"
#include "system/CDevSetupPane.h"
#include "system/CDeviceSetPane.h"
#include "system/CNetworkAddressPane.h"
#include "system/CNetworkDDNSPane.h"
#include "system/CNetworkFtpPane.h"
#include "system/CNetworkIpFilterPane.h"
#include "system/CNetworkPPPOEPane.h"
#include "system/CNetworkPlatformPane.h"
#include "system/CNetworkPortPane.h"
#include "system/CNetworkSMSPane.h"
#include "system/CNetworkSetDlg.h"
#include "system/CNetworkWifiPane.h"
#include "system/CSystemMaintenPane.h"
#include "system/CSystemSetDlg.h"
#include "system/CUserManagerPane.h"
#include "system/CVersionInfoDlg.h"
#include "system/SystemViews.h"

