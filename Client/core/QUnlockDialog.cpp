#include "QUnlockDialog.h"

#include "FramelessWindow.h"
#include "LoginPasswordHash.h"
#include "QTitleBarButton.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

QUnlockDialog::QUnlockDialog(QWidget* parent) : QDialog(parent) {
    setupUi();
    m_pNodeWidget->hide();
    // While the client is locked, keys count only in the password field: a button holding the
    // keyboard (Tab moves it there) let the lock swallow the typed password, and its Return pressed
    // the button instead.
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    pushButton_2->setFocusPolicy(Qt::NoFocus);
    m_pLePwd->setFocus();
    // Kept in front of the main window, also at its clicks.
    OwnedWindow::SetWindowFlags(this, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QUnlockDialog::setupUi() {
    setObjectName("QUnlockDialog");
    resize(246, 150);
    setWindowTitle("Dialog");
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(1, 1, 1, 1);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    auto* gridLayout_2 = new QGridLayout(m_pWidgetTitle);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(6, 2, 6, 0);
    label_4 = new QLabel(m_pWidgetTitle);
    label_4->setObjectName("label_4");
    label_4->setStyleSheet("color:white;");
    gridLayout_2->addWidget(label_4, 0, 0);
    m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    m_pBtnClose->setStyleSheet(
        "#m_pBtnClose{\n\nborder-image: url(:/Resources/title/close.png) 0 93 0 0 repeat  repeat;\n;}\n\n"
        "#m_pBtnClose:hover{\nborder-image: url(:/Resources/title/close.png) 0 62 0 31 repeat  repeat;\n} \n\n"
        "#m_pBtnClose:pressed{\nborder-image: url(:/Resources/title/close.png) 0 31 0 62 repeat  repeat;\n}\n\n");
    gridLayout_2->addWidget(m_pBtnClose, 0, 1);
    gridLayout->addWidget(m_pWidgetTitle, 0, 0);

    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    widget->setStyleSheet("QLineEdit{min-height:24px}");
    auto* gridLayout_3 = new QGridLayout(widget);
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    widget_3 = new QWidget(widget);
    widget_3->setObjectName("widget_3");
    auto* horizontalLayout = new QHBoxLayout(widget_3);
    horizontalLayout->setObjectName("horizontalLayout");
    label_2 = new QLabel(widget_3);
    label_2->setObjectName("label_2");
    label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout->addWidget(label_2);
    m_pLePwd = new QLineEdit(widget_3);
    m_pLePwd->setObjectName("m_pLePwd");
    m_pLePwd->setEchoMode(QLineEdit::Password);
    horizontalLayout->addWidget(m_pLePwd);
    gridLayout_3->addWidget(widget_3, 0, 0, 1, 3);
    m_pNodeWidget = new QWidget(widget);
    m_pNodeWidget->setObjectName("m_pNodeWidget");
    auto* gridLayout_5 = new QGridLayout(m_pNodeWidget);
    gridLayout_5->setObjectName("gridLayout_5");
    gridLayout_5->setSpacing(0);
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(m_pNodeWidget);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignHCenter);
    gridLayout_5->addWidget(label, 0, 0);
    gridLayout_3->addWidget(m_pNodeWidget, 1, 1);
    gridLayout->addWidget(widget, 1, 0);

    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* gridLayout_4 = new QGridLayout(widget_2);
    gridLayout_4->setObjectName("gridLayout_4");
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(0, 0, 11, 9);
    pushButton_2 = new QPushButton(widget_2);
    pushButton_2->setObjectName("pushButton_2");
    gridLayout_4->addWidget(pushButton_2, 0, 0, Qt::AlignRight);
    gridLayout->addWidget(widget_2, 2, 0);
    gridLayout->setRowStretch(0, 1);
    gridLayout->setRowStretch(1, 5);
    gridLayout->setRowStretch(2, 2);

    retranslateUi();
    connect(pushButton_2, &QPushButton::clicked, this, &QUnlockDialog::OnUnlockScreenSlot);
    connect(m_pLePwd, &QLineEdit::editingFinished, this, &QUnlockDialog::OnEditingFinishedSlot);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QUnlockDialog::OnCloseSlot);
}

void QUnlockDialog::retranslateUi() {
    label_4->setText(tr("解锁"));
    setWindowTitle(label_4->text());
    m_pBtnClose->setToolTip(tr("关闭"));
    label_2->setText(tr("密码:"));
    m_pLePwd->setPlaceholderText(tr("请输入登录密码解锁"));
    label->setText(tr("密码错误"));
    pushButton_2->setText(tr("解锁"));
}

void QUnlockDialog::OnUnlockScreenSlot() {
    if (m_bEnded) return;  // the line edit reports the end of editing again as the dialog hides
    m_pNodeWidget->hide();
    // The login password is kept only as a salted hash (see LoginPasswordHash).
    if (LoginPasswordHash::Matches(m_pLePwd->text())) {
        m_bEnded = true;
        emit OkSignal();
        done(1);
        return;
    }
    m_pNodeWidget->show();
    // The next try replaces what was typed: keys that reached the field before the password (typed
    // while the dialog appeared) would otherwise stay in front of it on every try.
    m_pLePwd->selectAll();
}

void QUnlockDialog::OnEditingFinishedSlot() { OnUnlockScreenSlot(); }

void QUnlockDialog::OnCloseSlot() { GiveUp(); }

void QUnlockDialog::GiveUp() {
    if (m_bEnded) return;
    m_bEnded = true;
    emit QuitSignal(nullptr);
}

void QUnlockDialog::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void QUnlockDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        done(1);
        GiveUp();
    }
}

// Without a window manager nobody hands a newly shown window the keyboard, and while the client is
// locked every key typed into another window is swallowed: the dialog takes it itself.
void QUnlockDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) activateWindow();
}

// The window manager's close (Alt+F4, a close button, a taskbar) rejects the dialog, and an iconify
// unmaps it: either way the operator no longer sees it, while the lock still swallows all input
// but the dialog's. Ending it as the close button does lets the next input open a new one.
void QUnlockDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    GiveUp();
}

void QUnlockDialog::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }
