// The text limit of edits and of the edit of a combo box: it holds what the operator types, pastes,
// drops or composes, never what the program sets, and a longer text that the program set takes
// deletions but no more characters; what replaces a selection of it is cut to fit under the limit.
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/WindowApi.h"
#include "platform/mfc/WindowClass.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// The name under which initTestCase registers the class and each LimitedField creates its parent,
// so registration has to come before the first field.
const wchar_t* const kParentClass = L"MfcEditTestParent";
constexpr UINT kEditId = 3;
constexpr int kLimit = 5;

// Stands in for the application's page: the edit's change notification reaches OnEditChange
// through the message map, and the tests compare the count and the text read there. Only the
// edit's notification is mapped; a combo box reports its changes with codes of its own, so the
// tests check the count for plain edits alone.
class ChangeCountingWnd : public CWnd {
public:
    int changes = 0;
    QString seen;  // the text the page read at the last change

protected:
    void OnEditChange() {
        ++changes;
        // Read inside the handler, not after the input is over, so a notification sent while the
        // text is still unsettled would show up as a wrong value in seen.
        CString text;
        GetDlgItemText(kEditId, text);
        seen = QString::fromStdWString(text.str());
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChangeCountingWnd, CWnd)
    ON_EN_CHANGE(kEditId, OnEditChange)
END_MESSAGE_MAP()

enum class Control { Edit, Combo };

// A parent window with one edit (or editable combo box) limited to kLimit characters.
struct LimitedField {
    // Declared before the two controls, so their objects are destroyed first and the parent
    // outlives its children.
    ChangeCountingWnd parent;
    CEdit edit;
    CComboBox combo;
    // Points at edit or combo of this same object, whichever was given a window.
    CWnd* control = nullptr;
    // Where the input goes: the edit's own widget, or the line edit inside the combo box. Null if
    // the widget is not of the expected Qt class.
    QLineEdit* line = nullptr;

    explicit LimitedField(Control kind) {
        parent.CreateEx(0, kParentClass, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
        const CRect rect(10, 10, 200, 34);
        if (kind == Control::Edit) {
            // In the Windows API an edit without ES_AUTOHSCROLL takes only the text that fits its
            // width; with the style, the limit alone decides.
            edit.Create(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, &parent, kEditId);
            edit.SetLimitText(kLimit);
            control = &edit;
            line = qobject_cast<QLineEdit*>(WidgetFromHandle(edit.m_hWnd));
        } else {
            combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, rect, &parent, kEditId);
            combo.LimitText(kLimit);
            control = &combo;
            // CBS_DROPDOWN is the kind with an editable field; for a box that cannot be edited,
            // lineEdit() would give null.
            if (auto* box = qobject_cast<QComboBox*>(WidgetFromHandle(combo.m_hWnd))) line = box->lineEdit();
        }
        if (line) {
            // In a window that is not active, setFocus only notes which widget gets the focus
            // later, so the window is activated as well.
            line->setFocus();
            QApplication::setActiveWindow(line->window());
        }
    }
    // Reads through the window API, as application code does, and not from the Qt widget.
    QString Text() const {
        CString text;
        control->GetWindowText(text);
        return QString::fromStdWString(text.str());
    }
    // The program's way in, through SetWindowText, which the limit must not cut. Enter is the
    // operator's way in, which it must.
    void SetText(const QString& text) { control->SetWindowText(text.toStdWString().c_str()); }
};

// Each value takes a different route through Qt into the line edit (keys, clipboard, drag and
// drop, input method), so a limit kept on one route proves nothing about the others.
enum class Input { Typed, PastedByKey, PastedFromMenu, Dropped, Composed };

// Puts the text in as the operator would, at the cursor (or over the selection).
void Enter(QLineEdit* line, Input way, const QString& text) {
    switch (way) {
    // One key event for each character, so the text arrives as a series of separate edits; the
    // other ways bring it in as one piece.
    case Input::Typed: QTest::keyClicks(line, text); break;
    case Input::PastedByKey:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::PastedFromMenu:  // what the context menu's Paste runs
        QGuiApplication::clipboard()->setText(text);
        line->paste();
        break;
    case Input::Dropped: {
        // The drag and drop events keep only a pointer to this data, so it has to live until both
        // have been sent.
        auto mime = std::make_unique<QMimeData>();
        mime->setText(text);
        // At the right end, past the text; a drop takes no selection. The drag enters first: the
        // application hands the drop to the widget that accepted it.
        const QPoint end(line->width() - 2, line->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDropEvent drop(end, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
        break;
    }
    case Input::Composed: {
        // A commit string without any preedit text is how an input method delivers finished
        // characters; it replaces the selection, if there is one.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
        break;
    }
    }
}

}  // namespace

// Lets the enums travel in test data columns, which hold their values as QVariant. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Input)

class MfcEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        WNDCLASS wc{};
        wc.lpszClassName = kParentClass;
        AfxRegisterClass(&wc);
    }

