#include "platform/mfc/MessageBox.h"

#include "WindowHost.h"

#include "platform/ownedwindow/OwnedWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace {

std::function<int(const CString&, const CString&, UINT)> g_hook;

// The width a box needs to show its caption whole on its title bar: the caption (bold, as most
// title bars set it) beside an icon and three buttons, each about as wide as the bar is high, and a
// margin on either side. QMessageBox leaves 50 pixels beside the caption, less than a window
// manager's icon and buttons take, so a short text under a caption like "Norrim" cut the caption.
int CaptionWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), metrics.height());
    return metrics.horizontalAdvance(caption) + 4 * barHeight + 2 * metrics.height();
}

// Holds the box at least that wide: QMessageBox sizes itself to its layout's minimum width.
void KeepCaptionWhole(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = CaptionWidth(caption) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int ShowOnGuiThread(HWND owner, const CString& text, const CString& caption, UINT type) {
    if (g_hook) return g_hook(caption, text, type);
    QMessageBox box(mfc_internal::HostFromHandle(owner) ? WidgetFromHandle(owner)->window() : nullptr);
    box.setWindowTitle(caption.ToQString());
    box.setText(text.ToQString());
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    default: break;
    }
    box.setStandardButtons(buttons);
    if ((type & MB_DEFBUTTON2) && (buttons & QMessageBox::No)) box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    // A box without an owner names the window it blocks.
    OwnedWindow::KeepModalWindowsInFront();
    KeepCaptionWhole(box, caption.ToQString());
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    const CString t(text ? text : L"");
    const CString c(caption ? caption : L"");
    if (mfc_internal::IsGuiThread()) return ShowOnGuiThread(owner, t, c, type);
    // A library thread never waits for the operator: the box goes to the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [t, c, type] { ShowOnGuiThread(0, t, c, type); }, Qt::QueuedConnection);
    return IDOK;
}

namespace mfc {
void SetMessageBoxHookForTesting(std::function<int(const CString&, const CString&, UINT)> hook) {
    g_hook = std::move(hook);
}
}  // namespace mfc
