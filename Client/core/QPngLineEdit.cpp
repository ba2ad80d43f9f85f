/*
 * Places a clickable image inside a line edit by making the button a child of the edit and giving
 * the edit a layout. Clicks and Return or Enter presses come out as two separate signals, the keys
 * being seen through an event filter on the edit.
 */
#include "QPngLineEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

QPngLineEdit::QPngLineEdit(const QString& text, QLineEdit* edit, const QString& imagePath)
    : QPushButton(text, edit), m_pEdit(edit) {
    setFixedSize(18, 16);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName("QPngLineEditButton");
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(1, 1, 10, 1);
    layout->addStretch();
    layout->addWidget(this);
    // The edit must not have a layout yet, as setLayout would then refuse this one.
    edit->setLayout(layout);
    edit->setTextMargins(1, 1, 18, 1);
    SetPngImage(imagePath);
    connect(this, &QPushButton::clicked, this, QOverload<bool>::of(&QPngLineEdit::OnClicked));
    edit->installEventFilter(this);
}

void QPngLineEdit::SetPngImage(const QString& path) {
    setStyleSheet(QStringLiteral(".QPngLineEdit{                          border-image: url(%1);                      }")
                      .arg(path));
    m_strImagePath = path;
}

void QPngLineEdit::OnClicked(bool) { emit BtnClickedSignal(); }

void QPngLineEdit::OnClicked() { emit BtnClickedSignal(); }

bool QPngLineEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) emit PressedEnterKeySignal();
    }
    // The base filter returns false, so the key still reaches the edit.
    return QPushButton::eventFilter(watched, event);
}
