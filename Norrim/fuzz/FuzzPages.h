#pragma once
// The pages the page reply fuzzer posts to, and what its seed maker asks of them: every view of the
// registry that reads replies (a CParamPage), made on first use for each device kind and kept, as
// an open dialog keeps its views. GUI thread; offscreen.
#include "framework/CNorrimApp.h"
#include "framework/CParamPage.h"
#include "framework/ParamMessages.h"
#include "framework/ViewRegistry.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/MessageBox.h"

#include <QApplication>

#include <array>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace pagefuzz {

// The device kinds pages are made for: the pages read the kind, channels, disks and features from
// the device's information word when they are made and when they fill their controls.
struct DeviceKind {
    const wchar_t* id;
    int word;
};
inline constexpr std::array<DeviceKind, 5> kDevices = {{
    {L"NVR0064", 0x5A000040},  // a recorder of 64 channels
    {L"DVR0004", 0x54000004},  // a recorder of kind 0x54, 4 channels
    {L"DVR0552", 0x52000008},  // a recorder of kind 0x52, 8 channels
    {L"HVR1058", 0x58101004},  // a hybrid recorder with a disk and both feature bytes
    {L"IPC0001", 0x02010001},  // a camera with Wi-Fi
}};

inline void UseDevice(size_t device) {
    CNorrimApp& app = GetNorrimApp();
    app.m_strDeviceId = kDevices[device].id;
    app.SetDeviceInfo(kDevices[device].word);
}

class Pages {
public:
    // An offscreen application with every message box answered, the result notifier, the view
    // registry and a hidden host window. No language file: each text a file lacks is looked up by
    // reading the whole file again, as the system's profile reader does, which costs more than an
    // input; with empty texts the pages take the same paths. Never torn down: the library's
    // windows live to the end of the process.
    static Pages& Start(int* argc, char*** argv) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static Pages* pages = [&] {
            new QApplication(*argc, *argv);
            return new Pages;
        }();
        return *pages;
    }

    // The registered ids whose views read replies, in registration order.
    const std::vector<int>& Ids() const { return ids_; }
    // The page of the id for the device kind, made on first use; null when it cannot be made.
    CParamPage* Page(int id, size_t device) {
        CParamPage*& page = made_[{id, device}];
        if (!page) {
            UseDevice(device);
            page = Make(id);
        }
        return page;
    }
    // Destroys the page of the id for the device kind: the next Page call makes it anew.
    void Renew(int id, size_t device) {
        const auto it = made_.find({id, device});
        if (it == made_.end() || !it->second) return;
        it->second->DestroyWindow();
        delete it->second;
        made_.erase(it);
    }

private:
    Pages() {
        mfc::SetMessageBoxHookForTesting([](const CString&, const CString&, UINT) { return IDOK; });
        ParamResultNotifier::Create();
        RegisterAllViews();
        host_ = new CWnd;
        if (!host_->CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 800, 600, 0, nullptr)) std::abort();
        UseDevice(0);
        for (int id : RegisteredViewIds()) {
            CViewBaseWnd* view = CreateRegisteredView(host_->m_hWnd, id);
            if (auto* page = dynamic_cast<CParamPage*>(view)) {
                ids_.push_back(id);
                made_[{id, 0}] = page;
            } else if (view) {
                // A view only hosts pages, each registered itself.
                view->DestroyWindow();
                delete view;
            }
        }
        if (ids_.empty()) std::abort();
    }

    CParamPage* Make(int id) {
        CViewBaseWnd* view = CreateRegisteredView(host_->m_hWnd, id);
        if (auto* page = dynamic_cast<CParamPage*>(view)) return page;
        if (view) {
            view->DestroyWindow();
            delete view;
        }
        return nullptr;
    }

    CWnd* host_ = nullptr;
    std::vector<int> ids_;
    std::map<std::pair<int, size_t>, CParamPage*> made_;
};

// An input: this header, then the payload.
//   view id (2 bytes, little-endian): that page, or for an id no page has, page (id mod count)
//   device kind (index into kDevices, mod its size)
//   reply kind (ReplyKind, mod its count)
//   block: the type code (0: the page's own type); failure: the request kind (ParamRequestKind;
//     other values wrap onto the kinds)
//   posted length (3 bytes, little-endian): the payload is cut or zero-padded to it; a typed XML
//     text is the payload up to its first zero byte and at most this long; a failure's error code
enum class ReplyKind : uint8_t { Block, CommandBody, TypedXml, SetResult, Failure, Count };
constexpr size_t kHeaderSize = 8;
// Longer than any reply a page takes (the parameter file's second part is 131684 bytes).
constexpr size_t kMaxPostedLength = size_t(1) << 18;

inline std::vector<uint8_t> Header(int id, size_t device, ReplyKind kind, int type, size_t length) {
    return {uint8_t(id), uint8_t(id >> 8), uint8_t(device), uint8_t(kind),
            uint8_t(type), uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16)};
}

}  // namespace pagefuzz
