/*
 * Shows a frameless, translucent window that paints a picture loaded from disk under a centred
 * progress label. The constructor lays out the label first and then takes the window's size from
 * the picture. Each repaint scales the picture to the current size, while SetMsgSlot only swaps
 * the text.
 */
#include "QSplashDialog.h"

#include "FramelessWindow.h"
#include "LanguageLoader.h"
#include "QLoginWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

QSplashDialog::QSplashDialog(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    // The relative path depends on the working directory. If loading fails the pixmap stays null:
    // the window falls back to the layout's minimum size and paintEvent draws nothing, which
    // leaves the text alone on a transparent window.
    m_background.load("./images/login/loading.png");
    if (!m_background.isNull())
        resize(m_background.size());
    else
        resize(minimumSizeHint());
    SetMsgSlot("3%");
    // Without a login dialog (tests) the title is the product's, never the form's placeholder.
    QLoginWidget* login = QLoginWidget::Instance();
    setWindowTitle(login ? login->GetTitleText() : LanguageLoader::BrandingText(QStringLiteral("aboutTitle")));
}

void QSplashDialog::setupUi() {
    setObjectName("QSplashDialog");
    resize(240, 222);
    setWindowTitle("Dialog");
    setStyleSheet(QString());
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName("label");
    label->setMinimumSize(0, 0);
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setText("0%");
    gridLayout->addWidget(label, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
}

void QSplashDialog::SetMsgSlot(QString strText) {
    if (label->text() == strText) return;
    label->setText(strText);
}

void QSplashDialog::mousePressEvent(QMouseEvent* event) { FramelessWindow::StartNativeMove(this, event); }

void QSplashDialog::paintEvent(QPaintEvent*) {
    if (m_background.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
