#pragma once
#include <QString>

class QLabel;
class QWidget;

// Shared pieces of the editors that lay themselves over a dialog (zone properties, preset points): the
// note line under their fields and their delayed close.
namespace EditorNotes {

// "<font color='#<colour>' size='+1'><message></font>"
QString RichText(const QString& message, const QString& colour = QStringLiteral("0000ff"));
// Shows the note area, hides the wait indicator's holder and puts the note into label.
void Show(QWidget* noteArea, QWidget* waitHolder, QLabel* label, const QString& message,
          const QString& colour = QStringLiteral("0000ff"));
// Hides editor now and closes it delayMs later unless *closed is set by then; sets *closed when it
// closes. A pending save can end meanwhile. Nothing runs once the editor is gone.
void HideAndCloseLater(QWidget* editor, bool* closed, int delayMs = 15000);

} // namespace EditorNotes
