#pragma once
// CAlarmHostPage: what every alarm-host page shares: a fixed-size toolkit dialog in the window
// background 0xF0F0F0 with its title text, which sends its first request as soon as its window
// exists (OnPageStart), reads each reply posted as WM_GETPARAM_VALUE and hands it to OnReply by
// command name, and shows text 30130 when the last write of a Save is confirmed.
//
// A page sends by the transport of the module state (0 Halvik, 1 the platform, other values
// nothing). On transport 0 it holds the IO-param client of the request in flight and closes it when
// the reply is handled, or when the page is destroyed before it comes; a reply that arrives after
// the page is gone is dropped and freed. GUI thread.
#include "framework/zv/zvDialog.h"

#include "typedxml/ReplyFields.h"
#include "typedxml/TypedXmlRequest.h"

#include "framework/zv/zvUIBtn.h"

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CString.h"

#include <string>

class CAlarmHostPage : public zvDialog {
public:
    static constexpr COLORREF kBackground = 0xF0F0F0;
    static constexpr int kSavedText = 30130;

    CAlarmHostPage(int width, int height, int titleText);
    ~CAlarmHostPage() override;

    // For tests: the page's side of a reply text, as its handler reads it.
    void HandleReplyText(const char* text) { ParseReply(text); }
    unsigned long PendingIOParamClient() const { return ioParamClient_; }

protected:
    // The first request(s) of the page, at the end of WM_CREATE; many pages read here.
    virtual void OnPageStart() {}
    // A reply by its command name ("GetTel"); root is the reply's root element.
    virtual void OnReply(const std::string& command, pugi::xml_node root) = 0;

    // Whether the module state's transport sends at all (0 or 1).
    static bool CanSend();
    // A request of the Host section for the transport in use: with the device element on transport 1.
    static TypedXmlRequest NewRequest(const char* command);
    void Send(const TypedXmlRequest& request);
    // Sends request bytes already in their final encoding.
    void SendBytes(const std::string& request);
    // The message box of a confirmed Save (text 30130, OK).
    void ShowSaved();
    void ShowMessage(int textId);

    // The Save button of a page: its id is also its skin image.
    zvUIBtn* AddSaveButton(int id, int textId, const RECT& rect);
    // An edit as the pages make them (auto-scrolling, a tab stop, the shared font; extra styles
    // such as ES_PASSWORD).
    bool MakeEdit(CEdit& edit, UINT id, DWORD extraStyle = 0);

    // An edit's text without surrounding white space.
    static CString TrimmedText(const CWnd& control);
    // Shows reply bytes (ANSI code page) as a control's text.
    static void SetAnsiText(CWnd& control, const std::string& ansi);

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    LRESULT OnGetParamValue(WPARAM wParam, LPARAM lParam);
    void ParseReply(const char* text);

    const int titleText_;
    unsigned long ioParamClient_ = 0;

    DECLARE_MESSAGE_MAP()

private:
    CAlarmHostPage(const RECT& client, int titleText);
};
