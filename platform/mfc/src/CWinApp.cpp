#include "platform/mfc/CWinApp.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The load address of the module (program or shared library) that holds the address; null when
// none does.
const void* ModuleOf(const void* address) {
    Dl_info info{};
    return address && ::dladdr(address, &info) ? info.dli_fbase : nullptr;
}

struct ModuleApp {
    const void* module;
    CWinApp* app;
};

std::mutex g_lock;
// In the order made. Never destroyed: an application object of a module may outlive this one's
// static objects at exit.
std::vector<ModuleApp>& Apps() {
    static auto* apps = new std::vector<ModuleApp>;
    return *apps;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : L"") {
    // Called from the derived class's constructor, whose code lies in the application's module (the
    // call is never a tail call: that constructor still sets its own virtual table afterwards).
    const void* module = ModuleOf(__builtin_return_address(0));
    std::lock_guard<std::mutex> guard(g_lock);
    Apps().push_back({module, this});
}

CWinApp::~CWinApp() {
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<ModuleApp>& apps = Apps();
    apps.erase(std::remove_if(apps.begin(), apps.end(), [this](const ModuleApp& m) { return m.app == this; }), apps.end());
}

namespace mfc {
CWinApp* AppOfModule(const void* addressInModule) {
    const void* module = ModuleOf(addressInModule);
    if (!module) return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    const std::vector<ModuleApp>& apps = Apps();
    for (auto it = apps.rbegin(); it != apps.rend(); ++it)
        if (it->module == module) return it->app;
    return nullptr;
}
}  // namespace mfc
