/*
 * Shows Qt's file dialog behind the MFC CFileDialog interface. DoModal turns the constructor's
 * settings into QFileDialog options, translating the filter string through
 * mfc::FileDialogNameFilters, and stores the chosen path in path_, which GetFileName and
 * GetFileExt then take apart. A process-wide hook, when set, replaces the dialog and supplies the
 * path instead.
 */
#include "platform/mfc/CFileDialog.h"

#include "platform/mfc/CWnd.h"
#include "platform/filedialog/ProgramFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

std::function<bool(const CFileDialog&, CString*)> g_hook;

// Climbs to the top-level widget because parent may be a control inside a window; a null result
// leaves the dialog without a parent.
QWidget* OwnerWidget(CWnd* parent) {
    if (parent && ::IsWindow(parent->m_hWnd))
        if (QWidget* w = ::WidgetFromHandle(parent->m_hWnd)) return w->window();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : open_(openFileDialog), defaultExt_(defaultExt), fileName_(fileName), flags_(flags), filter_(filter),
      parent_(parent) {}

INT_PTR CFileDialog::DoModal() {
    // Cleared first, so a cancelled run leaves no path from an earlier one.
    path_.Empty();
    if (g_hook) {
        CString chosen;
        // An empty path counts as a cancel even when the hook returns true.
        if (!g_hook(*this, &chosen) || chosen.IsEmpty()) return IDCANCEL;
        path_ = chosen;
        return IDOK;
    }
    QFileDialog dialog(OwnerWidget(parent_));
    // Qt's own dialog in the program's language: the same under every desktop, and the one the
    // tests drive.
    ProgramFileDialog::Prepare(dialog);
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open_ ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, while here the caller opts in with the flag.
    if (!open_ && !(flags_ & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const CString& f : mfc::FileDialogNameFilters(filter_)) filters << f.ToQString();
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!defaultExt_.IsEmpty()) dialog.setDefaultSuffix(defaultExt_.ToQString());
    if (!fileName_.IsEmpty()) dialog.selectFile(fileName_.ToQString());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    path_ = CString::FromQString(dialog.selectedFiles().first());
    return IDOK;
}

CString CFileDialog::GetFileName() const { return CString::FromQString(QFileInfo(path_.ToQString()).fileName()); }

CString CFileDialog::GetFileExt() const {
    // Only the last path component is searched, so a dot in a folder name doesn't count:
    // "a.tar.gz" gives "gz", and "name." gives an empty string.
    const QString name = QFileInfo(path_.ToQString()).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? CString() : CString::FromQString(name.mid(dot + 1));
}

namespace mfc {

std::vector<CString> FileDialogNameFilters(const CString& filter) {
    const QStringList parts = filter.ToQString().split(QLatin1Char('|'));
    std::vector<CString> out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
        if (patterns.isEmpty()) patterns = description;
        // Windows matches "*.*" to every name, a dot or not; Qt only to names with a dot.
        QStringList each = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : each) p = p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed();
        patterns = each.join(QLatin1Char(' '));
        const QString named = description.contains(QLatin1Char('(')) ? description
                                                                      : description + QStringLiteral(" (") + patterns + QLatin1Char(')');
        out.push_back(CString::FromQString(named));
    }
    return out;
}

void SetFileDialogHookForTesting(std::function<bool(const CFileDialog& dialog, CString* path)> hook) {
    // An empty function brings the real dialog back.
    g_hook = std::move(hook);
}

}  // namespace mfc
