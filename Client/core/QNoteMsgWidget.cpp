/*
 * Shows a text banner with an optional waiting animation and hides it again after a time.
 * ShowWaitMsg and ShowMsg share one single-shot timer, so the latest message decides when the
 * banner goes. m_bPlainHide tells the timer's handler whether the animation has to be stopped as
 * well.
 */
#include "QNoteMsgWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QTimer>

// The widgets' resources are compiled into this static library; the reference keeps them linked.
static void InitCoreWidgetResources() { Q_INIT_RESOURCE(CoreWidgets); }

QNoteMsgWidget::QNoteMsgWidget(QWidget* parent)
    : QFrame(parent), m_pHideTimer(new QTimer(this)) {
    // The resource must be registered before QMovie opens the GIF from it.
    InitCoreWidgetResources();
    m_pMovie = new QMovie(":/Resources/wait.gif", QByteArray(), this);
    setupUi();
    // Attached after setupUi, since the QLabel::setText call made there would drop a movie set
    // earlier.
    m_pGif->setMovie(m_pMovie);
    m_pHideTimer->setSingleShot(true);
    connect(m_pHideTimer, &QTimer::timeout, this, [this] {
        if (m_bPlainHide)
            hide();
        else
            Hide();
    });
}

QNoteMsgWidget::~QNoteMsgWidget() = default;

void QNoteMsgWidget::setupUi() {
    resize(283, 72);
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    auto* horizontalLayout_2 = new QHBoxLayout(widget);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    m_pGif = new QLabel(widget);
    m_pGif->setObjectName("m_pGif");
    m_pGif->setFixedSize(32, 32);
    horizontalLayout_2->addWidget(m_pGif);
    m_pLableMsg = new QLabel(widget);
    m_pLableMsg->setObjectName("m_pLableMsg");
    m_pLableMsg->setStyleSheet("color:white;");
    horizontalLayout_2->addWidget(m_pLableMsg);
    horizontalLayout->addWidget(widget);
    retranslateUi();
}

void QNoteMsgWidget::retranslateUi() {
    setWindowTitle(tr("Form"));
    m_pGif->setText(QString());
    m_pLableMsg->setText(tr("TextLabel"));
}

QRect QNoteMsgWidget::PlaceIn(const QRect& parentRect) {
    // Summed in 64 bits so that extreme coordinates cannot overflow. For a parent with left 100,
    // right 899 and bottom 599, centre is 499 and the banner goes to x 357, y 479.
    const int64_t centre = (static_cast<int64_t>(parentRect.left()) + parentRect.right()) / 2;
    return QRect(static_cast<int>(centre - 142), parentRect.bottom() - 120, 310, 60);
}

void QNoteMsgWidget::ShowWaitMsg(const QString& text, int seconds, bool busy) {
    if (busy) {
        m_pGif->show();
        m_pMovie->start();
    } else {
        m_pGif->hide();
        m_pMovie->stop();
    }
    m_pLableMsg->setWordWrap(true);
    m_pLableMsg->setText(text);
    if (parentWidget()) setGeometry(PlaceIn(parentWidget()->geometry()));
    show();
    // Cancels a pending hide first, so that with -1 an older timer cannot close this message. Zero
    // seconds hides it as soon as the event loop runs.
    m_pHideTimer->stop();
    if (seconds != -1) {
        m_bPlainHide = false;
        m_pHideTimer->start(seconds * 1000);
    }
}

void QNoteMsgWidget::ShowMsg(const QString& text, int seconds) {
    m_pMovie->stop();
    m_pGif->hide();
    m_pLableMsg->setText(text);
    show();
    m_bPlainHide = true;
    m_pHideTimer->start(seconds * 1000);
}

void QNoteMsgWidget::Hide() {
    m_pMovie->stop();
    m_pGif->hide();
    hide();
}
