#include "platform/mfc/CWinApp.h"

#include <atomic>

namespace {
std::atomic<CWinApp*> g_app{nullptr};
}

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : L"") { g_app = this; }

CWinApp::~CWinApp() {
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() { return g_app.load(); }
