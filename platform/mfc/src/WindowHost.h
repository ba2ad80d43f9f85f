#pragma once
// The window behind a handle: a Qt widget with the state the system keeps per window (class,
// styles, id, text, font, surface, timers), the translation of its Qt events into messages, and
// the default processing of its kind. One WindowHost per window, owned by its widget.
#include "platform/mfc/CWnd.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mfc_internal {

// A Qt event being turned into a message; default processing of that message runs the widget's
// own Qt handling once.
struct QtEventContext {
    UINT message;
    std::function<bool()> callBase;
    bool baseCalled = false;
    bool baseResult = false;
};

class WindowHost {
public:
    WindowHost();
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    HWND hwnd = 0;
    QWidget* widget = nullptr;
    CWnd* wnd = nullptr;                    // receives the messages
    std::unique_ptr<CWnd> defaultObject;    // for windows made without an object of their own
    std::wstring className;                 // as registered
    UINT classStyle = 0;
    HBRUSH classBrush = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    std::wstring text;
    HFONT font = nullptr;
    HWND owner = 0;
    bool destroying = false;
    int dispatchDepth = 0;

    // What the screen shows of the window, for windows that paint through BeginPaint or GetDC.
    QImage surface;
    bool eraseNeeded = true;
    bool paintBegun = false;
    QRegion paintRegion;
    std::vector<QtEventContext> events;
    QSize lastSentSize{-1, -1};
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
    bool trackLeave = false;
    // The last press, to tell the second press of a double click.
    Qt::MouseButton lastPressButton = Qt::NoButton;
    ulong lastPressTime = 0;
    QPoint lastPressPos;
    bool lastPressDoubled = false;
    bool deferredPress = false;
    // Caption drag started by SC_MOVE.
    bool dragging = false;
    QPoint dragStartCursor;
    QPoint dragStartWindow;
    HRGN region = nullptr;
    std::vector<CWnd*> subclassChain;  // objects that handled the window before the current one

    // Default processing of this kind of window.
    virtual LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The object FromHandle answers for a window made without one (a CButton for a button).
    virtual CWnd* MakeDefaultObject();
    // Style bits changed by SetWindowLong (the visibility and enabled bits are applied already).
    virtual void StyleChanged(DWORD oldStyle, DWORD newStyle) {}
    virtual void TextChanged() {}
    // The widget that receives mouse and paint events (a scroll area's viewport).
    virtual QWidget* InputWidget() const { return widget; }
    // Whether default WM_PAINT processing is the system's (erase and validate) rather than Qt's.
    virtual bool PaintsItself() const { return false; }
    // The size the window takes when asked for one (a combo box keeps the height of its field).
    virtual QSize ConstrainSize(const QSize& requested) const { return requested; }
    // Sends a notification to the parent: WM_COMMAND with the code, or WM_NOTIFY with the header.
    void NotifyCommand(UINT code);
    LRESULT NotifyParent(NMHDR* header);

    // Called by the widget for each Qt event; true when the event was handled as a message.
    bool HandleQtEvent(QEvent* event, QWidget* receiver, const std::function<bool()>& callBase);
    // Runs Qt's own handling of the event being translated, once.
    bool CallQtDefault(UINT message);
    bool InQtEvent(UINT message) const;

    QPoint ToClient(QWidget* from, const QPoint& p) const;
    void EnsureSurface();
    void InvalidateClient(const QRect& rect, bool erase);
    void BlitSurface(QWidget* receiver, const QRegion& region);

    CWnd* Object() const { return wnd ? wnd : defaultObject.get(); }
};

// Widgets of every window kind: Base is the Qt widget (QWidget, QLineEdit, QComboBox, ...).
template <class Base>
class HostWidget : public Base {
public:
    template <class... Args>
    explicit HostWidget(WindowHost* host, Args&&... args) : Base(std::forward<Args>(args)...), host_(host) {
        host_->widget = this;
        // Lets an application style sheet tell these apart: their sizes come from the window's own code.
        Base::setProperty("mfcWindow", true);
    }
    ~HostWidget() override { delete host_; }
    WindowHost* Host() const { return host_; }

protected:
    bool event(QEvent* e) override {
        if (host_->HandleQtEvent(e, this, [this, e] { return Base::event(e); })) return true;
        return Base::event(e);
    }

private:
    WindowHost* host_;
};

// The same for scroll areas, whose mouse and paint events arrive at the viewport.
template <class Base>
class HostScrollWidget : public HostWidget<Base> {
public:
    using HostWidget<Base>::HostWidget;

protected:
    bool viewportEvent(QEvent* e) override {
        if (this->Host()->HandleQtEvent(e, this->viewport(), [this, e] { return Base::viewportEvent(e); }))
            return true;
        return Base::viewportEvent(e);
    }
};

// Registry. Any thread may look a handle up under the lock; the host itself is used on the GUI
// thread only.
HWND Register(WindowHost* host);
void Unregister(WindowHost* host);
WindowHost* HostFromHandle(HWND window);
WindowHost* HostOfWidget(const QWidget* widget);  // the widget's own host, or its nearest ancestor's
// Posts under the registry lock, so a window unregistered meanwhile never receives it.
bool PostToHost(HWND window, QEvent* event);

// Calls the window's object, keeping the current-message stack and turning an exception into the
// end of the modal loop that is running (code -1).
LRESULT Dispatch(WindowHost* host, UINT message, WPARAM wParam, LPARAM lParam);
// The pre-translation walk for a message taken from the queue; true: swallowed.
bool PreTranslate(MSG* msg);
// Dispatch of a message from the queue (posted, timer, input): pre-translation first.
void DispatchQueued(WindowHost* host, MSG msg);

HWND CreateWindowHost(DWORD exStyle, const std::wstring& className, LPCTSTR windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, UINT id, LPVOID param, CWnd* object);
// A control host for a control class name (lower case), or null.
WindowHost* CreateControlHost(const std::wstring& lowerClassName, QWidget* parent);
BOOL DestroyHostWindow(WindowHost* host);

// The modal loops running on the GUI thread, innermost last.
std::vector<CWnd*>& ModalStack();
void EnsureInputFilter();
bool IsGuiThread();
const MSG* CurrentMessageOnThread();
DWORD CurrentTick();

}  // namespace mfc_internal