    void textSetByTheProgramIsKeptWhole_data() {
        QTest::addColumn<Control>("kind");
        QTest::addColumn<QString>("text");
        for (Control kind : {Control::Edit, Control::Combo}) {
            const char* name = kind == Control::Edit ? "edit" : "combo box";
            QTest::addRow("%s, longer than the limit", name) << kind << "1234567";
            QTest::addRow("%s, at the limit", name) << kind << "12345";
            // Eleven characters, so the text is over the limit counted in characters, not merely
            // in bytes.
            QTest::addRow("%s, wide characters", name) << kind << QString::fromUtf8("防区名称很长的一个名字");
            QTest::addRow("%s, empty after a long one", name) << kind << "";
        }
    }
    void textSetByTheProgramIsKeptWhole() {
        QFETCH(Control, kind);
        QFETCH(QString, text);
        LimitedField field(kind);
        QVERIFY(field.line);
        // A text over the limit goes in first, so each row also shows that the next text replaces
        // it completely, even when that is empty.
        field.SetText("abcdefghij");
        QCOMPARE(field.Text(), QString("abcdefghij"));
        field.SetText(text);
        QCOMPARE(field.Text(), text);
        QCOMPARE(field.line->text(), text);
        // Holding a longer text must not show in the limit the program reads back: it is still 5.
        if (kind == Control::Edit) QCOMPARE(int(field.edit.GetLimitText()), kLimit);
    }

    void aLimitSetAfterTheTextLeavesItWhole() {
        LimitedField field(Control::Edit);
        // In the Windows API a limit of 0 means the largest one the control allows, not an edit
        // that takes nothing.
        field.edit.SetLimitText(0);
        field.SetText("1234567");
        field.edit.SetLimitText(3);
        QCOMPARE(field.Text(), QString("1234567"));
        // Seven characters stand against a limit of 3: the key is refused, and the attempt does
        // not cut the text down either.
        QTest::keyClicks(field.line, "8");
        QCOMPARE(field.Text(), QString("1234567"));
    }

    void anItemPickedInAComboBoxIsShownWhole() {
        LimitedField field(Control::Combo);
        field.combo.AddString(L"a-long-entry");
        field.combo.AddString(L"ab");
        QCOMPARE(field.combo.SetCurSel(0), 0);
        QCOMPARE(field.Text(), QString("a-long-entry"));
        QCOMPARE(field.combo.SetCurSel(1), 1);
        QCOMPARE(field.Text(), QString("ab"));
        // The long entry must not have left a larger allowance behind: "ab" has room for three
        // more, so "cde" goes in and "fg" is refused.
        QTest::keyClicks(field.line, "cdefg");
        QCOMPARE(field.Text(), QString("abcde"));
        // As the operator picks it: the arrow key moves to the entry above.
        QTest::keyClick(field.line, Qt::Key_Up);
        QCOMPARE(field.Text(), QString("a-long-entry"));
    }

