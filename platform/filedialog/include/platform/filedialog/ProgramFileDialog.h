#pragma once

class QFileDialog;

// Qt's own file dialog as the program shows it, never the desktop's: its type, size and date columns
// in the operator's language and wide enough for their texts. Qt 6 looks the type names up where
// Qt's translations no longer hold them, and writes sizes and dates in the system's locale, which
// need not be the language the operator chose. Every file dialog of the suite goes through it, the
// MFC layer's CFileDialog too.
namespace ProgramFileDialog {

// Call before the dialog is shown.
void Prepare(QFileDialog& dialog);

} // namespace ProgramFileDialog
