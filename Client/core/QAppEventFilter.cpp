#include "QAppEventFilter.h"

#include "ClientClock.h"
#include "ClientPaths.h"
#include "LanguageLoader.h"
#include "MainWindowLink.h"
#include "QAdDialog.h"
#include "QUnlockDialog.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QWindow>

QAppEventFilter* AppEventFilterInstance = nullptr;
QUnlockDialog* OpenUnlockDialog = nullptr;
int IdleShowState = 0;

QAppEventFilter::QAppEventFilter(QObject* parent) : QObject(parent), m_nLastInputTick(ClientClock::Tick()) {
    connect(this, &QAppEventFilter::ShowLockDlgSignal, this, &QAppEventFilter::ShowLockDlgSlot, Qt::QueuedConnection);
    connect(&m_idleTimer, &QTimer::timeout, this, &QAppEventFilter::app_idle_for_five_secs);
    m_idleTimer.start(1000);
}

// The filter goes with the application object that owns it; a later start in the same process
// must make a new one rather than install the freed one.
QAppEventFilter::~QAppEventFilter() {
    if (AppEventFilterInstance == this) AppEventFilterInstance = nullptr;
}

void QAppEventFilter::ResetIdleTime() { m_nLastInputTick = ClientClock::Tick(); }

bool QAppEventFilter::IsInputEvent(int type) {
    return type >= QEvent::MouseButtonPress && type <= QEvent::KeyPress;
}

bool QAppEventFilter::PassesWhileUnlocking(const QString& objectName) {
    static const QStringList passing = {"QUnlockDialogWindow", "m_pLePwd", "pushButton_2", "m_pBtnClose", "label",
                                        "m_pNodeWidget"};
    return passing.contains(objectName);
}

namespace {
// A pop-up opened from inside the dialog (the password field's menu) takes the input while it is
// open; that input is the dialog's own, and swallowing it left the password field without the
// keyboard.
bool IsPopupOfDialog(QObject* object, const QWidget* dialog) {
    if (auto* window = qobject_cast<QWindow*>(object)) {
        if (window->type() != Qt::Popup) return false;
        for (const QWindow* owner = window->transientParent(); owner; owner = owner->transientParent())
            if (owner == dialog->windowHandle()) return true;
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->window()->windowType() != Qt::Popup) return false;
    for (const QWidget* up = widget->window()->parentWidget(); up; up = up->parentWidget())
        if (up == dialog) return true;
    return false;
}
} // namespace

bool QAppEventFilter::eventFilter(QObject* object, QEvent* event) {
    const bool input = IsInputEvent(event->type());
    MainWindowLink* link = g_pMainWindowLink;
    const bool locked = link && link->IsLocked();
    if (!input) return false;
    if (AdDialogInstance) AdDialogInstance->StopShow();
    m_nLastInputTick = ClientClock::Tick();
    if (!locked) return false;
    if (OpenUnlockDialog) {
        qDebug() << object->objectName() << " -> " << event->type();
        return !PassesWhileUnlocking(object->objectName()) && !IsPopupOfDialog(object, OpenUnlockDialog);
    }
    ShowLockDlgSlot();
    return false;
}

void QAppEventFilter::ShowLockDlgSlot() {
    MainWindowLink* link = g_pMainWindowLink;
    auto* dialog = new QUnlockDialog(link ? link->Window() : nullptr);
    // The native window of the dialog carries this name, so the filter lets its input through.
    dialog->show();
    if (QWindow* window = dialog->windowHandle()) window->setObjectName("QUnlockDialogWindow");
    OpenUnlockDialog = dialog;
    // A click on the main window gives it the keyboard focus, where every key is swallowed: the
    // focus goes back to the dialog, so the operator can always type the password.
    connect(qApp, &QGuiApplication::focusWindowChanged, dialog, [dialog](QWindow* focus) {
        if (!focus || !dialog->isVisible() || focus == dialog->windowHandle() || focus->type() == Qt::Popup) return;
        dialog->raise();
        dialog->activateWindow();
    });
    QEventLoop loop;
    connect(dialog, &QUnlockDialog::OkSignal, &loop, &QEventLoop::quit);
    connect(dialog, QOverload<QObject*>::of(&QUnlockDialog::QuitSignal), &loop, &QEventLoop::quit);
    connect(dialog, &QUnlockDialog::OkSignal, this, &QAppEventFilter::UnlockStep);
    loop.exec();
    OpenUnlockDialog = nullptr;
    delete dialog;
}

void QAppEventFilter::UnlockStep() {
    QSettings option(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    const QString version = option.value("LocalBase/version", "6.0.0.0").toString();
    QString title = tr("Quellin平台客户端");
    if (!LanguageLoader::FactoryIniPath().isEmpty()) {
        QSettings branding(LanguageLoader::FactoryIniPath(), QSettings::IniFormat);
        title = branding.value("LocalBase/aboutTitle", title).toString();
    }
    if (MainWindowLink* link = g_pMainWindowLink) {
        link->SetStatusText(QString("%1V%2").arg(title, version));
        link->SetLocked(false);
    }
}

bool QAppEventFilter::app_idle_for_five_secs() {
    MainWindowLink* link = g_pMainWindowLink;
    QSettings option(ClientPaths::OptionIniPath(), QSettings::IniFormat);
    const bool allowed = link && !option.value("LocalBase/ForVessa", false).toBool() && !link->IsViewMode();
    if (!allowed) return true;
    const bool idle = !link->AccountName().isEmpty() && ClientClock::Tick() - m_nLastInputTick >= kIdleShowAfterMs;
    if (idle) {
        if (AdDialogInstance) AdDialogInstance->SetShowFlag(true);
        IdleShowState = 1;
        return true;
    }
    if (AdDialogInstance) AdDialogInstance->SetShowFlag(false);
    if (IdleShowState == 1) {
        IdleShowState = 2;
        link->RestoreAfterAd();
    }
    return true;
}
