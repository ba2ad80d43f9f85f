// The simple control classes: buttons, statics, edits, combo and list boxes, IP address, date and
// time, sliders and progress bars. Each is a Qt widget that answers its class's messages in
// SystemProc (so a subclass sees and may replace them) and notifies its parent as the system does.
#include "Controls.h"

#include "GdiInternal.h"
#include "TypingLimit.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDateTimeCtrl.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CIPAddressCtrl.h"
#include "platform/mfc/CListBox.h"
#include "platform/mfc/CProgressCtrl.h"
#include "platform/mfc/CSliderCtrl.h"
#include "platform/mfc/CStatic.h"
#include "platform/mfc/ImageSupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>
#include <cwchar>

namespace mfc_internal {
namespace {

// The pointer must lead to a zero-terminated wide string; a null pointer reads as an empty text,
// so messages sent without a string need no check of their own.
QString QText(LPARAM lParam) {
    return lParam ? QString::fromWCharArray(reinterpret_cast<const wchar_t*>(lParam)) : QString();
}

// Returns the characters written, not counting the closing zero. The capacity does count it:
// "hello" with a capacity of 4 writes "hel" and a zero, and returns 3.
LRESULT CopyText(const QString& text, WPARAM capacity, LPARAM buffer) {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out) return 0;
    const std::wstring w = text.toStdWString();
    if (capacity == 0) {  // CB_GETLBTEXT and LB_GETTEXT take no size: the caller sized it by the length
        std::copy(w.begin(), w.end(), out);
        out[w.size()] = 0;
        return LRESULT(w.size());
    }
    const size_t n = std::min(w.size(), size_t(capacity) - 1);
    std::copy(w.begin(), w.begin() + long(n), out);
    out[n] = 0;
    return LRESULT(n);
}

// --- Buttons ------------------------------------------------------------------------------------------

class ButtonHost : public WindowHost {
public:
    bool PaintsItself() const override { return true; }
    CWnd* MakeDefaultObject() override { return new CButton; }
    // The kind of button is a number in the low bits of the style, not a set of flags, so it has
    // to be masked out and compared as a whole.
    DWORD Type() const { return style & BS_TYPEMASK; }
    // Covers both the automatic kinds, which change their own check in Click, and the plain ones,
    // whose check changes through BM_SETCHECK.
    bool IsCheckType() const {
        const DWORD t = Type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool IsRadioType() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    // The caption is read from text on each paint, so a new text needs a repaint and nothing else.
    void TextChanged() override { widget->update(); }
    void StyleChanged(DWORD, DWORD) override { widget->update(); }

    // The common end of a mouse click, a space key and BM_CLICK. The automatic kinds change their
    // check before the parent hears BN_CLICKED, so a handler that asks with BM_GETCHECK gets the
    // new state. The other kinds leave the check as it is.
    void Click() {
        const DWORD t = Type();
        // Toggles between 0 and 1; a box that was set to the third state, 2, goes to 0.
        if (t == BS_AUTOCHECKBOX) check = check ? 0 : 1;
        // Cycles 0, 1, 2 and back to 0.
        if (t == BS_AUTO3STATE) check = (check + 1) % 3;
        if (t == BS_AUTORADIOBUTTON) {
            check = 1;
            UncheckGroupSiblings();
        }
        widget->update();
        // Comes last, so the check is final when the handler runs and nothing of the button is
        // touched in this method after the handler returns.
        NotifyCommand(BN_CLICKED);
    }

    // Works on the order of the parent's child list. With A (WS_GROUP), B, C and D (WS_GROUP), a
    // click on C walks back to A and forward up to D, so A and B are cleared and D is left alone.
    void UncheckGroupSiblings() {
        // The radio buttons of a group run from a WS_GROUP control to the control before the next one.
        QWidget* parent = widget->parentWidget();
        if (!parent) return;
        std::vector<WindowHost*> siblings;
        // Plain objects, widgets without a host and hosts without a window handle are left out, so
        // they neither end a group nor get a message.
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                if (WindowHost* h = HostOfWidget(w); h && h->widget == w && h->hwnd) siblings.push_back(h);
        auto self = std::find(siblings.begin(), siblings.end(), this);
        // This happens when the button itself has no window handle and was therefore not
        // collected; there is no place to start from.
        if (self == siblings.end()) return;
        // The backward walk stops on the control that carries WS_GROUP and includes it. If this
        // button carries the flag, the walk ends at once.
        auto first = self;
        while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
        // Starts one past this button, as its own WS_GROUP would otherwise end the range before it
        // began.
        auto last = self + 1;
        while (last != siblings.end() && !((*last)->style & WS_GROUP)) ++last;
        for (auto it = first; it != last; ++it) {
            auto* b = dynamic_cast<ButtonHost*>(*it);
            // The change goes out as a message, not as a write to the field, so that a subclassed
            // sibling sees it. BM_SETCHECK sends no BN_CLICKED, so the parent hears of the clicked
            // button alone.
            if (b && b != this && b->Type() == BS_AUTORADIOBUTTON && b->check) {
                ::SendMessage(b->hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
    }

    // Draws through the Qt style with the painter that belongs to the DC, so dc must not be null.
    // The painter's state is saved once and has to be restored on both ways out, the group box's
    // early return included.
    void PaintDefault(HDC dc) {
        QPainter* p = dc->Painter();
        if (!p) return;
        const DWORD t = Type();
        const QRect r(QPoint(0, 0), widget->size());
        QStyle* s = widget->style();
        p->save();
        p->setFont(widget->font());
        if (t == BS_GROUPBOX) {
            QStyleOptionFrame frame;
            frame.initFrom(widget);
            const int h = QFontMetrics(widget->font()).height();
            // The frame starts half a text height down, so its top line runs through the middle of
            // the caption: with a height of 16 it is drawn at 8.
            frame.rect = r.adjusted(0, h / 2, 0, 0);
            s->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, p, widget);
            const QString caption = QString::fromStdWString(text);
            if (!caption.isEmpty()) {
                const int w = QFontMetrics(widget->font()).horizontalAdvance(caption);
                // Blanks the frame line behind the caption. The patch starts at 7 and is 4 wider
                // than the text, which starts at 9, so a gap of 2 pixels stays on either side.
                p->fillRect(QRect(7, 0, w + 4, h), widget->palette().window());
                p->setPen(widget->palette().color(QPalette::WindowText));
                p->drawText(QRect(9, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, caption);
            }
            p->restore();
            return;
        }
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = r;
        // The ampersand that marks the access key is taken out and not turned into an underline:
        // "&Save" is drawn as "Save".
        option.text = QString::fromStdWString(text).remove(QLatin1Char('&'));
        if (pushed) option.state |= QStyle::State_Sunken;
        if (IsCheckType() || IsRadioType()) {
            // 1 is checked and 2 is the undecided third state; other values draw as unchecked.
            option.state |= check == 1 ? QStyle::State_On : (check == 2 ? QStyle::State_NoChange : QStyle::State_Off);
            s->drawControl(IsRadioType() ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, p, widget);
        } else {
            option.state |= QStyle::State_Raised;
            if (t == BS_DEFPUSHBUTTON) option.features |= QStyleOptionButton::DefaultButton;
            s->drawControl(QStyle::CE_PushButton, &option, p, widget);
        }
        p->restore();
    }

    // A press runs from button down, which takes the capture, through moves, which let pushed
    // follow the pointer, to button up, which calls Click if the pointer is still inside. The
    // space key uses pushed without tracking, and that difference tells the two kinds of press
    // apart.
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            // An owner-drawn button paints nothing itself. SendMessage returns only when the
            // parent has handled the message, so the item on the stack and the DC stay valid while
            // the parent draws, and EndPaint may follow at once.
            if (Type() == BS_OWNERDRAW) {
                DRAWITEMSTRUCT item{};
                item.CtlType = ODT_BUTTON;
                item.CtlID = id;
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = (pushed ? ODS_SELECTED : 0) | (widget->hasFocus() ? ODS_FOCUS : 0) |
                                 (widget->isEnabled() ? 0 : ODS_DISABLED);
                item.hwndItem = hwnd;
                item.hDC = dc;
                item.rcItem = RECT{0, 0, widget->width(), widget->height()};
                const HWND parent = ::GetParent(hwnd);
                if (parent) ::SendMessage(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
            } else {
                PaintDefault(dc);
            }
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;  // the parent's pixels stay under the button
        case WM_LBUTTONDOWN:
        // The second press of a fast pair arrives as a double click. Treating it as a normal press
        // keeps quick clicking from losing every other click.
        case WM_LBUTTONDBLCLK:
            ::SetFocus(hwnd);
            // Set before the capture is taken, so that moves and the release that follow are read
            // as part of this press.
            tracking = true;
            pushed = true;
            ::SetCapture(hwnd);
            widget->update();
            return 0;
        case WM_MOUSEMOVE:
            if (tracking) {
                // With the capture held, moves outside the button arrive too, with coordinates
                // that may be negative; the LPARAM macros keep the sign.
                const bool inside = QRect(QPoint(0, 0), widget->size()).contains(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
                // Repaints only when the pointer crosses the edge, not on each move.
                if (inside != pushed) {
                    pushed = inside;
                    widget->update();
                }
            }
            return 0;
        case WM_LBUTTONUP: {
            // A release whose press did not start on this button is no click.
            if (!tracking) return 0;
            tracking = false;
            ::ReleaseCapture();
            const bool inside = QRect(QPoint(0, 0), widget->size()).contains(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            // Reset before Click, so a handler that asks for BM_GETSTATE, or that runs for a long
            // time, finds the button up again.
            pushed = false;
            widget->update();
            if (inside) Click();
            return 0;
        }
        case WM_KEYDOWN:
            // The space key only presses here and clicks on release, so a key held down and
            // repeating still gives one click.
            if (wParam == VK_SPACE) {
                pushed = true;
                widget->update();
                return 0;
            }
            return WindowHost::SystemProc(message, wParam, lParam);
        case WM_KEYUP:
            // Without the test on pushed, a space pressed in another control and released here
            // would count as a click.
            if (wParam == VK_SPACE && pushed) {
                pushed = false;
                Click();
            }
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus cancels a press made with the space key, as its key-up will go
            // elsewhere. A mouse press is kept, because the capture still brings its release here.
            if (pushed && !tracking) pushed = false;
            widget->update();
            return 0;
        case WM_SETFOCUS:
        case WM_ENABLE: widget->update(); return 0;
        // Tells the dialog which kind of button this is; the default and the plain push button
        // answer differently, so that the dialog can move the default mark between them.
        case WM_GETDLGCODE: {
            UINT code = DLGC_BUTTON;
            if (Type() == BS_DEFPUSHBUTTON) code |= DLGC_DEFPUSHBUTTON;
            if (Type() == BS_PUSHBUTTON) code |= DLGC_UNDEFPUSHBUTTON;
            if (IsRadioType()) code |= DLGC_RADIOBUTTON;
            return code;
        }
        case BM_GETCHECK: return check;
        // Stores the value as given and repaints. It neither notifies the parent nor clears the
        // group, which is what lets UncheckGroupSiblings send it without starting a round of
        // further changes.
        case BM_SETCHECK:
            check = int(wParam);
            widget->update();
            return 0;
        // The check takes the lowest bits and the flags lie above it: a checked button that is
        // held down and lacks the focus gives 1 | 4 = 5.
        case BM_GETSTATE: return check | (pushed ? BST_PUSHED : 0) | (widget->hasFocus() ? BST_FOCUS : 0);
        case BM_SETSTATE:
            pushed = wParam != 0;
            widget->update();
            return 0;
        case BM_SETSTYLE:
            // The BS_ bits live in the low half and the WS_ bits in the high half, which must
            // survive: 0x50010000 with a new style of 1 becomes 0x50010001.
            style = (style & 0xFFFF0000u) | (DWORD(wParam) & 0xFFFF);
            if (lParam) widget->update();
            return 0;
        // Goes straight to Click, so the button is not drawn pressed and the focus stays where it
        // is.
        case BM_CLICK: Click(); return 0;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }

    // 0 unchecked, 1 checked, 2 the third state.
    int check = 0;
    // Whether the button is drawn pressed, by mouse, space key or BM_SETSTATE.
    bool pushed = false;
    // True from a mouse press to its release, also while the pointer is outside and pushed is
    // false.
    bool tracking = false;
};

// --- Statics -------------------------------------------------------------------------------------------

constexpr UINT STM_SETIMAGE = 0x0172;

// Shows a text or a picture, chosen by the type bits of the style. The parent is asked for the
// background on each paint, so a change of its colours shows after a repaint.
class StaticHost : public WindowHost {
public:
    bool PaintsItself() const override { return true; }
    CWnd* MakeDefaultObject() override { return new CStatic; }
    void TextChanged() override { widget->update(); }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r{0, 0, widget->width(), widget->height()};
            const HWND parent = ::GetParent(hwnd);
            // The parent gets the DC before anything is drawn and may set a text colour on it,
            // which the text below then keeps while the control is enabled. If it returns no
            // brush, the background is left as it is.
            HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(::SendMessage(parent, WM_CTLCOLORSTATIC,
                                                                             reinterpret_cast<WPARAM>(dc), LPARAM(hwnd)))
                                  : nullptr;
            if (brush) ::FillRect(dc, &r, brush);
            if ((style & SS_TYPEMASK) == SS_BITMAP) {
                // Drawn at the top left in its own size, neither scaled nor centred.
                if (!bitmap.isNull()) DrawImage(dc, bitmap, RECT{0, 0, bitmap.width(), bitmap.height()});
            } else {
                ::SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
                ::SetBkMode(dc, TRANSPARENT);
                // Text wraps at words by default, and the type bits choose centred or
                // right-aligned lines.
                UINT format = DT_WORDBREAK;
                if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
                if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
                // DT_VCENTER works only together with DT_SINGLELINE, so the word wrap has to go
                // when the text is centred vertically.
                if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
                ::SetTextColor(dc, widget->isEnabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT));
                ::DrawText(dc, text.c_str(), int(text.size()), &r, format);
            }
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case STM_SETIMAGE: {
            const QImage* image = ImageOfBitmap(reinterpret_cast<HBITMAP>(lParam));
            // The host keeps a QImage of its own and not the handle. A handle without an image
            // clears the picture.
            bitmap = image ? *image : QImage();
            widget->update();
            return 0;
        }
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    QImage bitmap;
};

// --- Edits ---------------------------------------------------------------------------------------------

class EditHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CEdit; }
    // The cast holds because CreateSimpleControlHost gives this host a QLineEdit and no other
    // widget.
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget); }
    // Brings the line edit in step with the style bits and the password character. It sets each
    // property anew from the current state, so it may be called as often as needed, and whoever
    // changes style or passwordChar has to call it.
    void Apply() {
        QLineEdit* e = Line();
        // Either the style or a character hides the text, so clearing the character alone does not
        // show it while ES_PASSWORD is set. The character only switches hiding on; what is drawn
        // in its place is Qt's choice.
        e->setEchoMode((style & ES_PASSWORD) || passwordChar ? QLineEdit::Password : QLineEdit::Normal);
        Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft;
        if (style & ES_CENTER) align = Qt::AlignVCenter | Qt::AlignHCenter;
        // Tested after ES_CENTER, so it wins if both bits are set.
        if (style & ES_RIGHT) align = Qt::AlignVCenter | Qt::AlignRight;
        e->setAlignment(align);
        e->setReadOnly(style & ES_READONLY);
        // One validator is made and then kept, so repeated calls do not pile up children of the
        // line edit. The pattern accepts an empty text, otherwise the last digit could not be
        // deleted.
        if (style & ES_NUMBER) {
            if (!e->validator())
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        } else if (e->validator()) {
            // Reached when ES_NUMBER has been taken away; without this the edit would go on
            // refusing letters.
            delete e->validator();
            e->setValidator(nullptr);
        }
    }
    void StyleChanged(DWORD, DWORD) override { Apply(); }
    void TextChanged() override {
        // Skips the write when the line edit already shows the text, so an unchanged text causes
        // no second update.
        if (Line()->text() != QString::fromStdWString(text)) limit->SetText(QString::fromStdWString(text));
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            // A null pointer empties the edit. What the user types goes into the line edit and is
            // not copied to text here, which is why WM_GETTEXT reads the line edit.
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
            limit->SetText(QString::fromStdWString(text));
            return TRUE;
        case WM_GETTEXT: return CopyText(Line()->text(), wParam, lParam);
        case WM_GETTEXTLENGTH: return Line()->text().size();
        case WM_SETFOCUS:
            // The default handling runs first, so a handler of EN_SETFOCUS that selects text, for
            // example, acts after it and is not undone by it.
            CallQtDefault(message);
            NotifyCommand(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            CallQtDefault(message);
            NotifyCommand(EN_KILLFOCUS);
            return 0;
        // The value is cut to INT_MAX before it is narrowed; 0xFFFFFFFF would otherwise turn into
        // a limit of -1.
        case EM_LIMITTEXT: limit->SetLimit(int(std::min<WPARAM>(wParam, INT_MAX))); return 0;
        case EM_GETLIMITTEXT: return limit->Limit();
        case EM_SETSEL:
            // A start of -1 removes the selection, and a negative end means the end of the text.
            // Qt wants a start and a length: 2 and 4 become (2, 2), and 0 and -1 on five
            // characters become (0, 5), which selects all.
            if (int(wParam) == -1)
                Line()->deselect();
            else
                Line()->setSelection(int(wParam), (int(lParam) < 0 ? Line()->text().size() : int(lParam)) - int(wParam));
            return 0;
        case EM_GETSEL: {
            // Without a selection both ends are the cursor position. With "cd" selected in
            // "abcdef" the start is 2 and the end is 2 + 2 = 4.
            const int start = Line()->hasSelectedText() ? Line()->selectionStart() : Line()->cursorPosition();
            const int end = start + int(Line()->selectedText().size());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
            // The packed result has 16 bits for each end, so positions above 65535 come out whole
            // only through the pointers.
            return MAKELONG(unsigned(start), unsigned(end));
        }
        case EM_SETREADONLY:
            // The flag is kept in the style, because Apply reads it from there; set on the widget
            // alone it would be lost with the next Apply.
            if (wParam) style |= ES_READONLY; else style &= ~ES_READONLY;
            Apply();
            return TRUE;
        case EM_SETPASSWORDCHAR:
            passwordChar = wchar_t(wParam);
            Apply();
            return 0;
        // No balloon is shown, and the answer 0 tells the caller so.
        case EM_SHOWBALLOONTIP: return 0;
        // Asks the dialog to leave characters and arrow keys to the edit instead of using them to
        // move between controls.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    // Zero when no character is set; Apply tests only whether it is zero.
    wchar_t passwordChar = 0;
    TypingLimit* limit = nullptr;  // owned by the line edit
};

// --- Combo boxes ------------------------------------------------------------------------------------------

class ComboHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CComboBox; }
    QComboBox* Box() const { return static_cast<QComboBox*>(widget); }
    QSize ConstrainSize(const QSize& requested) const override {
        // The requested height includes the dropped list; the window is the field alone.
        const int field = std::max(22, widget->sizeHint().height());
        // Asked for 100 x 200 with a field height of 24, the window becomes 100 x 24. A request
        // lower than the field, such as 18, is kept.
        return QSize(requested.width(), std::min(requested.height(), field));
    }
    // Qt's activated comes from a choice by the user, so selections made by message do not reach
    // the parent through it. The other two connections also fire for changes made by code and need
    // the flag or must do no harm then.
    void Connect() {
        QObject::connect(Box(), QOverload<int>::of(&QComboBox::activated), [this](int index) {
            // Qt also reports a choice of the item that is already selected. The parent is told
            // only of a real change, which is why each message that moves the selection must
            // update lastIndex.
            if (index == lastIndex) return;
            lastIndex = index;
            NotifyCommand(CBN_SELCHANGE);
        });
        QObject::connect(Box(), &QComboBox::editTextChanged, [this](const QString&) {
            // The text also changes when the host itself writes it; programmatic keeps that from
            // looking like typing.
            if (!programmatic && Box()->isEditable()) NotifyCommand(CBN_EDITCHANGE);
        });
        QObject::connect(Box(), QOverload<int>::of(&QComboBox::currentIndexChanged), [this](int) { ShowItemWhole(); });
    }
    // Called once the style is known: the edit of a CBS_DROPDOWN box keeps its limit as an edit does.
    void SetupEdit() {
        // Only an editable box has a line edit, so this must run after setEditable. In a drop-down
        // list limit stays null, and the methods that use it then do nothing.
        if (Box()->lineEdit()) limit = new TypingLimit(Box()->lineEdit());
    }
    void SetEditText(const QString& s) {
        if (!limit) return;
        // The old value is put back instead of false, because callers such as CB_RESETCONTENT have
        // set the flag already and still need it after this call.
        const bool outer = programmatic;
        programmatic = true;
        limit->SetText(s);
        programmatic = outer;
    }
    // The box puts the picked item into its edit through Qt's maxLength, which may have cut it.
    void ShowItemWhole() {
        if (!limit) return;
        const int index = Box()->currentIndex();
        // The item list holds the full text, so it is the source when the edit shows something
        // shorter. An index of -1 has no item to take the text from.
        if (index >= 0 && Box()->lineEdit()->text() != Box()->itemText(index))
            SetEditText(Box()->itemText(index));
        else
            limit->Fit();
    }
    // Returns the position where the item ended up. An index below 0 or past the end appends,
    // which is how CB_ADDSTRING uses it with -1.
    int Insert(int index, const QString& s) {
        // Read before the insert, because Qt makes the first item put into an empty box the
        // current one, and that must be undone further down.
        const int before = Box()->currentIndex();
        QSignalBlocker block(Box());
        programmatic = true;
        // A sorted box finds the place itself, whatever index was asked for. The item goes behind
        // its equals, ignoring case: "banana" put into "Apple", "Cherry" lands at 1.
        if (style & CBS_SORT) {
            index = 0;
            while (index < Box()->count() && QString::compare(Box()->itemText(index), s, Qt::CaseInsensitive) <= 0) ++index;
        }
        if (index < 0 || index > Box()->count()) index = Box()->count();
        // The item data starts as 0, so CB_GETITEMDATA has a defined answer before anything is
        // stored.
        Box()->insertItem(index, s, QVariant::fromValue<qulonglong>(0));
        // The system's combo box keeps no selection until one is made.
        if (before < 0) Box()->setCurrentIndex(-1);
        // An item inserted above the selected one moves it down, say from 2 to 3. Without this
        // update a choice of the same item would be reported as a change.
        lastIndex = Box()->currentIndex();
        programmatic = false;
        return index;
    }
    // Searches in a circle from the item after start and looks at start last: with four items and
    // a start of 1 the order is 2, 3, 0, 1. A start of -1 begins at the top. In an empty box the
    // loop does not run, so the remainder by n is not taken with zero.
    int Find(int start, const QString& s, bool exact) const {
        const int n = Box()->count();
        for (int k = 1; k <= n; ++k) {
            const int i = (start + k + n) % n;
            const QString t = Box()->itemText(i);
            // Both ways ignore case; exact compares the whole text, the other only its beginning.
            if (exact ? QString::compare(t, s, Qt::CaseInsensitive) == 0 : t.startsWith(s, Qt::CaseInsensitive)) return i;
        }
        return CB_ERR;
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        QComboBox* box = Box();
        switch (message) {
        case CB_ADDSTRING: return Insert(-1, QText(lParam));
        case CB_INSERTSTRING: return Insert(int(wParam), QText(lParam));
        case CB_DELETESTRING:
            if (int(wParam) < 0 || int(wParam) >= box->count()) return CB_ERR;
            {
                // The block of its own is needed because the later case labels may not jump over
                // the blocker's construction. It also ends the blocking before the count is
                // returned.
                QSignalBlocker block(box);
                box->removeItem(int(wParam));
                // Removing an item can move or change the current one, so the remembered index is
                // taken from the box again.
                lastIndex = box->currentIndex();
            }
            return box->count();
        case CB_RESETCONTENT: {
            QSignalBlocker block(box);
            programmatic = true;
            box->clear();
            // Clearing the items is followed by clearing the edit, so that no text of a removed
            // item or of the user stays behind.
            SetEditText(QString());
            programmatic = false;
            // With nothing selected, a choice of the first item counts as a change again.
            lastIndex = -1;
            return 0;
        }
        case CB_GETCOUNT: return box->count();
        case CB_GETCURSEL: return box->currentIndex();
        case CB_SETCURSEL: {
            const int i = int(wParam);
            QSignalBlocker block(box);
            programmatic = true;
            // An index outside the list removes the selection and the message answers CB_ERR, so
            // -1 clears the box and still returns an error value.
            box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
            // The blocked signals also silence the handler from Connect that does this, so it has
            // to be called by hand.
            ShowItemWhole();
            programmatic = false;
            lastIndex = box->currentIndex();
            return i >= 0 && i < box->count() ? i : CB_ERR;
        }
        case CB_GETLBTEXT:
            if (int(wParam) < 0 || int(wParam) >= box->count()) return CB_ERR;
            // No size is passed, so the buffer must hold the length from CB_GETLBTEXTLEN and one
            // more for the closing zero.
            return CopyText(box->itemText(int(wParam)), 0, lParam);
        case CB_GETLBTEXTLEN:
            if (int(wParam) < 0 || int(wParam) >= box->count()) return CB_ERR;
            // Counted after the conversion to wchar_t, in the units CopyText writes. Where wchar_t
            // has 32 bits, a character that QString stores as two units counts as one here.
            return box->itemText(int(wParam)).toStdWString().size();
        case CB_FINDSTRING: return Find(int(wParam), QText(lParam), false);
        case CB_FINDSTRINGEXACT: return Find(int(wParam), QText(lParam), true);
        case CB_SELECTSTRING: {
            const int i = Find(int(wParam), QText(lParam), false);
            // Uses the CB_SETCURSEL branch so that the edit text and lastIndex are kept in step.
            // If nothing matches, the selection stays as it was.
            if (i != CB_ERR) SystemProc(CB_SETCURSEL, WPARAM(i), 0);
            return i;
        }
        case CB_GETITEMDATA:
            if (int(wParam) < 0 || int(wParam) >= box->count()) return CB_ERR;
            return LRESULT(box->itemData(int(wParam)).value<qulonglong>());
        case CB_SETITEMDATA:
            if (int(wParam) < 0 || int(wParam) >= box->count()) return CB_ERR;
            // Stored as a 64-bit number, wide enough for a pointer passed in lParam.
            box->setItemData(int(wParam), QVariant::fromValue<qulonglong>(qulonglong(lParam)));
            return 0;
        case CB_LIMITTEXT:
            // Without an edit there is nothing to limit, yet the message still answers TRUE.
            if (limit) limit->SetLimit(int(std::min<WPARAM>(wParam, INT_MAX)));
            return TRUE;
        case CB_SHOWDROPDOWN:
            if (wParam) box->showPopup(); else box->hidePopup();
            return TRUE;
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
            // In a drop-down list this writes nothing, since limit is null; only text takes the
            // new value.
            SetEditText(QString::fromStdWString(text));
            return TRUE;
        case WM_GETTEXT: return CopyText(box->currentText(), wParam, lParam);
        case WM_GETTEXTLENGTH: return box->currentText().toStdWString().size();
        case WM_SETFOCUS:
            CallQtDefault(message);
            NotifyCommand(CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            CallQtDefault(message);
            NotifyCommand(CBN_KILLFOCUS);
            return 0;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    // The selection the parent knows of, -1 for none. It has to follow each change made by
    // message.
    int lastIndex = -1;
    // True while the host changes the box itself, so that the change is not reported as typing.
    bool programmatic = false;
    QPointer<TypingLimit> limit;  // owned by the box's line edit; none in a drop-down list
};

// --- List boxes ---------------------------------------------------------------------------------------------

class ListBoxHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CListBox; }
    // In a Qt scroll area the mouse events arrive at the viewport and not at the outer widget.
    QWidget* InputWidget() const override { return List()->viewport(); }
    QListWidget* List() const { return static_cast<QListWidget*>(widget); }
    void Connect() {
        // After the selection has moved (the current row changes before it), so that LB_GETCURSEL in
        // the handler gives the new row.
        QObject::connect(List(), &QListWidget::itemSelectionChanged, [this] {
            // A list without LBS_NOTIFY tells its parent nothing, and changes made by message are
            // not reported either.
            if (programmatic || !(style & LBS_NOTIFY)) return;
            NotifyCommand(LBN_SELCHANGE);
        });
        QObject::connect(List(), &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
            if (style & LBS_NOTIFY) NotifyCommand(LBN_DBLCLK);
        });
    }
    // Follows the same rules as the combo box: LBS_SORT overrides the index and puts equals in
    // order of arrival, and an index out of range appends.
    int Insert(int index, const QString& s) {
        QListWidget* list = List();
        if (style & LBS_SORT) {
            index = 0;
            while (index < list->count() && QString::compare(list->item(index)->text(), s, Qt::CaseInsensitive) <= 0) ++index;
        }
        if (index < 0 || index > list->count()) index = list->count();
        auto* item = new QListWidgetItem(s);
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
        // The flag covers the insert, as a change of the selection caused by it is not the user's.
        programmatic = true;
        // From here on the list owns the item.
        list->insertItem(index, item);
        programmatic = false;
        return index;
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        QListWidget* list = List();
        const int i = int(wParam);
        // Worked out for each message but meaningful only where wParam is an index. It reflects
        // the list before the message changes it, so LB_SETCURSEL can still use it for its result.
        const bool valid = i >= 0 && i < list->count();
        switch (message) {
        case LB_ADDSTRING: return Insert(-1, QText(lParam));
        case LB_INSERTSTRING: return Insert(i, QText(lParam));
        case LB_DELETESTRING:
            if (!valid) return LB_ERR;
            programmatic = true;
            // takeItem hands the item back to the caller, so it would leak without the delete.
            delete list->takeItem(i);
            programmatic = false;
            return list->count();
        case LB_RESETCONTENT:
            programmatic = true;
            list->clear();
            programmatic = false;
            return 0;
        case LB_GETCOUNT: return list->count();
        case LB_GETCURSEL: {
            // The selection is asked for and not the current row, because clearing the selection,
            // as LB_SETCURSEL does with -1, leaves Qt's current row in place.
            const auto selected = list->selectedItems();
            return selected.isEmpty() ? LB_ERR : list->row(selected.front());
        }
        case LB_SETCURSEL:
            programmatic = true;
            if (valid)
                list->setCurrentRow(i);
            else
                list->clearSelection();
            programmatic = false;
            return valid ? i : LB_ERR;
        case LB_GETTEXT: return valid ? CopyText(list->item(i)->text(), 0, lParam) : LB_ERR;
        case LB_GETTEXTLEN: return valid ? LRESULT(list->item(i)->text().toStdWString().size()) : LB_ERR;
        case LB_GETITEMDATA: return valid ? LRESULT(list->item(i)->data(Qt::UserRole).value<qulonglong>()) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid) return LB_ERR;
            list->item(i)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(qulonglong(lParam)));
            return 0;
        case LB_FINDSTRINGEXACT: {
            const QString s = QText(lParam);
            const int n = list->count();
            for (int k = 1; k <= n; ++k) {
                // The same circle as in the combo box's Find: it starts behind row i, so -1 begins
                // at row 0, and it looks at i itself last.
                const int r = (i + k + n) % n;
                if (QString::compare(list->item(r)->text(), s, Qt::CaseInsensitive) == 0) return r;
            }
            return LB_ERR;
        }
        case LB_GETTOPINDEX: {
            // The item under a point just inside the top left corner is the first visible one. An
            // empty list has none there and answers 0.
            QListWidgetItem* top = list->itemAt(2, 2);
            return top ? list->row(top) : 0;
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    bool programmatic = false;
};

// --- IP address -------------------------------------------------------------------------------------------------

constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_SETFOCUS = WM_USER + 104;
constexpr UINT IPM_ISBLANK = WM_USER + 105;

// The whole address is one line edit with dotted text, not four separate fields. Setting and
// reading therefore go through text, and an address may be partly filled.
class IpAddressHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CIPAddressCtrl; }
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget); }
    void Setup() {
        Line()->setAlignment(Qt::AlignCenter);
        // One field is 0 to 255 or empty: the first two choices cover 250 to 255 and 200 to 249,
        // the last one up to 199. "256" fits none of them. Being optional, a field may stay empty
        // while the user is still typing.
        const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?");
        Line()->setValidator(new QRegularExpressionValidator(
            QRegularExpression(octet + "(\\." + octet + "){0,3}"), Line()));
        // textEdited reports changes by the user and not those by setText or clear, so
        // IPM_SETADDRESS and IPM_CLEARADDRESS send no notification.
        QObject::connect(Line(), &QLineEdit::textEdited, [this](const QString&) {
            NMHDR header{};
            header.code = IPN_FIELDCHANGED;
            NotifyParent(&header);
            NotifyCommand(EN_CHANGE);
        });
    }
    // Fields that hold a number, and the address with the first field in the highest byte.
    int Parse(DWORD* address) const {
        const QStringList parts = Line()->text().split(QLatin1Char('.'));
        int filled = 0;
        DWORD value = 0;
        for (int i = 0; i < 4; ++i) {
            // A missing field is treated like an empty one: "10..3" gives 10, nothing, 3 and
            // nothing, so the address is 0x0A000300 and two fields count as filled.
            const QString part = i < parts.size() ? parts[i] : QString();
            bool ok = false;
            const int n = part.toInt(&ok);
            if (ok) ++filled;
            value = (value << 8) | DWORD(ok ? std::clamp(n, 0, 255) : 0);
        }
        // IPM_ISBLANK passes null, as it needs only the count.
        if (address) *address = value;
        return filled;
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case IPM_CLEARADDRESS: Line()->clear(); return 0;
        case IPM_SETADDRESS: {
            const DWORD a = DWORD(lParam);
            // The first field is the highest byte: 0xC0A80001 is written as 192.168.0.1.
            Line()->setText(QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF));
            return 1;
        }
        case IPM_GETADDRESS: return Parse(reinterpret_cast<DWORD*>(lParam));
        // Blank means that no field holds a number; dots alone still count as blank.
        case IPM_ISBLANK: return Parse(nullptr) == 0;
        case IPM_SETFOCUS: Line()->setFocus(); return 0;
        case WM_SETTEXT: Line()->setText(QText(lParam)); return TRUE;
        case WM_GETTEXT: return CopyText(Line()->text(), wParam, lParam);
        case WM_GETTEXTLENGTH: return Line()->text().size();
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
};

