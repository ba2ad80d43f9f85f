/*
 * Builds a square tile from a push button with a caption laid over it, and turns its clicks into
 * page changes. The constructor makes the button and the connections; SetButtonInfo then gives the
 * tile its size, caption, page and group. The tiles share one button group and one pointer to the
 * current tile, through which a click moves the white caption.
 */
#include "CToolButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// Made by the first SetButtonInfo call and kept, without a parent, for the rest of the run.
QButtonGroup* g_navigationGroup = nullptr;
// Guarded: a navigation button may be destroyed while it is the current one.
QPointer<CToolButton> g_currentNavigationButton;

} // namespace

CToolButton::CToolButton(QWidget* parent) : QWidget(parent) {
    setupUi();
    // The page is read at the click, so SetButtonInfo may set it after this connection is made.
    connect(pushButton, &QPushButton::clicked, this, [this] { emit ChangePageSignal(m_nPage); });
    // The navigation buttons live in the main window's form; the main window switches the pages.
    if (QWidget* mainWindow = parent ? parent->window() : nullptr) {
        // The slot is looked up by name, so a tile in a window without it is simply left
        // unconnected.
        if (mainWindow->metaObject()->indexOfSlot("OnChangePageSlot(int)") >= 0)
            connect(this, SIGNAL(ChangePageSignal(int)), mainWindow, SLOT(OnChangePageSlot(int)));
    }
}

CToolButton::~CToolButton() = default;

void CToolButton::setupUi() {
    resize(95, 95);
    setMinimumSize(0, 0);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    pushButton = new QPushButton(this);
    pushButton->setObjectName("pushButton");
    // The button is the whole tile, whose size is set for the screen: it asks for no room of its own
    // (a push button would otherwise keep its text height and its style's padding).
    pushButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    gridLayout->addWidget(pushButton, 0, 0);
    setWindowTitle(QString());
    pushButton->setText(QString());
}

void CToolButton::SetButtonInfo(const QString& text, int page) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Multiplies before dividing to keep precision: a 1920 pixel wide screen gives 1920 * 79 /
    // 1680 = 90, and the caption then sits at 90 * 55 / 79 = 62.
    const int s = (screen ? screen->geometry().width() : 1680) * 79 / 1680;
    setMinimumSize(s, s);
    setMaximumSize(s, s);
    resize(s, s);
    setToolTip(text);
    pushButton->setText(QString());

    m_pCaption = new QLabel(this);
    m_pCaption->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the caption must reach the button beneath it.
    m_pCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pCaption->setText(text);
    m_pCaption->adjustSize();
    const int textWidth = m_pCaption->fontMetrics().horizontalAdvance(text);
    m_pCaption->move((width() - textWidth) / 2, s * 55 / 79);
    pushButton->lower();

    m_nPage = page;
    if (!g_navigationGroup) {
        g_navigationGroup = new QButtonGroup();
        g_navigationGroup->setExclusive(true);
        connect(g_navigationGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
                [](QAbstractButton* button) { OnGroupButtonClicked(static_cast<QPushButton*>(button)); });
    }
    // These pages stay out of the group, so their clicks emit the page signal but leave the
    // current tile marked.
    if (page == 12 || page == 13 || page == 14) {
        pushButton->setCheckable(false);
    } else {
        g_navigationGroup->addButton(pushButton, -1);
        pushButton->setCheckable(true);
        pushButton->setAutoExclusive(true);
    }
    // setChecked does not raise buttonClicked, so the caption and the current tile are set by hand
    // here.
    if (page == 0) {
        pushButton->setChecked(true);
        m_pCaption->setStyleSheet("color:white;");
        g_currentNavigationButton = this;
    }
}

void CToolButton::OnGroupButtonClicked(QPushButton* button) {
    // The old caption is greyed before the new one turns white; in the other order, clicking the
    // current tile again would leave it grey.
    if (g_currentNavigationButton && g_currentNavigationButton->m_pCaption)
        g_currentNavigationButton->m_pCaption->setStyleSheet("color:rgb(51,51,51);");
    auto* owner = qobject_cast<CToolButton*>(button->parentWidget());
    if (!owner) return;
    if (owner->m_pCaption) owner->m_pCaption->setStyleSheet("color:white;");
    g_currentNavigationButton = owner;
}

void CToolButton::SetChecked(bool checked) { pushButton->setChecked(checked); }
