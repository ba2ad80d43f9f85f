/*
 * Shows an editor's note line and closes a hidden editor after a delay.
 */
#include "EditorNotes.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

QString EditorNotes::RichText(const QString& message, const QString& colour) {
    return "<font color='#" + colour + "' size='+1'>" + message + "</font>";
}

void EditorNotes::Show(QWidget* noteArea, QWidget* waitHolder, QLabel* label, const QString& message,
                       const QString& colour) {
    if (noteArea)
        noteArea->show();
    if (waitHolder)
        waitHolder->hide();
    if (label)
        label->setText(RichText(message, colour));
}

void EditorNotes::HideAndCloseLater(QWidget* editor, bool* closed, int delayMs) {
    editor->hide();
    // With the editor as context object, its deletion cancels the call. The flag is read only when
    // the timer fires, so it must live as long as the editor.
    QTimer::singleShot(delayMs, editor, [editor, closed] {
        if (*closed)
            return;
        *closed = true;
        editor->close();
    });
}
