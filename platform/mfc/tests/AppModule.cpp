// A module with an application object of its own, as each parameter-dialog library has: the
// message-box test loads two of them, built under different names.
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageBox.h"

#define WIDE_TEXT(name) WIDE_TEXT_(name)
#define WIDE_TEXT_(name) L## #name

namespace {

class ModuleApp : public CWinApp {
public:
    ModuleApp() : CWinApp(WIDE_TEXT(TEST_APP_NAME)) {}
};

ModuleApp* g_app = nullptr;

}  // namespace

extern "C" TARSEL_EXPORT void StartApp() {
    if (!g_app) g_app = new ModuleApp;
}

extern "C" TARSEL_EXPORT void StopApp() {
    delete g_app;
    g_app = nullptr;
}

extern "C" TARSEL_EXPORT void ShowBox(const wchar_t* text) { AfxMessageBox(text, MB_OK); }
