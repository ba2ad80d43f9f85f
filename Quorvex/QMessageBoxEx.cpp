/*
 * Builds a small modal question box by hand and lets the user drag it, since it has no system
 * title bar. The constructor creates and wires the widgets; the caller then sets the text with
 * SetMessage and runs exec(), whose result comes from the accept and reject connections made in
 * setupUi. The mouse handlers share m_bDragging and m_pressOffset to move the window between press
 * and release.
 */
#include "QMessageBoxEx.h"

#include "UpdaterLook.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

QMessageBoxEx::QMessageBoxEx(QWidget* parent) : QDialog(parent) {
    setupUi();
    // With a translucent background and no frame, the visible panel is the one drawn in
    // paintEvent.
    setAttribute(Qt::WA_TranslucentBackground);
    OwnedWindow::SetWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint);
}

void QMessageBoxEx::setupUi() {
    setObjectName("QMessageBoxEx");
    resize(288, 182);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 1, 1, 1);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setMinimumSize(250, 20);
    auto* titleLayout = new QGridLayout(m_pWidgetTitle);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(6, 0, 2, 0);
    m_pLableTitle = new QLabel(m_pWidgetTitle);
    m_pLableTitle->setObjectName("m_pLableTitle");
    m_pLableTitle->setStyleSheet("color:white;");
    titleLayout->addWidget(m_pLableTitle, 0, 0);
    m_pBtnClose = new QPushButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    // Made first, it would take the focus unseen and turn Enter into a cancel.
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    m_pBtnClose->setIcon(UpdaterLook::CloseGlyph());
    titleLayout->addWidget(m_pBtnClose, 0, 1);
    verticalLayout->addWidget(m_pWidgetTitle);

    auto* note = new QWidget(this);
    note->setObjectName("widget_note");
    note->setMinimumSize(250, 80);
    auto* noteLayout = new QGridLayout(note);
    noteLayout->setHorizontalSpacing(6);
    noteLayout->setVerticalSpacing(9);
    noteLayout->setContentsMargins(30, 12, 30, 9);
    label_2 = new QLabel(note);
    label_2->setObjectName("label_2");
    label_2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label_2->setWordWrap(true);
    noteLayout->addWidget(label_2, 0, 0);
    verticalLayout->addWidget(note);

    auto* buttons = new QWidget(this);
    buttons->setObjectName("widget_2");
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setSpacing(9);
    buttonLayout->setContentsMargins(9, 0, 9, 0);
    buttonLayout->addStretch();
    m_pBtnOk = new QPushButton(buttons);
    m_pBtnOk->setObjectName("m_pBtnOk");
    buttonLayout->addWidget(m_pBtnOk);
    m_pBtnCancel = new QPushButton(buttons);
    m_pBtnCancel->setObjectName("m_pBtnCancel");
    buttonLayout->addWidget(m_pBtnCancel);
    verticalLayout->addWidget(buttons);

    // Spare height is shared 1:5:2 between title, message and buttons: of the 180 pixels inside
    // the margins at the initial size, roughly 22, 113 and 45.
    verticalLayout->setStretch(0, 1);
    verticalLayout->setStretch(1, 5);
    verticalLayout->setStretch(2, 2);

    retranslateUi();
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter answers with "确定" (Escape already rejects): the affirmative answer is one key away.
    m_pBtnOk->setDefault(true);
}

// Puts the title back to "提示", so a title given through SetMessage has to be set after this has
// run.
void QMessageBoxEx::retranslateUi() {
    setWindowTitle(tr("Dialog"));
    m_pLableTitle->setText(tr("提示"));
    m_pBtnClose->setToolTip(tr("关闭"));
    m_pBtnOk->setText(tr("确定"));
    m_pBtnCancel->setText(tr("取消"));
}

// An empty title leaves the present one alone, even if an earlier call changed it.
void QMessageBoxEx::SetMessage(const QString& text, const QString& title) {
    label_2->setText(text);
    if (!title.isEmpty()) m_pLableTitle->setText(title);
}

// The offset is taken inside the window. Labels pass their presses on to the dialog, so dragging
// works from them as well, while the buttons keep their own clicks.
void QMessageBoxEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = true;
    m_pressOffset = event->position().toPoint();
}

void QMessageBoxEx::mouseMoveEvent(QMouseEvent* event) {
    // Keeps the grabbed point under the cursor: pressed at (40, 10) and dragged to (540, 310) on
    // the screen, the window's corner goes to (500, 300).
    if (m_bDragging) move(event->globalPosition().toPoint() - m_pressOffset);
}

void QMessageBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_bDragging = false;
}

void QMessageBoxEx::paintEvent(QPaintEvent*) { UpdaterLook::PaintPanel(this); }
