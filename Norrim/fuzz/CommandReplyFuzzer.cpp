// Device command replies as they come back: any frame must be read or refused by its header, and any
// body handed to the video pages that read command replies (camera search records, the camera
// tree's, the encoding and network panes' lists) must be taken or ignored, never read past. The
// input's first byte picks the page; the rest is the reply frame.
#include "framework/ExtRequest.h"
#include "framework/ParamMessages.h"
#include "framework/zv/CLanguage.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/MessageBox.h"
#include "video/CDeviceAndIpcPane.h"
#include "video/CIPCDeviceInfoPane.h"
#include "video/CIPCNetworkParamPane.h"
#include "video/CIPCSearchPane.h"
#include "video/CIPCVideoParamPane.h"
#include "video/CNVRTreeCameraPane.h"
#include "video/CVideoCodeSetPane.h"
#include "video/IpcCommands.h"

#include <QApplication>

#include "FuzzFlags.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Never destroyed: the pages live to the end of the process, as the library's do.
std::vector<CParamPage*>& g_pages = *new std::vector<CParamPage*>;
CWnd* g_host = nullptr;

template <class P>
void Make(int viewId) {
    auto* page = new P;
    if (page->CreateView(g_host->m_hWnd, viewId, 0))
        g_pages.push_back(page);
    else
        delete page;
}

void MakePages() {
    Make<CDeviceAndIpcPane>(1301);
    Make<CIPCSearchPane>(1302);
    Make<CIPCNetworkParamPane>(1341);
    Make<CIPCVideoParamPane>(1342);
    Make<CIPCDeviceInfoPane>(1343);
    Make<CNVRTreeCameraPane>(4608);
    Make<CVideoCodeSetPane>(4611);
    if (g_pages.empty()) std::abort();
}

// The search list grows by a row per camera record: fresh pages now and then keep each input cheap.
// Making the pages costs as much as some hundred inputs, so it is done seldom.
constexpr unsigned kInputsPerPages = 1000;

void RenewPages() {
    for (CParamPage* page : g_pages) {
        page->DestroyWindow();
        delete page;
    }
    g_pages.clear();
    MakePages();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    mfc::SetMessageBoxHookForTesting([](const CString&, const CString&, UINT) { return IDOK; });
    ParamResultNotifier::Create();
    static CWnd host;
    host.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 700, 500, 0, nullptr);
    g_host = &host;
    MakePages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static unsigned inputs = 0;
    if (++inputs % kInputsPerPages == 0) RenewPages();
    CParamPage* page = g_pages[data[0] % g_pages.size()];
    const uint8_t* frame = data + 1;
    const size_t length = size - 1;
    uint32_t bodyLength = 0;
    uint16_t command = 0;
    const bool framed = ExtRequest::ParseHeader(length ? frame : nullptr, length, &bodyLength, &command);
    const uint8_t* body = framed ? frame + ExtRequest::kHeaderSize : frame;
    const size_t bodySize = framed ? length - ExtRequest::kHeaderSize : length;
    IpcChannelRecord record;
    ReadIpcRecord(bodySize ? body : nullptr, bodySize, &record);
    PostParamReply(page->m_hWnd, body, bodySize);
    QCoreApplication::sendPostedEvents();
    return 0;
}
