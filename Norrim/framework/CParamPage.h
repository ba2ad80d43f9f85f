#pragma once
// CParamPage: the base of a page that edits one fixed-size parameter block of the device, or sends
// device commands or typed XML text (or several of these). A page is a small class: it declares its
// controls, creates them in CreateControls, lays them out in BuildUI, and overrides FillControls
// (block to controls) and ApplyControls (controls to block); the exchange with the device is here:
//
//   struct WifiBlock { ... };                                   // 148 bytes, packed
//   class CNetworkWifiPane : public CParamBlockPage<WifiBlock, ParamType::Wifi> {
//   protected:
//       int CreateControls() override;   // the real child controls
//       void BuildUI() override;         // labels, group boxes, anchors of the controls
//       void FillControls() override;    // m_block -> controls
//       bool ApplyControls() override;   // controls -> m_block, with the page's checks
//       void OnSaveButton() { OnApply(); OnSave(); }
//       DECLARE_MESSAGE_MAP()
//   };
//
// When its window is made the page asks the device for its block (with the wait cursor shown for
// the call). Each reply is routed by what its poster says it is (ParamMessages.h), never by its
// length: the page's own block of exactly the block's size is copied into the block, the page
// counts as loaded and FillControls runs; any other block goes to OnOtherBlock, a command's reply
// body (of any length, 0 included) to OnCommandReply, the completion of a command that sets to
// OnCommandCompleted, a typed XML reply to OnTypedXmlReply. A failed read or command shows the
// page's failure text (FailureTextId) on the GUI thread. OnSave sends the whole block as last read
// with the applied changes, and only once a block has been read. GUI thread only.
#include "CViewBaseWnd.h"
#include "ParamMessages.h"
#include "ParamRequests.h"
#include "ParamTypes.h"

#include <cstdint>
#include <type_traits>

class CParamPage : public CViewBaseWnd {
public:
    // type 0: a page without a block (commands or typed XML only); block and size are the page's
    // storage of the block, ParamBlockSize(type) bytes.
    CParamPage(int type, void* block, size_t size);

    int GetParamType() const { return type_; }
    size_t GetBlockSize() const { return size_; }
    const uint8_t* GetBlockBytes() const { return static_cast<const uint8_t*>(block_); }
    // 1 once a reply of the block's size has been copied in; never reset while the page lives.
    int IsLoaded() const { return loaded_; }

    // Asks the device for the block (a block page does so when its window is made).
    virtual bool RequestParam();
    // While loaded: ApplyControls reads the controls into the block; false when nothing was read
    // or the page's checks refused the input.
    virtual bool OnApply();
    // While loaded: sends the whole block; the result shows as 300732 or 300733. false when not
    // loaded or nothing was sent.
    virtual bool OnSave();

    static constexpr COLORREF kPageBackground = 0xF0F0F0;

protected:
    // Block to controls; called after each accepted reply.
    virtual void FillControls() {}
    // Controls to block; false refuses (the page says why).
    virtual bool ApplyControls() { return true; }
    // The body of a command's reply (after its 8-byte header; length 0 for an empty body). The
    // data belong to the message and are valid during the call only. By default OnOtherReply.
    virtual void OnCommandReply(const uint8_t* data, size_t length) { OnOtherReply(data, length); }
    // A block that is not the page's: another type the page read, or its own type at another
    // length than the block's. By default OnOtherReply.
    virtual void OnOtherBlock(int type, const uint8_t* data, size_t length) { OnOtherReply(data, length); }
    // What a page that tells its replies apart by their lengths takes: command bodies and other
    // blocks alike.
    virtual void OnOtherReply(const uint8_t* data, size_t length) {}
    // A command that sets was carried out.
    virtual void OnCommandCompleted() {}
    // A typed XML reply: a zero-terminated text in the ANSI code page, valid during the call only.
    virtual void OnTypedXmlReply(const char* text) {}
    // The text shown when a request of the kind fails: 300731 for block reads and the reads of
    // SendCommandRead, 300733 for commands that set and for SendDeviceCommand. 0 shows nothing.
    virtual int FailureTextId(ParamRequestKind kind) const;

    // Sending, to this page's window.
    bool SendCommandRead(const ExtRequest& frame, int flag = 0) { return ::SendCommandRead(m_hWnd, frame, flag); }
    // A device command whose reply body comes back to OnCommandReply and whose failure shows 300733.
    bool SendDeviceCommand(const ExtRequest& frame) { return ::SendDeviceCommand(m_hWnd, frame); }
    bool SendCommandSet(const ExtRequest& frame) { return ::SendCommandSet(m_hWnd, frame); }
    bool SendTypedXml(const TypedXmlRequest& request, size_t bufferSize = 2048) {
        return ::SendTypedXml(m_hWnd, request, bufferSize);
    }

    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);

    DECLARE_MESSAGE_MAP()

private:
    int type_;
    void* block_;
    size_t size_;
    int loaded_ = 0;
};

// The bytes of a block whose fields no page has named yet.
template <int Type>
struct ParamBlockBytes {
    uint8_t bytes[ParamBlockSize(Type)];
};

// A page of one block whose layout is the record type: m_block is the page's copy, zero-filled
// until the first reply.
template <class Record, int Type>
class CParamBlockPage : public CParamPage {
    static_assert(ParamBlockSize(Type) != 0, "a type code in use");
    static_assert(sizeof(Record) == ParamBlockSize(Type), "the record is the block, byte for byte");
    static_assert(std::is_trivially_copyable_v<Record>, "the block travels as raw bytes");

public:
    CParamBlockPage() : CParamPage(Type, &m_block, sizeof(Record)) {}

protected:
    Record m_block{};
};
