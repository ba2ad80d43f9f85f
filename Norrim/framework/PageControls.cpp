/*
 * Builds the controls and drawn elements of a parameter page and reads numbers back out of them.
 * The Make functions have to run before AddAnchor, which takes over a control's id and window
 * handle; the Add functions construct an element on its parent, pass it to AddChild and return the
 * pointer. The heading line has its own drawing: its text pass measures the heading and its border
 * pass leaves a gap of that width. Combo box entries are found and read by the number their text
 * starts with, not by a stored value.
 */
#include "PageControls.h"

#include "typedxml/TextConversions.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvWnd.h"

#include "platform/mfc/CDC.h"

namespace page {

namespace {

// DrawBorder relies on the headingWidth_ left by the last DrawText, so the text has to be drawn
// first for the gap to fit the current heading.
class SectionLine : public zvUILabel {
public:
    SectionLine(const RECT* rect, int headingX, const wchar_t* text, int anchors, zvUIElem* parent)
        : zvUILabel(0, -1, text, rect, anchors, parent), headingX_(headingX) {
        textFormat_ = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
        border_ = 1;
    }

    void DrawText(HDC dc, int x, int y) override {
        // Cleared before the early return, so that an empty heading leaves no old width behind and
        // DrawBorder draws one unbroken line.
        headingWidth_ = 0;
        if (!visible_ || !HasText()) return;
        const int saved = ::SaveDC(dc);
        ::SelectObject(dc, GetUIManager()->GetSharedFont());
        // DT_CALCRECT only measures: the rectangle takes the size of the text and nothing is drawn
        // yet.
        RECT measured{0, 0, Width(), Height()};
        ::DrawText(dc, text_.get(), -1, &measured, textFormat_ | DT_CALCRECT);
        headingWidth_ = measured.right - measured.left;
        const int h = measured.bottom - measured.top;
        // The heading's box with 3 pixels of margin on each side, centred vertically. With x 10,
        // headingX_ 20, a text 50 wide and 14 high and a height of 20, it runs from 27 to 83
        // across and from y + 3 to y + 17 down.
        RECT box{x + headingX_ - 3, y + (Height() - h) / 2, x + headingX_ + headingWidth_ + 3, y + (Height() + h) / 2};
        if (auto* host = dynamic_cast<zvWnd*>(Root())) CDC::FromHandle(dc)->FillSolidRect(&box, host->GetBackgroundColor());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, textColour_);
        // Takes the left margin off again, so the text starts exactly at headingX_.
        box.left += 3;
        ::DrawText(dc, text_.get(), -1, &box, textFormat_);
        ::RestoreDC(dc, saved);
    }

    void DrawBorder(HDC dc, int x, int y) override {
        if (!visible_) return;
        HPEN pen = ::CreatePen(PS_SOLID, 2, kFrameColour);
        // The old pen is kept to be selected back, because a pen must not be deleted while a
        // device context still holds it.
        HGDIOBJ old = ::SelectObject(dc, pen);
        const int middle = y + Height() / 2;
        // The gap ends one pixel outside the filled box: 26 and 84 for a box from 27 to 83.
        const int gapFrom = x + headingX_ - 4, gapTo = x + headingX_ + headingWidth_ + 4;
        if (headingWidth_ > 0) {
            ::MoveToEx(dc, x, middle, nullptr);
            ::LineTo(dc, gapFrom, middle);
            ::MoveToEx(dc, gapTo, middle, nullptr);
        } else {
            ::MoveToEx(dc, x, middle, nullptr);
        }
        ::LineTo(dc, x + Width(), middle);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }

private:
    int headingX_;
    int headingWidth_ = 0;
};

}  // namespace

void UseSharedFont(CWnd& control) {
    if (HFONT font = GetUIManager()->GetSharedFont()) control.SetFont(CFont::FromHandle(font), FALSE);
}

bool MakeComboBox(CComboBox& combo, CWnd* parent, UINT id) {
    if (!combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), parent, id))
        return false;
    UseSharedFont(combo);
    return true;
}

bool MakeEdit(CEdit& edit, CWnd* parent, UINT id, DWORD extraStyle) {
    if (!edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle, CRect(0, 0, 0, 0), parent, id)) return false;
    UseSharedFont(edit);
    return true;
}

