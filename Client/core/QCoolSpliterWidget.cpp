/*
 * Turns clicks on a narrow strip's button into requests to show or hide the neighbouring panel.
 * m_bShown holds the requested state and decides the arrow, the tooltip and whether the button
 * stays visible when the pointer leaves; the panel itself is left to the receiver of the signal.
 */
#include "QCoolSpliterWidget.h"

#include <QPushButton>
#include <QVBoxLayout>

QCoolSpliterWidget::QCoolSpliterWidget(QWidget* parent) : QWidget(parent) {
    setupUi();
    connect(m_pBtnSpliter, &QPushButton::clicked, this, &QCoolSpliterWidget::OnHideSlot);
}

void QCoolSpliterWidget::setupUi() {
    resize(11, 479);
    setMinimumSize(11, 0);
    setMaximumSize(16, QWIDGETSIZE_MAX);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnSpliter = new QPushButton(this);
    m_pBtnSpliter->setObjectName("m_pBtnSpliter");
    m_pBtnSpliter->setFixedSize(11, 102);
    m_pBtnSpliter->setIconSize(QSize(11, 16));
    verticalLayout->addWidget(m_pBtnSpliter);
    retranslateUi();
}

void QCoolSpliterWidget::retranslateUi() {
    m_pBtnSpliter->setToolTip(tr("隐藏设备树"));
    m_pBtnSpliter->setText(tr(">"));
}

void QCoolSpliterWidget::OnHideSlot() {
    m_bShown = !m_bShown;
    // Sends the new state, after the flip: the first click sends false.
    emit ShowLeftPanelSignal(1, m_bShown);
    if (m_bShown) {
        m_pBtnSpliter->setText(">");
        m_pBtnSpliter->setToolTip(tr("隐藏设备树  "));
    } else {
        m_pBtnSpliter->setText("<");
        m_pBtnSpliter->setToolTip(tr("显示设备树  "));
    }
}

void QCoolSpliterWidget::enterEvent(QEnterEvent*) { m_pBtnSpliter->show(); }

// With the panel hidden the button stays visible, so the way to bring it back remains in sight.
void QCoolSpliterWidget::leaveEvent(QEvent*) { m_pBtnSpliter->setVisible(!m_bShown); }
