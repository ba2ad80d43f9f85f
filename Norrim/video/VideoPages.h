#pragma once
// The views and dialogs of the video and camera pages, as the view registry and the parameter
// menu make them.
#include "video/CDeviceAndIpcPane.h"
#include "video/CIPCDeviceInfoPane.h"
#include "video/CIPCNetworkParamPane.h"
#include "video/CIPCSearchPane.h"
#include "video/CIPCVideoParamPane.h"
#include "video/CNVRTreeCameraPane.h"
#include "video/CNewColorSetPane.h"
#include "video/CNewDispatchPane.h"
#include "video/CVideoCodeSetPane.h"
#include "video/CVideoPTZSetPane.h"
#include "video/CVideoSetDlg.h"
#include "video/VideoViews.h"
