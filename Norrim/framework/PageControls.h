#pragma once
// The pieces every parameter page builds itself from: the real child controls (drop-down lists and
// edits in the style's shared font, made with an empty rectangle and placed by control anchors)
// and the elements drawn around them (labels, frames, check boxes, push buttons), each taking its
// text by number. Elements are added to the given parent, which owns them. GUI thread.
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

#include "framework/zv/CUIShowSliderNumber.h"
#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUICheckBox.h"
#include "framework/zv/zvUICtrlAnchor.h"
#include "framework/zv/zvUIGroupBox.h"

#include <initializer_list>

namespace page {

// The skin's push-button strip, the face of every page button.
constexpr int kButtonImage = 201;
// Frames of the pages: 2-pixel lines in this colour.
constexpr COLORREF kFrameColour = 0xB2B2B2;

// The style's shared font on a control.
void UseSharedFont(CWnd& control);
// A drop-down list (choose only) with a vertical scroll bar, a tab stop and the shared font.
bool MakeComboBox(CComboBox& combo, CWnd* parent, UINT id);
// A one-line edit with a tab stop and the shared font; extra styles such as ES_AUTOHSCROLL and
// ES_PASSWORD.
bool MakeEdit(CEdit& edit, CWnd* parent, UINT id, DWORD extraStyle = ES_AUTOHSCROLL);
// Fills a combo box with texts by number and selects entry 0.
void FillComboTexts(CComboBox& combo, std::initializer_list<int> textIds);
void FillComboStrings(CComboBox& combo, std::initializer_list<const wchar_t*> texts);

// A text on one line, left aligned and centred vertically; black.
zvUILabel* AddLabel(zvUIElem* parent, const CString& text, const RECT& rect, int anchors = 7);
zvUILabel* AddTextLabel(zvUIElem* parent, int textId, const RECT& rect, int anchors = 7);
// A one-line text in the slider number's own Arial font (no image). Its constructor empties the
// text, so the text is set once it is built.
CUIShowSliderNumber* AddNumberLabel(zvUIElem* parent, const CString& text, const RECT& rect, int anchors);
// A push button (element id = command id) with the skin's button face.
zvUIBtn* AddButton(zvUIElem* parent, int id, int textId, const RECT& rect, int anchors);
zvUICheckBox* AddCheckBox(zvUIElem* parent, int id, const CString& text, const RECT& rect, int anchors);
// A frame in the pages' colour, with an optional caption (textId 0: none); a rectangle of zero
// height or width is a dividing line.
zvUIGroupBox* AddFrame(zvUIElem* parent, const RECT& rect, int anchors = 7, int textId = 0);
// A dividing line with a heading: the line runs across the middle of the rectangle and stops
// around the heading, whose left edge is headingX (design pixels from the rectangle's left). It
// may lie over a frame's edge: the heading's box is filled with the window's background.
zvUILabel* AddSectionLine(zvUIElem* parent, const RECT& rect, int headingX, int textId, int anchors = 7);
// Places a child control of the host window by the layout.
zvUICtrlAnchor* AddAnchor(zvUIElem* parent, CWnd& control, const RECT& rect, int anchors);

// A text of the number in decimal, and with two digits at least ("%02d").
CString Decimal(int value);
CString TwoDigits(int value);
// The leading decimal number of a control's text (LeadingNumber of TextConversions.h).
int NumberOf(const CWnd& control);
// The leading decimal number of a combo box entry's text; 0 for an entry that is not there.
int EntryNumber(const CComboBox& combo, int index);
// The entry of a combo box whose text's leading number is n; -1 when none.
int FindEntryNumber(const CComboBox& combo, int n);

// A check box's tick as 0 or 1.
inline int Checked(const zvUICheckBox* box) { return box && box->IsChecked() ? 1 : 0; }
inline void SetChecked(zvUICheckBox* box, bool on) {
    if (box) box->SetCheck(on ? 1 : 0, 1);
}
// Enables (state 0, only when it was disabled) or disables (state 3) a button.
void EnableButton(zvUIBtn* button, bool enable);

}  // namespace page
