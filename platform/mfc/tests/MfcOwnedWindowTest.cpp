// Top-level windows of the MFC layer that have an owner (a window given as parent without
// WS_CHILD) name the owner's window in WM_TRANSIENT_FOR, so that an X window manager keeps them
// in front of it, and modal ones without an owner the window they block; on a private Xvfb,
// without a window manager (the property is the program's).
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WindowApi.h"
#include "platform/mfc/WindowClass.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <X11/Xlib.h>

#include <cstdio>

namespace {

const wchar_t* const kTestClass = L"MfcOwnedTestWindow";
constexpr UINT kDialogId = 0x7B01;

unsigned long TransientFor(HWND window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(WidgetFromHandle(window)->winId()), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

unsigned long NativeId(HWND window) { return WidgetFromHandle(window)->winId(); }

unsigned long TransientForWidget(QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window->winId()), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

// Once the modal window the layer puts up is shown, what it names; then it is ended.
void WhenModalIsUp(std::function<void(QWidget*)> up) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, up] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed()) return;
        poll->stop();
        poll->deleteLater();
        up(modal);
    });
    poll->start(10);
}

}  // namespace

class MfcOwnedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        WNDCLASS wc{};
        wc.lpszClassName = kTestClass;
        QVERIFY(AfxRegisterClass(&wc));
        RegisterDialogTemplate(kDialogId, DialogTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 160, 80, L"Page",
                                                         nullptr, 0, {}});
    }

    void anOwnedTopLevelWindowNamesItsOwner_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("exStyle");
        QTest::newRow("frameless pop-up") << int(WS_POPUP) << 0;
        QTest::newRow("window with a caption") << int(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) << 0;
        QTest::newRow("tool window") << int(WS_POPUP | WS_CAPTION) << int(WS_EX_TOOLWINDOW);
    }
    void anOwnedTopLevelWindowNamesItsOwner() {
        QFETCH(int, style);
        QFETCH(int, exStyle);
        CWnd owner;
        QVERIFY(owner.CreateEx(0, kTestClass, L"owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300),
                               nullptr, 0));
        CWnd owned;
        QVERIFY(owned.CreateEx(DWORD(exStyle), kTestClass, L"owned", DWORD(style) | WS_VISIBLE, CRect(50, 50, 250, 150),
                               &owner, 0));
        QVERIFY(QTest::qWaitForWindowExposed(WidgetFromHandle(owned.m_hWnd)));
        QCOMPARE(TransientFor(owned.m_hWnd), NativeId(owner.m_hWnd));
        // Hidden and shown again, as dialogs of the parameter pages are.
        owned.ShowWindow(SW_HIDE);
        owned.ShowWindow(SW_SHOW);
        QVERIFY(QTest::qWaitForWindowExposed(WidgetFromHandle(owned.m_hWnd)));
        QCOMPARE(TransientFor(owned.m_hWnd), NativeId(owner.m_hWnd));
        owned.DestroyWindow();
        owner.DestroyWindow();
    }

    void aDialogNamesTheWindowThatOpensIt() {
        CWnd owner;
        QVERIFY(owner.CreateEx(0, kTestClass, L"owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300),
                               nullptr, 0));
        CDialog dialog(kDialogId, &owner);
        QVERIFY(dialog.Create(kDialogId, &owner));
        dialog.ShowWindow(SW_SHOW);
        QVERIFY(QTest::qWaitForWindowExposed(WidgetFromHandle(dialog.m_hWnd)));
        QCOMPARE(TransientFor(dialog.m_hWnd), NativeId(owner.m_hWnd));
        dialog.DestroyWindow();
        owner.DestroyWindow();
    }

    void aWindowWithoutOwnerNamesNone() {
        CWnd alone;
        QVERIFY(alone.CreateEx(0, kTestClass, L"alone", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 200, 100),
                               nullptr, 0));
        QVERIFY(QTest::qWaitForWindowExposed(WidgetFromHandle(alone.m_hWnd)));
        QCOMPARE(TransientFor(alone.m_hWnd), 0ul);
        alone.DestroyWindow();
    }

    // The parameter dialogs run modally with no owner over the caller's window, which is active.
    void aModalDialogWithoutOwnerNamesTheWindowItBlocks() {
        CWnd caller;
        QVERIFY(caller.CreateEx(0, kTestClass, L"caller", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
        QWidget* callerWidget = WidgetFromHandle(caller.m_hWnd);
        callerWidget->activateWindow();
        QTRY_VERIFY(callerWidget->isActiveWindow());
        CDialog::SetModalBlocksOtherWindows(true);
        CDialog dialog(kDialogId, nullptr);
        unsigned long named = ~0ul;
        bool owned = true;
        WhenModalIsUp([&](QWidget* modal) {
            named = TransientForWidget(modal);
            owned = modal->parentWidget() != nullptr;
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
        CDialog::SetModalBlocksOtherWindows(false);
        QVERIFY(!owned);
        QCOMPARE(named, NativeId(caller.m_hWnd));
        caller.DestroyWindow();
    }

    void aMessageBoxWithoutOwnerNamesTheWindowItBlocks() {
        CWnd caller;
        QVERIFY(caller.CreateEx(0, kTestClass, L"caller", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
        QWidget* callerWidget = WidgetFromHandle(caller.m_hWnd);
        callerWidget->activateWindow();
        QTRY_VERIFY(callerWidget->isActiveWindow());
        unsigned long named = ~0ul;
        WhenModalIsUp([&](QWidget* box) {
            named = TransientForWidget(box);
            box->close();
        });
        MessageBox(0, L"text", L"caption", MB_OK);
        QCOMPARE(named, NativeId(caller.m_hWnd));
        caller.DestroyWindow();
    }
};

int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1024x768x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    MfcOwnedWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MfcOwnedWindowTest.moc"
