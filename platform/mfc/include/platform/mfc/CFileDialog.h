#pragma once
// CFileDialog: the common dialogs that choose a file to open or a file to save, over QFileDialog,
// run modally on the GUI thread. The filter is written as MFC writes it: pairs of a description
// and its patterns (separated by ';'), each part ended by '|', the list by one more '|'
// ("*.dat|*.dat||"). Tests choose the file instead of an operator (SetFileDialogHookForTesting).
#include "platform/mfc/CString.h"
#include "platform/mfc/WinMessages.h"

#include <functional>
#include <vector>

class CWnd;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;  // save: ask before replacing a file
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;     // no read-only box (Qt's dialogs have none)
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;      // the working folder never changes here
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;    // open dialogs ask for an existing file anyway

class TARSEL_EXPORT CFileDialog {
public:
    // defaultExt (without a dot) is added to a saved name typed without one; fileName is the name
    // the dialog starts with.
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK once a file was chosen, else IDCANCEL.
    virtual INT_PTR DoModal();

    BOOL IsOpenDialog() const { return open_; }
    DWORD GetFlags() const { return flags_; }
    const CString& GetFilter() const { return filter_; }
    // The chosen file: the whole path, the name alone, the extension without its dot.
    CString GetPathName() const { return path_; }
    CString GetFileName() const;
    CString GetFileExt() const;

private:
    BOOL open_;
    CString defaultExt_;
    CString fileName_;
    DWORD flags_;
    CString filter_;
    CWnd* parent_;
    CString path_;
};

namespace mfc {
// The name filters of QFileDialog for an MFC filter, in its order ("*.dat (*.dat)"); a description
// that already names its patterns is kept as it stands. Empty for an empty filter.
TARSEL_EXPORT std::vector<CString> FileDialogNameFilters(const CString& filter);

// Tests choose files instead of an operator: the hook sees each dialog as it would open and
// returns true with the chosen path, or false for Cancel; cleared by passing null.
TARSEL_EXPORT void SetFileDialogHookForTesting(std::function<bool(const CFileDialog& dialog, CString* path)> hook);
}  // namespace mfc
