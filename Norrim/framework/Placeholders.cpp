/*
 * Fills a placeholder page with one centred grey label showing the name given to the constructor;
 * the dialog also puts that name in its title and starts the label at 32 instead of 0.
 */
#include "Placeholders.h"

#include "framework/zv/zvUILabel.h"

namespace {
constexpr COLORREF kPageColour = 0xF0F0F0;
}

void CPlaceholderView::BuildUI() {
    CViewBaseWnd::BuildUI();
    SetBackgroundColor(kPageColour);
    const RECT box{0, 0, 800, 600};
    auto* label = new zvUILabel(0, -1, name_, &box, 15, this);
    label->SetTextFormat(DT_CENTER | DT_VCENTER);
    label->SetTextColor(RGB(120, 120, 120));
    AddChild(label);
}

// The temporary rectangle lives only until the zvDialog constructor returns; the cast is what lets
// its address be taken.
CPlaceholderDialog::CPlaceholderDialog(const wchar_t* name)
    : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 800, 550})), name_(name) {
    SetBackgroundColor(kPageColour);
}

void CPlaceholderDialog::BuildUI() {
    zvDialog::BuildUI();
    SetTitleText(name_, 0);
    const RECT box{0, 32, 800, 550};
    auto* label = new zvUILabel(0, -1, name_, &box, 15, this);
    label->SetTextFormat(DT_CENTER | DT_VCENTER);
    label->SetTextColor(RGB(120, 120, 120));
    AddChild(label);
}
