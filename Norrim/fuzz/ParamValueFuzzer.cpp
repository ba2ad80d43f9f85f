// The page side of WM_GETPARAM_VALUE: any length and any body posted to a live page (a block
// page of type 19, which also sends commands and typed XML) must be taken, handed on or ignored,
// never read past. The input's first two bytes choose the posted length (the body is cut or
// zero-padded to it), its third byte what it goes as: the page's block, a block of another type, a
// command's body, a typed XML text or a completion.
#include "framework/CParamPage.h"

#include "platform/mfc/CWnd.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class FuzzPage : public CParamBlockPage<ParamBlockBytes<ParamType::AlarmHost>, ParamType::AlarmHost> {
protected:
    void FillControls() override { sum_ += m_block.bytes[0]; }
    void OnOtherReply(const uint8_t* data, size_t length) override {
        for (size_t i = 0; i < length; ++i) sum_ += data[i];
    }
    void OnTypedXmlReply(const char* text) override {
        for (const char* p = text; *p; ++p) sum_ += uint8_t(*p);
    }

private:
    unsigned sum_ = 0;
};

QApplication* g_app = nullptr;
CWnd* g_host = nullptr;
FuzzPage* g_page = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed, as the library's windows live to the end of the process: torn down by static
    // destructors at exit, they now and then left the heap corrupt.
    g_app = new QApplication(*argc, *argv);
    g_host = new CWnd;
    g_host->CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 300, 200, 0, nullptr);
    g_page = new FuzzPage;
    g_page->CreateView(g_host->m_hWnd, 1, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t length = (data[0] | size_t(data[1]) << 8) % 6000;
    std::vector<uint8_t> body(data + 3, data + size);
    body.resize(length, 0);
    switch (data[2] % 5) {
    case 0: PostParamReply(g_page->m_hWnd, body.data(), body.size()); break;
    case 1: PostParamBlock(g_page->m_hWnd, 12, body.data(), body.size()); break;
    case 2: PostCommandReply(g_page->m_hWnd, body.data(), body.size()); break;
    case 3:
        body.push_back(0);
        PostTypedXmlReply(g_page->m_hWnd, reinterpret_cast<const char*>(body.data()));
        break;
    default: PostParamCompletion(g_page->m_hWnd); break;
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
