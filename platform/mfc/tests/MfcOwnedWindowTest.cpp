// Top-level windows of the MFC layer that have an owner (a window given as parent without
// WS_CHILD) name the owner's window in WM_TRANSIENT_FOR, so that an X window manager keeps them
// in front of it, and modal ones without an owner the window they block; on a private Xvfb,
// without a window manager (the property is the program's).
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WindowApi.h"
#include "platform/mfc/WindowClass.h"
#include "testing/WindowManagerSession.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

const wchar_t* const kTestClass = L"MfcOwnedTestWindow";
constexpr UINT kDialogId = 0x7B01;

unsigned long NativeId(HWND window) { return WidgetFromHandle(window)->winId(); }

unsigned long TransientFor(HWND window) { return testing_support::TransientFor(NativeId(window)); }

unsigned long TransientForWidget(QWidget* window) { return testing_support::TransientFor(window->winId()); }

// A shown top-level window with a caption and no owner.
bool MakeShownWindow(CWnd& window, const wchar_t* title) {
    return window.CreateEx(0, kTestClass, title, WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr,
                           0);
}

// The window a parameter dialog is opened from: shown, and the active one.
bool MakeActiveCaller(CWnd& caller) {
    if (!MakeShownWindow(caller, L"caller"))
        return false;
    QWidget* widget = WidgetFromHandle(caller.m_hWnd);
    widget->activateWindow();
    return QTest::qWaitFor([widget] { return widget->isActiveWindow(); });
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
        QVERIFY(MakeShownWindow(owner, L"owner"));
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
        QVERIFY(MakeShownWindow(owner, L"owner"));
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
        QVERIFY(MakeActiveCaller(caller));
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
        QVERIFY(MakeActiveCaller(caller));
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
    return testing_support::RunOnPrivateDisplay<MfcOwnedWindowTest>(argc, argv, "1024x768x24");
}

#include "MfcOwnedWindowTest.moc"
