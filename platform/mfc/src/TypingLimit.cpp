#include "TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace mfc_internal {

TypingLimit::TypingLimit(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit_->setMaxLength(kDefaultLimit);
    // Every change the operator makes (keys, paste, drop, input method, cut, undo) is an edit.
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this] { Fit(); });
}

void TypingLimit::SetLimit(int characters) {
    limit_ = characters > 0 ? characters : kDefaultLimit;
    Fit();
}

void TypingLimit::SetText(const QString& text) {
    const int allowance = std::max(limit_, int(text.size()));
    // Raised before the text goes in, lowered after: neither the old text nor the new one is cut.
    if (allowance > edit_->maxLength()) edit_->setMaxLength(allowance);
    edit_->setText(text);
    if (allowance < edit_->maxLength()) edit_->setMaxLength(allowance);
}

void TypingLimit::Fit() {
    const int allowance = std::max(limit_, int(edit_->text().size()));
    if (allowance == edit_->maxLength()) return;
    // Qt sets the text again with its new maxLength, which puts the cursor at the end and drops the
    // selection: both are put back.
    const int cursor = edit_->cursorPosition();
    const int start = edit_->selectionStart();
    const int length = int(edit_->selectedText().size());
    edit_->setMaxLength(allowance);
    if (start < 0)
        edit_->setCursorPosition(cursor);
    else if (cursor == start)
        edit_->setSelection(start + length, -length);
    else
        edit_->setSelection(start, length);
}

}  // namespace mfc_internal
