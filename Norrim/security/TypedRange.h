#pragma once
// The range check of the alarm-host panes' number edits as they are typed in: a value above the
// maximum (or below 0) shows the edit's message and puts the maximum in its place.
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

struct TypedRange {
    int maximum;
    int textId;
};

inline void CorrectTypedRange(CEdit& edit, const TypedRange& range) {
    const int value = page::NumberOf(edit);
    if (value <= range.maximum && value >= 0) return;
    AfxMessageBox(GetLangText(range.textId), MB_OK);
    edit.SetWindowText(page::Decimal(range.maximum));
}