    void whatTheOperatorPutsInStopsAtTheLimit_data() {
        QTest::addColumn<Control>("kind");
        QTest::addColumn<Input>("way");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("after");
        const std::pair<Input, const char*> ways[] = {{Input::Typed, "typed"},
                                                      {Input::PastedByKey, "pasted by Ctrl+V"},
                                                      {Input::PastedFromMenu, "pasted from the menu"},
                                                      {Input::Dropped, "dropped"},
                                                      {Input::Composed, "composed"}};
        for (const auto& [way, name] : ways) {
            QTest::addRow("%s into an empty edit", name) << Control::Edit << way << "" << false << "1234567" << "12345";
            // Two of the five places are taken, so "123" fits and the rest of the entered text is
            // dropped.
            QTest::addRow("%s after two characters", name) << Control::Edit << way << "ab" << false << "1234567" << "ab123";
            QTest::addRow("%s into a full edit", name) << Control::Edit << way << "abcde" << false << "1" << "abcde";
            // Replacing all five characters frees the whole limit, so the first five of the new
            // text go in. A drop is left out because it inserts at the pointer and replaces
            // nothing.
            if (way != Input::Dropped)
                QTest::addRow("%s over the whole text", name) << Control::Edit << way << "abcde" << true << "1234567" << "12345";
            // The text is two over the limit; the new character is refused and all seven stay,
            // rather than being cut to five.
            QTest::addRow("%s into a longer text", name) << Control::Edit << way << "abcdefg" << false << "1" << "abcdefg";
            QTest::addRow("%s into a combo box", name) << Control::Combo << way << "ab" << false << "1234567" << "ab123";
        }
    }
    void whatTheOperatorPutsInStopsAtTheLimit() {
        QFETCH(Control, kind);
        QFETCH(Input, way);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, entered);
        QFETCH(QString, after);
        LimitedField field(kind);
        QVERIFY(field.line);
        field.SetText(before);
        // The cursor goes to the end so that the input is appended. The selection has to come
        // after this, since end(false) clears it.
        field.line->end(false);
        if (selectAll) field.line->selectAll();
        // Taken after SetText, so that only changes caused by the input are counted.
        const int changesBefore = field.parent.changes;
        Enter(field.line, way, entered);
        QCOMPARE(field.Text(), after);
        // A refused input tells the page nothing, so no handler sees a text that is not shown.
        if (kind == Control::Edit && after == before) QCOMPARE(field.parent.changes, changesBefore);
    }

    // Over a selection of a longer text, as the system does it: the selection goes, and of what comes
    // in only what fits under the limit; the page is told once, of the text it then reads.
    void whatReplacesPartOfALongerTextStopsAtTheLimit_data() {
        QTest::addColumn<Control>("kind");
        QTest::addColumn<Input>("way");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("after");
        const std::pair<Input, const char*> ways[] = {{Input::Typed, "typed"},
                                                      {Input::PastedByKey, "pasted by Ctrl+V"},
                                                      {Input::PastedFromMenu, "pasted from the menu"},
                                                      {Input::Composed, "composed"}};
        for (const auto& [way, name] : ways) {
            // All seven characters go, which leaves room for five of the eleven entered.
            QTest::addRow("%s over the whole text", name)
                << Control::Edit << way << 5 << "1234567" << 0 << 7 << "98765432109" << "98765";
            QTest::addRow("%s over the whole text, limit 2", name)
                << Control::Edit << way << 2 << "120" << 0 << 3 << "98765" << "98";
            // Four of the seven characters remain, so one more fits: "12", then "a", then "67".
            QTest::addRow("%s over part of the text", name)
                << Control::Edit << way << 5 << "1234567" << 2 << 3 << "abcd" << "12a67";
            // Six characters remain, still over the limit: the selection is deleted all the same,
            // and "x" does not come in.
            QTest::addRow("%s over too little to make room", name)
                << Control::Edit << way << 5 << "1234567" << 2 << 1 << "x" << "124567";
            // The selection is "34", and the five characters left fill the limit, so nothing goes
            // in. Because the input also starts with "3", code that only compared the old and new
            // texts could take that character for one that stayed and end with "123567".
            QTest::addRow("%s beginning as the selection does", name)
                << Control::Edit << way << 5 << "1234567" << 2 << 2 << "3x9" << "12567";
            QTest::addRow("%s over a combo box's whole text", name)
                << Control::Combo << way << 5 << "1234567" << 0 << 7 << "98765432109" << "98765";
        }
        // The drop lands past the text, so the selection stays, and the seven characters leave no
        // room for more.
        QTest::addRow("dropped beside a selection")
            << Control::Edit << Input::Dropped << 5 << "1234567" << 0 << 7 << "98" << "1234567";
    }
    void whatReplacesPartOfALongerTextStopsAtTheLimit() {
        QFETCH(Control, kind);
        QFETCH(Input, way);
        QFETCH(int, limit);
        QFETCH(QString, before);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, entered);
        QFETCH(QString, after);
        LimitedField field(kind);
        QVERIFY(field.line);
        if (kind == Control::Edit)
            field.edit.SetLimitText(limit);
        else
            field.combo.LimitText(limit);
        // The limit is already in force here, so the text is over it from the moment it is set.
        field.SetText(before);
        QCOMPARE(field.Text(), before);
        field.line->setSelection(selectionStart, selectionLength);
        const int changesBefore = field.parent.changes;
        Enter(field.line, way, entered);
        QCOMPARE(field.Text(), after);
        // The cursor stands after what came in.
        if (after != before)
            QCOMPARE(field.line->cursorPosition(), after.size() - (before.size() - selectionStart - selectionLength));
        // The change count and seen are fed by the edit's notification only, so there is nothing
        // to compare for a combo box.
        if (kind != Control::Edit) return;
        if (after == before) {
            QCOMPARE(field.parent.changes, changesBefore);
        } else {
            // Typing may notify once for each key that changes the text: "98765" is built up in
            // five steps. The other ways must make the deletion and the insertion look like one
            // change.
            if (way != Input::Typed) QCOMPARE(field.parent.changes, changesBefore + 1);
            QCOMPARE(field.parent.seen, after);
        }
        // Nothing more comes in at the end: the allowance is down to the text.
        field.line->end(false);
        // In each row the text is now at its limit or over it, so one more character must be
        // refused.
        QTest::keyClicks(field.line, "z");
        QCOMPARE(field.Text(), after);
    }

    // Taking characters out of a longer text, however it is done, leaves the rest as it is.
    void aDeletionLeavesTheRestOfALongerText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        // Key and modifiers are kept as plain int and cast back where the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::newRow("Delete over a selection")
            << "1234567" << 2 << 1 << int(Qt::Key_Delete) << int(Qt::NoModifier) << "124567";
        // A selection of length 0 only places the cursor, here after "123", so Backspace takes the
        // "3".
        QTest::newRow("Backspace at the cursor")
            << "1234567" << 3 << 0 << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "124567";
        QTest::newRow("Ctrl+X over a selection")
            << "1234567" << 0 << 1 << int(Qt::Key_X) << int(Qt::ControlModifier) << "234567";
        // The cursor is at the end and the word "ghi" goes. The eight characters left are still
        // over the limit and must not be cut further.
        QTest::newRow("Ctrl+Backspace, a word")
            << "abc def ghi" << 11 << 0 << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "abc def ";
        // Removing any one of the repeated characters gives the same text, so a comparison of the
        // texts alone cannot tell where the deletion happened.
        QTest::newRow("Backspace among repeated characters")
            << "1233333" << 4 << 0 << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "123333";
        QTest::newRow("Delete of a selection among repeated characters")
            << "aaaaaaaa" << 1 << 2 << int(Qt::Key_Delete) << int(Qt::NoModifier) << "aaaaaa";
    }
    void aDeletionLeavesTheRestOfALongerText() {
        QFETCH(QString, before);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        LimitedField field(Control::Edit);
        field.SetText(before);
        field.line->setSelection(selectionStart, selectionLength);
        QTest::keyClick(field.line, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(field.Text(), after);
        // The page must be told of a deletion too, and must read the shortened text when it is.
        QCOMPARE(field.parent.seen, after);
    }

    // A text the program set longer than the limit: deletions work where the cursor is; characters
    // come in again only once the text is under the limit.
    void aLongerTextTakesDeletionsAndThenTypingUpToTheLimit() {
        LimitedField field(Control::Edit);
        field.SetText("ABCDEFG");
        // Home and two steps right put the cursor between "B" and "C", so Delete takes "C" and
        // later Backspace takes "B".
        QTest::keyClick(field.line, Qt::Key_Home);
        QTest::keyClick(field.line, Qt::Key_Right);
        QTest::keyClick(field.line, Qt::Key_Right);
        QTest::keyClick(field.line, Qt::Key_Delete);
        QCOMPARE(field.Text(), QString("ABDEFG"));
        QCOMPARE(field.line->cursorPosition(), 2);
        // Six characters are left, one over the limit, so the key is refused.
        QTest::keyClicks(field.line, "x");
        QCOMPARE(field.Text(), QString("ABDEFG"));
        QTest::keyClick(field.line, Qt::Key_Backspace);
        QCOMPARE(field.Text(), QString("ADEFG"));
        QCOMPARE(field.line->cursorPosition(), 1);
        // Five characters is exactly the limit, which is still full.
        QTest::keyClicks(field.line, "x");
        QCOMPARE(field.Text(), QString("ADEFG"));
        QTest::keyClick(field.line, Qt::Key_Delete);
        QCOMPARE(field.Text(), QString("AEFG"));
        // Four characters leave room for one: "x" goes in at the cursor and "y" is refused.
        QTest::keyClicks(field.line, "xy");
        QCOMPARE(field.Text(), QString("AxEFG"));
        QCOMPARE(field.line->cursorPosition(), 2);
    }

    void aNewLimitKeepsTheCursorAndTheSelection() {
        LimitedField field(Control::Edit);
        field.SetText("ABCDEFG");
        // The start lies after the end, so the selection runs backwards: it covers "CDE" and the
        // cursor stands at its left end, 2. A limit change that restored only the selected range
        // could move the cursor to 5.
        field.edit.SetSel(5, 2);
        field.edit.SetLimitText(10);
        QCOMPARE(field.line->selectedText(), QString("CDE"));
        QCOMPARE(field.line->cursorPosition(), 2);
        // A start of -1 removes the selection, so the second half checks a bare cursor.
        field.edit.SetSel(-1, 0);
        field.line->setCursorPosition(3);
        // This limit is below the seven characters present, where the first one, 10, was above
        // them; neither may touch the text or move the cursor.
        field.edit.SetLimitText(4);
        QCOMPARE(field.line->cursorPosition(), 3);
        QCOMPARE(field.Text(), QString("ABCDEFG"));
    }
};

// Widgets need the application object, so it is created before the tests run. qExec returns the
// number of failures, which makes the exit code 0 only when all tests pass.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MfcEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MfcEditTest.moc"