void FillComboTexts(CComboBox& combo, std::initializer_list<int> textIds) {
    combo.ResetContent();
    for (int id : textIds) combo.AddString(GetLangText(id));
    // With an empty list there is no entry 0, and the box is left without a selection.
    combo.SetCurSel(0);
}

void FillComboStrings(CComboBox& combo, std::initializer_list<const wchar_t*> texts) {
    combo.ResetContent();
    for (const wchar_t* text : texts) combo.AddString(text);
    combo.SetCurSel(0);
}

zvUILabel* AddLabel(zvUIElem* parent, const CString& text, const RECT& rect, int anchors) {
    auto* label = new zvUILabel(0, -1, text, &rect, anchors, parent);
    label->SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    label->SetTextColor(RGB(0, 0, 0));
    parent->AddChild(label);
    return label;
}

zvUILabel* AddTextLabel(zvUIElem* parent, int textId, const RECT& rect, int anchors) {
    return AddLabel(parent, GetLangText(textId), rect, anchors);
}

CUIShowSliderNumber* AddNumberLabel(zvUIElem* parent, const CString& text, const RECT& rect, int anchors) {
    auto* label = new CUIShowSliderNumber(0, -1, nullptr, &rect, anchors, parent);
    label->SetText(text, 0);
    parent->AddChild(label);
    return label;
}

zvUIBtn* AddButton(zvUIElem* parent, int id, int textId, const RECT& rect, int anchors) {
    auto* button = new zvUIBtn(id, kButtonImage, GetLangText(textId), &rect, anchors, parent);
    parent->AddChild(button);
    return button;
}

zvUICheckBox* AddCheckBox(zvUIElem* parent, int id, const CString& text, const RECT& rect, int anchors) {
    auto* box = new zvUICheckBox(id, text, &rect, anchors, parent);
    parent->AddChild(box);
    return box;
}

zvUIGroupBox* AddFrame(zvUIElem* parent, const RECT& rect, int anchors, int textId) {
    auto* frame = new zvUIGroupBox(&rect, parent);
    frame->SetAnchorFlags(anchors);
    frame->SetPen(::CreatePen(PS_SOLID, 2, kFrameColour));
    if (textId) frame->SetText(GetLangText(textId), 0);
    parent->AddChild(frame);
    return frame;
}

zvUILabel* AddSectionLine(zvUIElem* parent, const RECT& rect, int headingX, int textId, int anchors) {
    auto* line = new SectionLine(&rect, headingX, GetLangText(textId), anchors, parent);
    line->SetTextColor(RGB(0, 0, 0));
    parent->AddChild(line);
    return line;
}

zvUICtrlAnchor* AddAnchor(zvUIElem* parent, CWnd& control, const RECT& rect, int anchors) {
    // The id and handle are read here once, so the control's window must already exist.
    auto* anchor = new zvUICtrlAnchor(control.GetDlgCtrlID(), control.m_hWnd, &rect, anchors, parent);
    parent->AddChild(anchor);
    return anchor;
}

CString Decimal(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString TwoDigits(int value) {
    CString text;
    // 5 gives "05"; 123 keeps its three digits.
    text.Format(L"%02d", value);
    return text;
}

int NumberOf(const CWnd& control) {
    CString text;
    control.GetWindowText(text);
    return LeadingNumber(text);
}

int EntryNumber(const CComboBox& combo, int index) {
    // Also takes the -1 that a combo box reports when nothing is selected. A result of 0 can
    // therefore mean either no entry or an entry numbered 0.
    if (index < 0 || index >= combo.GetCount()) return 0;
    return LeadingNumber(combo.GetLBText(index));
}

int FindEntryNumber(const CComboBox& combo, int n) {
    // The first match wins when several entries start with the same number.
    for (int i = 0; i < combo.GetCount(); ++i)
        if (LeadingNumber(combo.GetLBText(i)) == n) return i;
    return -1;
}

void EnableButton(zvUIBtn* button, bool enable) {
    if (!button) return;
    if (enable) {
        // A button in some other state than disabled keeps it, so enabling twice does not reset
        // what the button is showing.
        if (button->GetState() == zvUIBtn::kDisabled) button->SetState(zvUIBtn::kNormal);
    } else {
        button->SetState(zvUIBtn::kDisabled);
    }
}

}  // namespace page
