#pragma once
// zvListCtrl: an owner-drawn report list: odd rows striped in light grey, the selected row in the
// button-shadow colour with highlight text, check boxes drawn by the list and toggled by a click
// on the box (not on the text), and a zvHeaderCtrl header. Rows are 20 pixels high until the page
// calls ApplyRowHeight, then 24.
#include "zvHeaderCtrl.h"

#include "platform/mfc/CListCtrl.h"

class zvListCtrl : public CListCtrl {
public:
    zvListCtrl() = default;

    // Rows become 24 high (once); the list measures them again. Always 1.
    int ApplyRowHeight();
    // The check box of a row (client coordinates): 0 without the check-box style or row rectangle.
    int GetCheckBoxRect(int item, RECT* out) const;
    int GetRowHeightSetting() const { return rowHeight_; }
    zvHeaderCtrl& Header() { return header_; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual int DrawCheckBox(const DRAWITEMSTRUCT* item);
    virtual void DrawItemExtra(const DRAWITEMSTRUCT* item);
    virtual void DrawSubItems(const DRAWITEMSTRUCT* item);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual void OnClick(NMHDR* header, LRESULT* result);
    // Flips the row's tick when the click lies on its check box.
    void ToggleClickedBox(const NMITEMACTIVATE* activate);

    int rowHeight_ = 20;
    zvHeaderCtrl header_;

    DECLARE_MESSAGE_MAP()
};