// --- Date and time ------------------------------------------------------------------------------------------------

constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr UINT DTM_SETRANGE = 0x1004;
constexpr UINT DTM_SETFORMAT = 0x1032;

// The header must stay the first member. The parent receives a pointer to it and casts that to the
// whole structure.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};

// The day of the week is ignored, as the date fixes it. Numbers that form no date give an invalid
// QDateTime.
QDateTime ToQDateTime(const SYSTEMTIME& st) {
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

SYSTEMTIME FromQDateTime(const QDateTime& t) {
    SYSTEMTIME st{};
    st.wYear = WORD(t.date().year());
    st.wMonth = WORD(t.date().month());
    st.wDay = WORD(t.date().day());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0; the remainder turns 7
    // into 0 and leaves the rest.
    st.wDayOfWeek = WORD(t.date().dayOfWeek() % 7);
    st.wHour = WORD(t.time().hour());
    st.wMinute = WORD(t.time().minute());
    st.wSecond = WORD(t.time().second());
    st.wMilliseconds = WORD(t.time().msec());
    return st;
}

class DateTimeHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CDateTimeCtrl; }
    QDateTimeEdit* Edit() const { return static_cast<QDateTimeEdit*>(widget); }
    // Reads the style, so it runs from AfterControlCreated and not at construction. It connects a
    // signal and must run once per control, otherwise the parent would be told twice of each
    // change.
    void Setup() {
        QDateTimeEdit* e = Edit();
        // DTS_TIMEFORMAT consists of several bits and shares one with DTS_UPDOWN. Testing for any
        // of them would turn a date with up-down buttons into a time.
        if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
            e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        else if (style & DTS_LONGDATEFORMAT)
            e->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
        else
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The calendar is offered for dates only, and not if the style asks for up-down buttons.
        e->setCalendarPopup(!(style & DTS_UPDOWN) && (style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
        // Set before the signal is connected, so the starting value is not reported to the parent.
        e->setDateTime(QDateTime::currentDateTime());
        QObject::connect(e, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime& t) {
            if (programmatic) return;
            NMDATETIMECHANGE change{};
            change.nmhdr.code = DTN_DATETIMECHANGE;
            change.dwFlags = GDT_VALID;
            change.st = FromQDateTime(t);
            NotifyParent(&change.nmhdr);
        });
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case DTM_GETSYSTEMTIME:
            // A null pointer is allowed and leaves only the answer, which is GDT_VALID in each
            // case because the control has no empty state.
            if (lParam) *reinterpret_cast<SYSTEMTIME*>(lParam) = FromQDateTime(Edit()->dateTime());
            return GDT_VALID;
        case DTM_SETSYSTEMTIME:
            // Refuses a null time instead of clearing the control; the value stays.
            if (!lParam) return FALSE;
            programmatic = true;
            Edit()->setDateTime(ToQDateTime(*reinterpret_cast<const SYSTEMTIME*>(lParam)));
            programmatic = false;
            return TRUE;
        case DTM_SETFORMAT: {
            // The control's pictures read as Qt's ("tt" is the AM/PM marker there).
            QString f = QText(lParam);
            f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
            Edit()->setDisplayFormat(f);
            return TRUE;
        }
        case DTM_SETRANGE: {
            // lParam points to two times, the lower bound first. Bit 1 of wParam says that the
            // first one counts and bit 2 the second, so a bound without its bit is not read.
            auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!range) return FALSE;
            if (wParam & 1) Edit()->setMinimumDateTime(ToQDateTime(range[0]));
            if (wParam & 2) Edit()->setMaximumDateTime(ToQDateTime(range[1]));
            return TRUE;
        }
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    bool programmatic = false;
};

