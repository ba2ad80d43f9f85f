#pragma once
// What the panes of the network dialog share: their frames and their two buttons (apply on the
// left, save on the right, each a push button whose image id is its command id), and the moves
// of block fields into controls and back, with the checks that refuse an input before anything
// is written.
#include "framework/AddressFields.h"
#include "framework/PageControls.h"

#include "platform/mfc/CWnd.h"

#include <cstdint>

namespace netpage {

// The refusals of the network pages.
constexpr int kTextBadAddress = 300559;
constexpr int kTextNumberOutOfRange = 300578;
constexpr int kTextBadMac = 300579;

// The pane's outer frame (5,10)-(640,397) and an inner frame (65,top)-(590,bottom).
void AddFrames(zvUIElem* pane, int innerTop, int innerBottom = 328);
// Apply at (170,355)-(250,380), save at (380,355)-(460,380).
void AddApplySave(zvUIElem* pane, int applyId, int applyText, int saveId, int saveText);
// A label at (x, y) 100 wide and 24 high, its control at (left, y)-(right, y + 24).
void AddRow(zvUIElem* pane, int labelText, int labelX, CWnd& control, int y, int left = 320, int right = 500);
void AddRow(zvUIElem* pane, const wchar_t* label, int labelX, CWnd& control, int y, int left = 320, int right = 500);

CString TextOf(const CWnd& control);
void ShowText(CWnd& control, const char* field, size_t size);
// The control's text, without its leading white space when trimmed, cut to size - 1 bytes.
void StoreText(const CWnd& control, char* field, size_t size, bool trimLeft = false);
void ShowAddress(CWnd& control, const uint8_t* address);
void ShowNumber(CWnd& control, long long value);

// Reads an address control into out; false (with the address message, the focus on the control)
// when its text is not a dotted IPv4 address.
bool ReadAddress(CWnd& control, uint8_t* out);
// Reads an edit as a number of a 16-bit field; false (with the range message, the focus on the
// edit) when it does not fit.
bool ReadPort(CWnd& control, uint16_t* out);
// Shows a message (OK button) and puts the focus on the control.
void Refuse(int textId, CWnd* focus);

}  // namespace netpage
