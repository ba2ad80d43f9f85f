#include "TypingLimit.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace mfc_internal {

TypingLimit::TypingLimit(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit_->setMaxLength(kDefaultLimit);
    Remember();
    // Every change the operator makes (keys, paste, drop, input method, cut, undo) is an edit.
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this] { Edited(); });
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { Remember(); });
    QObject::connect(edit_, &QLineEdit::selectionChanged, this, [this] { Remember(); });
    QObject::connect(edit_, &QLineEdit::cursorPositionChanged, this, [this] { Remember(); });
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

void TypingLimit::Edited() {
    const QString now = edit_->text();
    const int size = int(now.size());
    const int old = int(text_.size());
    // Only an over-long text lets Qt put in more than the limit: its maxLength is the old length.
    if (size > limit_) {
        const int shorter = std::min(size, old);
        int head = 0;
        while (head < shorter && now[head] == text_[head]) ++head;
        int tail = 0;
        while (tail < shorter && now[size - 1 - tail] == text_[old - 1 - tail]) ++tail;
        // The edit replaced the selection, or put characters in at the cursor, where the new text keeps
        // what lay around it (what came in may begin or end as what went); else the shortest range
        // that differs.
        int start = selectionStart_;
        int end = selectionEnd_;
        if (start > head || old - end > tail || start + old - end > size) {
            start = head;
            end = old - std::min(tail, shorter - head);
        }
        const int kept = old - (end - start);
        if (size > kept) {  // characters came in, not only went
            const int room = std::max(0, limit_ - kept);
            // Quietly: the change signal of the edit itself, still to come, tells the page once, of the
            // cut text.
            const QSignalBlocker quiet(edit_);
            edit_->setText(now.left(start + room) + now.right(old - end));
            edit_->setCursorPosition(start + room);
        }
    }
    Remember();
    Fit();
}

void TypingLimit::Remember() {
    text_ = edit_->text();
    selectionStart_ = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    selectionEnd_ = edit_->hasSelectedText() ? edit_->selectionEnd() : selectionStart_;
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
