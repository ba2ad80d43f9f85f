/*
 * Turns a command number into one page class and runs that page modally. The switch in
 * RunAlarmHostPage is the one place that ties numbers to classes, and the Run template does the
 * same work for each: construct, run, hand back the result.
 */
#include "AlarmHostPages.h"

#include "CAlarmPlatDlg.h"
#include "CAlertSettingDlg.h"
#include "CArmDisarmTimeDlg.h"
#include "CEmailSetDlg.h"
#include "CGprsSetingDlg.h"
#include "CGroupZoneDlg.h"
#include "CHomeAutoDlg.h"
#include "CNetworkConfigDlg.h"
#include "CRFIDConfigDlg.h"
#include "CRemoteServerDlg.h"
#include "CSystemOptionDlg.h"
#include "CTimeSettingDlg.h"
#include "CVoicePhoneDlg.h"
#include "CWireLessDevDlg.h"
#include "CZoneBypassDlg.h"
#include "CZoneSettingDlg.h"

namespace {

template <class Page, class... Arguments>
int Run(Arguments... arguments) {
    // The page is a local, so its controls and pending texts end with this call and each opening
    // starts afresh. With no arguments this still defines an object, not a function, because the
    // parentheses hold a pack expansion.
    Page page(arguments...);
    return page.DoModal();
}

}  // namespace

int RunAlarmHostPage(int command) {
    switch (command) {
    case 120: return Run<CZoneBypassDlg>();
    case 121: return Run<CGprsSetingDlg>();
    case 122: return Run<CAlarmPlatDlg>();
    case 123: return Run<CNetworkConfigDlg>();
    case 124: return Run<CSystemOptionDlg>();
    case 125: return Run<CVoicePhoneDlg>();
    case 126: return Run<CWireLessDevDlg>();
    case 127: return Run<CZoneSettingDlg>();
    case 128: return Run<CRFIDConfigDlg>();
    case 129: return Run<CRemoteServerDlg>();
    case 130: return Run<CArmDisarmTimeDlg>();
    case 131: return Run<CGroupZoneDlg>();
    case 132: return Run<CAlertSettingDlg>();
    case 133: return Run<CEmailSetDlg>();
    case 134: return Run<CTimeSettingDlg>();
    case 135: return Run<CHomeAutoDlg>();
    default: return -1;
    }
}
