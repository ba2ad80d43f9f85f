#pragma once
// The text limit of an edit (EM_LIMITTEXT, CB_LIMITTEXT) as the system keeps it: what the operator
// types, pastes or drops stops at the limit, while text that the program sets stays whole, however
// long. Qt's maxLength cuts both, so the line edit's maxLength is held at the larger of the limit and
// the length of its text: a longer text set by the program is kept, nothing can be added to it, and
// each deletion brings the allowance back down until the limit rules again. An edit that replaces a
// selection of such a text is cut back afterwards, as the system cuts it: what is left of the old
// text stays, and of the new characters only those that fit under the limit.
#include <QObject>
#include <QString>

class QLineEdit;

namespace mfc_internal {

class TypingLimit : public QObject {
public:
    // The edit control's limit when none is set, and what a limit of 0 restores.
    static constexpr int kDefaultLimit = 32767;

    // Owned by the line edit.
    explicit TypingLimit(QLineEdit* edit);

    void SetLimit(int characters);
    int Limit() const { return limit_; }
    // Text set by the program: shown whole.
    void SetText(const QString& text);
    // After the text changed without SetText (an item picked in a combo box): the allowance follows it.
    void Fit();

private:
    void Edited();
    void Remember();

    QLineEdit* edit_;
    int limit_ = kDefaultLimit;
    // The text and selection (or cursor) before the operator's next edit: an edit is told before the
    // text, selection and cursor signals that follow it.
    QString text_;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
};

}  // namespace mfc_internal
