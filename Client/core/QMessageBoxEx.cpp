/*
 * Builds a small frameless yes/no dialog in code, with its own title strip and background. The
 * constructor stacks a title row, a message and a button row, and fills them with default texts
 * for confirming a device deletion. SetMessage replaces those texts before the dialog is run, and
 * the buttons end it through QDialog's accept or reject. Mouse events go to one shared drag
 * object, since the window has no native title bar to drag.
 */
#include "QMessageBoxEx.h"

#include "QTitleBarButton.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QMessageBoxEx::QMessageBoxEx(QWidget* parent) : QDialog(parent) {
    setupUi();
    // paintEvent draws a rounded panel; without a translucent background the corners outside the
    // curve would be filled in.
    setAttribute(Qt::WA_TranslucentBackground);
    OwnedWindow::SetWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint);
}

QMessageBoxEx::~QMessageBoxEx() = default;

void QMessageBoxEx::setupUi() {
    resize(288, 182);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    // One pixel stays free on each side so the child rows do not cover the edge of the panel
    // painted behind them.
    verticalLayout->setContentsMargins(1, 1, 1, 1);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setMinimumSize(250, 20);
    auto* gridLayout_2 = new QGridLayout(m_pWidgetTitle);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(6, 0, 2, 0);
    m_pLableTitle = new QLabel(m_pWidgetTitle);
    m_pLableTitle->setObjectName("m_pLableTitle");
    m_pLableTitle->setStyleSheet("color:white;");
    gridLayout_2->addWidget(m_pLableTitle, 0, 0);
    m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    // Made first, it would take the focus unseen and turn Enter into a cancel.
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    gridLayout_2->addWidget(m_pBtnClose, 0, 1);
    verticalLayout->addWidget(m_pWidgetTitle);

    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    widget->setMinimumSize(250, 80);
    widget->setStyleSheet("QLineEdit{min-height:24px}");
    auto* gridLayout_3 = new QGridLayout(widget);
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setHorizontalSpacing(6);
    gridLayout_3->setVerticalSpacing(9);
    gridLayout_3->setContentsMargins(30, 12, 30, 9);
    label_2 = new QLabel(widget);
    label_2->setObjectName("label_2");
    label_2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    gridLayout_3->addWidget(label_2, 0, 0);
    verticalLayout->addWidget(widget);

    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* horizontalLayout = new QHBoxLayout(widget_2);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(9);
    horizontalLayout->setContentsMargins(9, 0, 9, 0);
    horizontalLayout->addStretch();
    m_pBtnOk = new QPushButton(widget_2);
    m_pBtnOk->setObjectName("m_pBtnOk");
    horizontalLayout->addWidget(m_pBtnOk);
    m_pBtnCancel = new QPushButton(widget_2);
    m_pBtnCancel->setObjectName("m_pBtnCancel");
    horizontalLayout->addWidget(m_pBtnCancel);
    verticalLayout->addWidget(widget_2);

    // The rows share the height 1:5:2 where their minimum sizes allow: of the 180 pixels inside
    // the margins at the initial height, the message row is due about 112.
    verticalLayout->setStretch(0, 1);
    verticalLayout->setStretch(1, 5);
    verticalLayout->setStretch(2, 2);

    // Runs once the labels and buttons exist, because retranslateUi dereferences them without
    // checks.
    retranslateUi();
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter answers with "确定" (Escape already rejects): the affirmative answer is one key away.
    m_pBtnOk->setDefault(true);
}

void QMessageBoxEx::retranslateUi() {
    m_pLableTitle->setText(tr("提示"));
    setWindowTitle(m_pLableTitle->text());
    m_pBtnClose->setToolTip(tr("关闭"));
    m_pBtnClose->setText(QString());
    label_2->setText(tr("您确定要删除选中的设备吗?"));
    m_pBtnOk->setText(tr("确定"));
    m_pBtnCancel->setText(tr("取消"));
}

// An empty title leaves whatever title is showing: after SetMessage("a", "T"), a call with text
// alone still shows "T". The window title is copied from the label so that the two agree. A later
// retranslateUi would put the default texts back.
void QMessageBoxEx::SetMessage(const QString& text, const QString& title) {
    label_2->setText(text);
    if (!title.isEmpty()) m_pLableTitle->setText(title);
    setWindowTitle(m_pLableTitle->text());
}

// Press, move and release must reach the same m_drag, as it spans the events of one drag.
void QMessageBoxEx::mousePressEvent(QMouseEvent* event) { m_drag.Press(this, event); }

void QMessageBoxEx::mouseReleaseEvent(QMouseEvent* event) { m_drag.Release(event); }

void QMessageBoxEx::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }

void QMessageBoxEx::paintEvent(QPaintEvent*) { FramelessWindow::PaintRoundedPanel(this); }