// --- Sliders --------------------------------------------------------------------------------------------------------

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;

// Draws itself in parts that the parent can take over by custom draw, and works along one axis so
// that both directions share the arithmetic. Mouse, keys and TBM_SETPOS go through SetPosition,
// which keeps the position in range and sends the scroll messages.
class SliderHost : public WindowHost {
public:
    bool PaintsItself() const override { return true; }
    CWnd* MakeDefaultObject() override { return new CSliderCtrl; }
    bool Vertical() const { return style & TBS_VERT; }
    // The size along the way of the thumb, while Breadth is the size across it. Swapping the two
    // is all that makes a vertical slider.
    int Length() const { return Vertical() ? widget->height() : widget->width(); }
    int Breadth() const { return Vertical() ? widget->width() : widget->height(); }
    // Odd, so that the thumb has the same 5 pixels on both sides of its centre.
    static constexpr int kThumbLength = 11;
    // Free space at both ends of the channel. It is larger than half the thumb, which therefore
    // stays inside the control at either end.
    static constexpr int kMargin = 8;

    RECT ChannelRect() const {
        const int b = Breadth();
        // The channel is 4 pixels thick and centred, moved up by 3 if room for ticks is needed:
        // with a breadth of 30 it starts at 13 without ticks and at 10 with them. It does not come
        // closer to the edge than 2.
        const int a = std::max(2, (b - 4) / 2 - ((style & TBS_NOTICKS) ? 0 : 3));
        return Vertical() ? RECT{a, kMargin, a + 4, Length() - kMargin} : RECT{kMargin, a, Length() - kMargin, a + 4};
    }
    int ThumbCentre() const {
        const int span = Length() - 2 * kMargin;
        // At least 1, so an empty range does not divide by zero and puts the thumb at the start.
        const int range = std::max(1, maximum - minimum);
        // Multiplied in 64 bits, as position times pixels could overflow an int. A width of 216
        // leaves a span of 200, so position 25 of 0 to 100 lies at 8 + 50 = 58.
        return kMargin + int((long long)(position - minimum) * span / range);
    }
    RECT ThumbRect() const {
        const RECT c = ChannelRect();
        const int centre = ThumbCentre();
        const int half = kThumbLength / 2;
        // The thumb reaches 8 pixels past the channel on both sides. Right and bottom lie one past
        // the last pixel, hence the + 1 after the centre.
        if (Vertical()) return RECT{c.left - 8, centre - half, c.right + 8, centre + half + 1};
        return RECT{centre - half, c.top - 8, centre + half + 1, c.bottom + 8};
    }
    void SetPosition(int p, bool notify, UINT code) {
        // std::clamp needs its lower bound not to exceed the upper one. With a reversed range the
        // position is held at the minimum.
        p = std::clamp(p, minimum, std::max(minimum, maximum));
        const bool changed = p != position;
        position = p;
        if (changed) widget->update();
        // Sent even if the position did not change, because the end of a drag or key press is
        // reported by calling this with the current position.
        if (notify) {
            const HWND parent = ::GetParent(hwnd);
            // The position is stored first, so a handler may ask the slider for it. The message
            // itself has only 16 bits for it beside the code.
            if (parent) ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, unsigned(position)), LPARAM(hwnd));
        }
    }
    // The reverse of ThumbCentre: with a span of 200 and a range of 0 to 100, pixel 58 gives 25. A
    // pixel in the margin gives a value outside the range, such as -4 for pixel 0, which
    // SetPosition then clamps.
    int PositionAt(int along) const {
        const int span = std::max(1, Length() - 2 * kMargin);
        return minimum + int(std::lround(double(along - kMargin) * (maximum - minimum) / span));
    }
    // Draws one part in the standard look. Paint calls it for the parts that the parent did not
    // draw itself.
    void DrawDefault(HDC dc, DWORD_PTR part) {
        QPainter* p = dc->Painter();
        if (!p) return;
        if (part == TBCD_TICS) {
            // Ticks are drawn only for TBS_AUTOTICKS. The test of the frequency is needed, as the
            // loop below would not end with a step of 0 or less.
            if ((style & TBS_NOTICKS) || !(style & TBS_AUTOTICKS) || frequency <= 0) return;
            const RECT c = ChannelRect();
            const int span = Length() - 2 * kMargin;
            const int range = std::max(1, maximum - minimum);
            // Ticks count from the minimum, so the maximum gets one only if the step fits: 0 to
            // 100 in steps of 30 marks 0, 30, 60 and 90.
            for (int v = minimum; v <= maximum; v += frequency) {
                // The same formula as in ThumbCentre, so that a tick stands exactly under the
                // thumb at its value. The 9 pixels of distance leave one free pixel beside the
                // thumb, which reaches 8.
                const int at = kMargin + int((long long)(v - minimum) * span / range);
                if (Vertical())
                    p->fillRect(QRect(c.right + 9, at, 3, 1), Qt::black);
                else
                    p->fillRect(QRect(at, c.bottom + 9, 1, 3), Qt::black);
            }
        } else if (part == TBCD_CHANNEL) {
            RECT c = ChannelRect();
            ::DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
        } else if (part == TBCD_THUMB) {
            const RECT t = ThumbRect();
            p->fillRect(QRect(t.left, t.top, t.right - t.left, t.bottom - t.top),
                        dragging ? QColor(204, 228, 247) : QColor(0, 120, 215));
        }
    }
    // Asks the parent about one stage of the painting. Its answer is a set of CDRF_ flags, which
    // decide what Paint still does.
    LRESULT CustomDraw(HDC dc, DWORD stage, DWORD_PTR item, RECT rc, UINT state) {
        NMCUSTOMDRAW draw{};
        draw.hdr.code = NM_CUSTOMDRAW;
        draw.dwDrawStage = stage;
        draw.hdc = dc;
        draw.rc = rc;
        draw.dwItemSpec = item;
        draw.uItemState = state;
        return NotifyParent(&draw.hdr);
    }
    void Paint() {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        const RECT client{0, 0, widget->width(), widget->height()};
        // The parent is asked about the whole control first. CDRF_SKIPDEFAULT ends the matter, and
        // only CDRF_NOTIFYITEMDRAW makes Paint ask about the single parts.
        const LRESULT whole = CustomDraw(dc, CDDS_PREPAINT, 0, client, 0);
        if (!(whole & CDRF_SKIPDEFAULT)) {
            const UINT disabled = widget->isEnabled() ? 0 : CDIS_DISABLED;
            struct Part { DWORD_PTR item; RECT rect; UINT state; };
            // The order is the order of painting: the thumb comes last so that it covers the
            // channel.
            const Part parts[] = {
                {TBCD_TICS, client, disabled},
                {TBCD_CHANNEL, ChannelRect(), disabled},
                {TBCD_THUMB, ThumbRect(), disabled | (dragging ? CDIS_SELECTED : 0) | (hot ? CDIS_HOT : 0)},
            };
            for (const Part& part : parts) {
                // If the parent did not ask for the parts, this value stays and each one is drawn
                // in the standard way.
                LRESULT r = CDRF_DODEFAULT;
                if (whole & CDRF_NOTIFYITEMDRAW) r = CustomDraw(dc, CDDS_ITEMPREPAINT, part.item, part.rect, part.state);
                if (!(r & CDRF_SKIPDEFAULT)) DrawDefault(dc, part.item);
            }
        }
        ::EndPaint(hwnd, &ps);
    }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Decoded for each message, though it is a point only for the mouse messages; the others
        // do not use it.
        const QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const int along = Vertical() ? at.y() : at.x();
        switch (message) {
        case WM_PAINT: Paint(); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: {
            ::SetFocus(hwnd);
            const RECT t = ThumbRect();
            // The QRect made from two points includes both, while a RECT ends one past its last
            // pixel, hence the - 1.
            if (QRect(QPoint(t.left, t.top), QPoint(t.right - 1, t.bottom - 1)).contains(at)) {
                dragging = true;
                ::SetCapture(hwnd);
                widget->update();
            } else {
                // A press beside the thumb moves by one page towards the pointer and does not jump
                // to it: from 50 with a page of 20, a press at 80 goes to 70.
                const int target = PositionAt(along);
                SetPosition(target < position ? position - page : position + page, true,
                            target < position ? TB_PAGEUP : TB_PAGEDOWN);
                SetPosition(position, true, TB_ENDTRACK);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            const RECT t = ThumbRect();
            // Kept for the custom draw, where the parent sees it as CDIS_HOT; the standard look
            // does not use it.
            const bool nowHot = QRect(QPoint(t.left, t.top), QPoint(t.right - 1, t.bottom - 1)).contains(at);
            if (nowHot != hot) {
                hot = nowHot;
                widget->update();
            }
            // The centre of the thumb goes to the pointer, wherever on the thumb the drag began.
            // The parent hears of each move.
            if (dragging) SetPosition(PositionAt(along), true, TB_THUMBTRACK);
            return 0;
        }
        case WM_LBUTTONUP:
            if (dragging) {
                // Cleared before the messages go out, so a move that arrives while a handler runs
                // no longer drags. The final position is reported first and the end of tracking
                // after it.
                dragging = false;
                ::ReleaseCapture();
                SetPosition(position, true, TB_THUMBPOSITION);
                SetPosition(position, true, TB_ENDTRACK);
                widget->update();
            }
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
            case VK_LEFT:
            // Left and up lower the position in both directions of the slider. Each key press
            // counts as a complete move and is closed with TB_ENDTRACK.
            case VK_UP: SetPosition(position - line, true, TB_LINEUP); SetPosition(position, true, TB_ENDTRACK); return 0;
            case VK_RIGHT:
            case VK_DOWN: SetPosition(position + line, true, TB_LINEDOWN); SetPosition(position, true, TB_ENDTRACK); return 0;
            case VK_PRIOR: SetPosition(position - page, true, TB_PAGEUP); SetPosition(position, true, TB_ENDTRACK); return 0;
            case VK_NEXT: SetPosition(position + page, true, TB_PAGEDOWN); SetPosition(position, true, TB_ENDTRACK); return 0;
            case VK_HOME: SetPosition(minimum, true, TB_TOP); SetPosition(position, true, TB_ENDTRACK); return 0;
            case VK_END: SetPosition(maximum, true, TB_BOTTOM); SetPosition(position, true, TB_ENDTRACK); return 0;
            default: return WindowHost::SystemProc(message, wParam, lParam);
            }
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case TBM_GETPOS: return position;
        case TBM_GETRANGEMIN: return minimum;
        case TBM_GETRANGEMAX: return maximum;
        // Moves the thumb without telling the parent; the code is unused then.
        case TBM_SETPOS: SetPosition(int(lParam), false, 0); return 0;
        case TBM_SETRANGE:
            // Both bounds travel in one LPARAM, the minimum in the low word, and are read as
            // signed 16-bit numbers, so the range lies within -32768 to 32767.
            minimum = GET_X_LPARAM(lParam);
            maximum = GET_Y_LPARAM(lParam);
            // The old position may lie outside the new range. It is pulled in at once, even if
            // wParam asks for no repaint.
            position = std::clamp(position, minimum, std::max(minimum, maximum));
            if (wParam) widget->update();
            return 0;
        // Answers with the size used so far, so that a caller can restore it; TBM_SETLINESIZE does
        // the same.
        case TBM_SETPAGESIZE: { const int old = page; page = int(lParam); return old; }
        case TBM_SETLINESIZE: { const int old = line; line = int(lParam); return old; }
        case TBM_SETTICFREQ: frequency = int(wParam); widget->update(); return 0;
        case TBM_GETTHUMBRECT: if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(); return 0;
        case TBM_GETCHANNELRECT: if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(); return 0;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    // How far Page Up, Page Down and a press beside the thumb move; line is the step of the arrow
    // keys.
    int page = 20;
    int line = 1;
    // The distance between ticks in units of the range, not in pixels.
    int frequency = 1;
    bool dragging = false;
    bool hot = false;
};

// --- Progress bars ---------------------------------------------------------------------------------------------------

constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// A thin layer over QProgressBar, which holds range and value; the host adds only the step that Qt
// has no notion of.
class ProgressHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CProgressCtrl; }
    QProgressBar* Bar() const { return static_cast<QProgressBar*>(widget); }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case PBM_SETRANGE32: Bar()->setRange(int(wParam), int(lParam)); return 0;
        // The old value is read before the change, as it is the answer.
        case PBM_SETPOS: { const int old = Bar()->value(); Bar()->setValue(int(wParam)); return old; }
        case PBM_GETPOS: return Bar()->value();
        case PBM_SETSTEP: { const int old = step; step = int(wParam); return old; }
        case PBM_STEPIT: {
            const int old = Bar()->value();
            int next = old + step;
            // Past the end the bar starts again and keeps the excess: in 0 to 100, a step of 10
            // from 95 gives 105 and then 5. Exactly 100 is not past the end and stays.
            if (next > Bar()->maximum()) next = Bar()->minimum() + (next - Bar()->maximum());
            Bar()->setValue(next);
            return old;
        }
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    int step = 10;
};

// The multi-line edit has its own host because its Qt widget shares no text interface with
// QLineEdit. It reads and writes the widget directly and keeps no copy of the text.
class MultiLineEditHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CEdit; }
    QWidget* InputWidget() const override { return Edit()->viewport(); }
    QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget); }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT: Edit()->setPlainText(QText(lParam)); return TRUE;
        case WM_GETTEXT: {
            QString t = Edit()->toPlainText();
            // Qt ends a line with one character, Windows callers expect two. The replacement is
            // made on the copy that goes out, not in the widget.
            t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            return CopyText(t, wParam, lParam);
        }
        // Adds one for each line break, to match what WM_GETTEXT writes: "a", a break and "b"
        // count as 4.
        case WM_GETTEXTLENGTH: return Edit()->toPlainText().size() + Edit()->toPlainText().count(QLatin1Char('\n'));
        case EM_SETREADONLY: Edit()->setReadOnly(wParam != 0); return TRUE;
        case EM_SHOWBALLOONTIP: return 0;
        case WM_KEYDOWN:
            // Tab is swallowed, so it does not end up as a character in the text.
            if (wParam == VK_TAB) return 0;
            CallQtDefault(message);
            return 0;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
};

}  // namespace

// Makes the host and its widget for a window class and returns null for a name it does not know.
// The names are compared in lower case, so they must arrive that way. Nothing that depends on the
// style may be done here; that is the task of AfterControlCreated.
WindowHost* CreateSimpleControlHost(const std::wstring& name, QWidget* parent) {
    if (name == L"button") {
        auto* host = new ButtonHost;
        new HostWidget<QWidget>(host, parent);
        // Qt is not to give the button the focus by itself. AfterControlCreated allows the Tab key
        // for WS_TABSTOP, and a mouse press sets the focus in the button's own handler.
        host->widget->setFocusPolicy(Qt::NoFocus);
        return host;
    }
    if (name == L"static") {
        auto* host = new StaticHost;
        new HostWidget<QWidget>(host, parent);
        return host;
    }
    if (name == L"edit") {
        // The style is known only after creation; a multi-line edit is asked for through the class
        // name the layer gives it ("edit" with ES_MULTILINE is turned into it by CEdit::Create).
        auto* host = new EditHost;
        new HostWidget<QLineEdit>(host, parent);
        host->limit = new TypingLimit(host->Line());
        // textChanged also reports changes made by code, so WM_SETTEXT leads to EN_CHANGE as well
        // as typing does. The limit exists before this connection, because a text message relies
        // on it.
        QObject::connect(host->Line(), &QLineEdit::textChanged, [host](const QString&) { host->NotifyCommand(EN_CHANGE); });
        return host;
    }
    if (name == L"edit-multiline") {
        auto* host = new MultiLineEditHost;
        new HostScrollWidget<QPlainTextEdit>(host, parent);
        QObject::connect(host->Edit(), &QPlainTextEdit::textChanged, [host] { host->NotifyCommand(EN_CHANGE); });
        return host;
    }
    if (name == L"combobox") {
        auto* host = new ComboHost;
        new HostWidget<QComboBox>(host, parent);
        // These signals belong to the box itself, so they can be connected before it is known
        // whether the box will have an edit.
        host->Connect();
        return host;
    }
    if (name == L"listbox") {
        auto* host = new ListBoxHost;
        new HostScrollWidget<QListWidget>(host, parent);
        host->Connect();
        return host;
    }
    if (name == L"sysipaddress32") {
        auto* host = new IpAddressHost;
        new HostWidget<QLineEdit>(host, parent);
        host->Setup();
        return host;
    }
    if (name == L"sysdatetimepick32") {
        // Setup is not called here, because the format it chooses depends on the style.
        auto* host = new DateTimeHost;
        new HostWidget<QDateTimeEdit>(host, parent);
        return host;
    }
    if (name == L"msctls_trackbar32") {
        auto* host = new SliderHost;
        new HostWidget<QWidget>(host, parent);
        return host;
    }
    if (name == L"msctls_progress32") {
        auto* host = new ProgressHost;
        new HostWidget<QProgressBar>(host, parent);
        // Qt would write a percentage on the bar, which the system's control does not show.
        host->Bar()->setTextVisible(false);
        return host;
    }
    return nullptr;
}

