/*
 * Chooses the basic network bar's tabs from the application's device information while the bar is
 * being constructed.
 */
#include "SystemTabBars.h"

#include "framework/CNorrimApp.h"

namespace {
std::vector<TabSpec> BasicNetworkTabs() {
    std::vector<TabSpec> tabs{{4211, 300580, 2}, {4212, 300581, 2}};
    if (CNetworkSetTabBar::WifiTabShown(GetNorrimApp().m_nDeviceInfo)) tabs.push_back({4214, 300583, 2});
    return tabs;
}
}  // namespace

CNetworkSetTabBar::CNetworkSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
    : CAlarmHostTabBar(kId, rect, anchors, parent, BasicNetworkTabs()) {}

bool CNetworkSetTabBar::WifiTabShown(int deviceInfo) {
    // Unsigned, so the shift brings in zeros: 0x5C000000 gives 0x5C, and 0x58010000 passes by bit
    // 16.
    const uint32_t word = uint32_t(deviceInfo);
    return (word >> 24) == 0x5C || (word & 0x10000) != 0;
}
