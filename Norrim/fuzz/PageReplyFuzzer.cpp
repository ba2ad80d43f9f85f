// Replies as Ostrel's callbacks post them, to every page of the view registry: a parameter block of
// any type and length, a command's reply body, a typed XML text, the completion of a command that
// sets, or a failure. The page takes, refuses or ignores it through its own handler, then applies
// its controls to its block as a Save does first; whatever the bytes, it never reads past them,
// never overflows and never runs without bound. The input's layout is in FuzzPages.h.
#include "FuzzPages.h"

#include "FuzzFlags.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

pagefuzz::Pages* g_pages = nullptr;

// Pages that add a row per reply (the camera search) are made anew now and then, so that an input
// costs what the bytes ask for, not what the inputs before it left behind.
constexpr unsigned kInputsPerPage = 2000;

CParamPage* PickPage(unsigned id, size_t device) {
    const std::vector<int>& ids = g_pages->Ids();
    const int chosen = std::find(ids.begin(), ids.end(), int(id)) != ids.end() ? int(id) : ids[id % ids.size()];
    static std::map<std::pair<int, size_t>, unsigned> inputs;
    if (++inputs[{chosen, device}] % kInputsPerPage == 0) g_pages->Renew(chosen, device);
    return g_pages->Page(chosen, device);
}

void Post(HWND page, pagefuzz::ReplyKind kind, int type, size_t length, const uint8_t* payload, size_t size) {
    using pagefuzz::ReplyKind;
    std::vector<uint8_t> bytes;
    if (kind == ReplyKind::Block || kind == ReplyKind::CommandBody) {
        bytes.assign(payload, payload + std::min(size, length));
        bytes.resize(length, 0);
    }
    switch (kind) {
    case ReplyKind::Block: PostParamBlock(page, type, bytes.data(), bytes.size()); break;
    case ReplyKind::CommandBody: PostCommandReply(page, bytes.data(), bytes.size()); break;
    case ReplyKind::TypedXml: {
        std::string text(reinterpret_cast<const char*>(payload), std::min(size, length));
        PostTypedXmlReply(page, text.c_str());
        break;
    }
    case ReplyKind::SetResult: PostParamCompletion(page); break;
    case ReplyKind::Failure: {
        const int request = type >= kBlockRead && type <= kSmartControl ? type : kBlockRead + type % kSmartControl;
        PostParamFailure(page, ParamRequestKind(request), int(length));
        break;
    }
    case ReplyKind::Count: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    g_pages = &pagefuzz::Pages::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefuzz;
    if (size < kHeaderSize) return 0;
    const unsigned id = data[0] | unsigned(data[1]) << 8;
    const size_t device = data[2] % kDevices.size();
    const auto kind = ReplyKind(data[3] % uint8_t(ReplyKind::Count));
    const int type = data[4];
    const size_t length = (data[5] | size_t(data[6]) << 8 | size_t(data[7]) << 16) % kMaxPostedLength;
    CParamPage* page = PickPage(id, device);
    if (!page) return 0;
    UseDevice(device);
    Post(page->m_hWnd, kind, type, length, data + kHeaderSize, size - kHeaderSize);
    QCoreApplication::sendPostedEvents();
    page->OnApply();
    QCoreApplication::sendPostedEvents();
    return 0;
}