// The second half of the creation, for what needs the style. It has to run once after the style is
// stored: a second run would give a combo box another limit and connect the date control again.
// Hosts of other kinds pass through unchanged.
void AfterControlCreated(WindowHost* host) {
    if (auto* edit = dynamic_cast<EditHost*>(host)) edit->Apply();
    if (auto* combo = dynamic_cast<ComboHost*>(host)) {
        // The kind is a number in the two lowest bits. The drop-down list has both set, so testing
        // single bits would take it for an editable box.
        combo->Box()->setEditable((host->style & 0x3) == CBS_DROPDOWN || (host->style & 0x3) == CBS_SIMPLE);
        // Must follow setEditable, which creates the line edit that the limit is attached to.
        combo->SetupEdit();
        combo->Box()->setCurrentIndex(-1);
    }
    if (auto* list = dynamic_cast<ListBoxHost*>(host)) {
        // Both styles of multiple selection get the same Qt mode, in which Ctrl and Shift extend
        // the selection.
        list->List()->setSelectionMode((host->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? QAbstractItemView::ExtendedSelection
                                                                                          : QAbstractItemView::SingleSelection);
        list->List()->setFrameShape((host->style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    if (auto* dt = dynamic_cast<DateTimeHost*>(host)) dt->Setup();
    // Only the Tab key is allowed here, as the button sets the focus itself when the mouse is
    // pressed on it.
    if (dynamic_cast<ButtonHost*>(host) && (host->style & WS_TABSTOP)) host->widget->setFocusPolicy(Qt::TabFocus);
}

}  // namespace mfc_internal

// --- Wrapper classes ----------------------------------------------------------------------------------------------------

using namespace mfc_internal;

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"BUTTON", caption, style | WS_CHILD, rect, parent, id);
}

// Draws nothing. A class for BS_OWNERDRAW buttons overrides it, and OnChildNotify calls it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Brings a message that went to the parent back to the button. The base class is asked first, and
// if it handles the message DrawItem is not called.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnChildNotify(message, wParam, lParam, result)) return TRUE;
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"STATIC", text, style | WS_CHILD, rect, parent, id);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The kind of widget is fixed when the window is made, so ES_MULTILINE has to be set now;
    // adding the bit later does not turn a line edit into a multi-line one.
    return CreateEx(0, (style & ES_MULTILINE) ? L"EDIT-MULTILINE" : L"EDIT", L"", style | WS_CHILD, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
    // Starts at 0, which is what the caller gets if the message fills in nothing.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = int(s);
    end = int(e);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"COMBOBOX", L"", style | WS_CHILD, rect, parent, id);
}

