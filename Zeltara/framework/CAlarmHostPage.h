#pragma once
// CAlarmHostPage: what every alarm-host page shares: a fixed-size toolkit dialog in the window
// background 0xF0F0F0 with its title text, which sends its first request as soon as its window
// exists (OnPageStart), reads each reply posted as WM_GETPARAM_VALUE and hands it to OnReply by
// command name, and shows text 30130 when the last write of a Save is confirmed.
//
// A page sends by the transport of the module state (0 Halvik, 1 the platform, other values
// nothing) and numbers its requests; each reply tells the number it answers. On transport 0 the page
// holds the IO-param client of every request in flight and closes a request's client when its reply
// is handled, or when the page is destroyed before it comes; a reply that arrives after the page is
// gone is dropped and freed. A replacing read (an operator's pick) gives way to the next one: its
// reply is dropped unread and its client closed. GUI thread.
#include "framework/zv/zvDialog.h"

#include "typedxml/ReplyFields.h"
#include "typedxml/TypedXmlRequest.h"

#include "framework/zv/zvUIBtn.h"

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class CAlarmHostPage : public zvDialog {
public:
    static constexpr COLORREF kBackground = 0xF0F0F0;
    static constexpr int kSavedText = 30130;

    CAlarmHostPage(int width, int height, int titleText);
    ~CAlarmHostPage() override;

    // For tests: the page's side of a reply text, as its handler reads it.
    void HandleReplyText(const char* text) { ParseReply(text); }
    size_t OpenIOParamClients() const { return ioParamClients_.size(); }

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
    // A read that replaces the one sent this way before it, if that is still in flight: its reply
    // would fill the controls for a pick no longer shown (a card slot, an event) or into a list
    // read again from its start. The replaced read's reply is dropped unread.
    void SendReplacingRead(const TypedXmlRequest& request);
    // Gives up the replacing read in flight without another (a pick of entry 0, which reads nothing).
    void DropReplacingRead();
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

    DECLARE_MESSAGE_MAP()

private:
    CAlarmHostPage(const RECT& client, int titleText);
    // The request's number, 0 when nothing went out.
    uint32_t SendNumbered(const std::string& request);
    void CloseIOParamClient(uint32_t request);

    uint32_t lastRequest_ = 0;
    // Transport 0: the client of each request in flight, by request number.
    std::map<uint32_t, unsigned long> ioParamClients_;
    uint32_t replacingRead_ = 0;  // the replacing read in flight, 0 when none
    // Replaced reads whose reply has not come. On transport 0 their clients are closed, so only a
    // reply posted before that still comes; the few numbers of one page's life wait for it.
    std::set<uint32_t> replacedReads_;
};