// Asks for the length first, since the text message has no size to limit it. An index out of range
// gives a negative length and so an empty text.
void CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    // One character more than the length, because the closing zero is written too; it is cut off
    // again afterwards so that it does not become part of the text.
    std::wstring buffer(size_t(length) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&buffer[0]));
    buffer.resize(size_t(length));
    text = CString(buffer);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"LISTBOX", L"", style | WS_CHILD, rect, parent, id);
}

// Works like GetLBText: length first, then a buffer with room for the closing zero, and an empty
// text for an index that does not exist.
void CListBox::GetText(int index, CString& text) const {
    const int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    std::wstring buffer(size_t(length) + 1, L'\0');
    SendMessage(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&buffer[0]));
    buffer.resize(size_t(length));
    text = CString(buffer);
}

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"SysIPAddress32", L"", style | WS_CHILD, rect, parent, id);
}
void CIPAddressCtrl::SetAddress(BYTE a, BYTE b, BYTE c, BYTE d) {
    // The first number becomes the highest byte: 192, 168, 0, 1 gives 0xC0A80001. Each byte is
    // widened before the shift so that the top bit does not land in a sign.
    SetAddress((DWORD(a) << 24) | (DWORD(b) << 16) | (DWORD(c) << 8) | DWORD(d));
}
void CIPAddressCtrl::SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, LPARAM(address)); }
// Returns how many fields hold a number. An empty field comes back as 0, so only the count tells
// it from a typed 0.
int CIPAddressCtrl::GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const {
    DWORD v = 0;
    const int n = GetAddress(v);
    a = BYTE(v >> 24);
    b = BYTE(v >> 16);
    c = BYTE(v >> 8);
    d = BYTE(v);
    return n;
}
int CIPAddressCtrl::GetAddress(DWORD& address) const {
    return int(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
}
void CIPAddressCtrl::ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
BOOL CIPAddressCtrl::IsBlank() const { return BOOL(SendMessage(IPM_ISBLANK)); }
// The field number is not used, as the control is one line edit; the focus goes to the whole of
// it.
void CIPAddressCtrl::SetFieldFocus(WORD) { SendMessage(IPM_SETFOCUS); }

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"SysDateTimePick32", L"", style | WS_CHILD, rect, parent, id);
}
// A null time makes the control answer FALSE and keep its value.
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
    return BOOL(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(time)));
}
BOOL CDateTimeCtrl::SetTime(const CTime& time) {
    SYSTEMTIME st{};
    time.GetAsSystemTime(st);
    return SetTime(&st);
}
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const {
    return DWORD(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
}
// Goes through SYSTEMTIME, so the result has whole seconds, and the control's time is taken as
// local time.
DWORD CDateTimeCtrl::GetTime(CTime& time) const {
    SYSTEMTIME st{};
    const DWORD r = GetTime(&st);
    time = CTime(st);
    return r;
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR format) { return BOOL(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format))); }
BOOL CDateTimeCtrl::SetRange(const CTime* minimum, const CTime* maximum) {
    SYSTEMTIME range[2]{};
    // Collects which bounds are given. With one pointer null that bound stays as it was, and with
    // both null nothing changes.
    WPARAM which = 0;
    if (minimum) { minimum->GetAsSystemTime(range[0]); which |= 1; }
    if (maximum) { maximum->GetAsSystemTime(range[1]); which |= 2; }
    return BOOL(SendMessage(DTM_SETRANGE, which, reinterpret_cast<LPARAM>(range)));
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"msctls_trackbar32", L"", style | WS_CHILD, rect, parent, id);
}
// Both bounds are packed into 16 bits each, which limits them to -32768 to 32767.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) { SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(minimum, maximum)); }
void CSliderCtrl::GetRange(int& minimum, int& maximum) const { minimum = GetRangeMin(); maximum = GetRangeMax(); }
int CSliderCtrl::GetRangeMin() const { return int(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return int(SendMessage(TBM_GETRANGEMAX)); }
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
int CSliderCtrl::GetPos() const { return int(SendMessage(TBM_GETPOS)); }
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, WPARAM(frequency)); }
int CSliderCtrl::SetPageSize(int size) { return int(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::SetLineSize(int size) { return int(SendMessage(TBM_SETLINESIZE, 0, size)); }
void CSliderCtrl::GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CSliderCtrl::GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"msctls_progress32", L"", style | WS_CHILD, rect, parent, id);
}
// The lower bound goes in wParam and the upper in lParam, each as a whole number, so this range is
// not limited to 16 bits.
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, WPARAM(lower), upper); }
int CProgressCtrl::SetPos(int position) { return int(SendMessage(PBM_SETPOS, WPARAM(position))); }
int CProgressCtrl::GetPos() const { return int(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
// Returns the position before the step, as SetPos does.
int CProgressCtrl::StepIt() { return int(SendMessage(PBM_STEPIT)); }

// --- CTime -----------------------------------------------------------------------------------------------------------

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // The C library counts years from 1900 and months from 0, so 2024 and March become 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Lets mktime find out whether summer time applies on that date; a fixed 0 would shift times
    // in summer by an hour.
    t.tm_isdst = -1;
    // The parts are read as local time. Values out of range are carried over, so 31 April becomes
    // 1 May, and a time that cannot be represented gives -1.
    time_ = std::mktime(&t);
}

// Day of the week and milliseconds are dropped; the first follows from the date, and the class
// counts whole seconds.
CTime::CTime(const SYSTEMTIME& st) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

namespace {
// Uses the form of localtime that writes into the caller's structure, so threads do not share a
// buffer.
std::tm Local(time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}
}  // namespace

int CTime::GetYear() const { return Local(time_).tm_year + 1900; }
int CTime::GetMonth() const { return Local(time_).tm_mon + 1; }
int CTime::GetDay() const { return Local(time_).tm_mday; }
int CTime::GetHour() const { return Local(time_).tm_hour; }
int CTime::GetMinute() const { return Local(time_).tm_min; }
int CTime::GetSecond() const { return Local(time_).tm_sec; }
// Counts Sunday as 1 to Saturday as 7, while the C library and SYSTEMTIME begin with Sunday as 0.
int CTime::GetDayOfWeek() const { return Local(time_).tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    const std::tm t = Local(time_);
    // The values follow the order of the SYSTEMTIME members, in which the day of the week stands
    // before the day of the month; swapping the two would still compile.
    st = SYSTEMTIME{WORD(t.tm_year + 1900), WORD(t.tm_mon + 1), WORD(t.tm_wday), WORD(t.tm_mday),
                    WORD(t.tm_hour), WORD(t.tm_min), WORD(t.tm_sec), 0};
    return TRUE;
}

CString CTime::Format(LPCTSTR format) const {
    const std::tm t = Local(time_);
    wchar_t buffer[256];
    // The buffer holds 255 characters and the closing zero. If the result does not fit, wcsftime
    // returns 0 and the caller gets an empty string, as it does for a null format.
    const size_t n = std::wcsftime(buffer, 256, format ? format : L"", &t);
    return CString(buffer, int(n));
}
