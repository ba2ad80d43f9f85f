#include "ClientMain.h"

#include "ClientPaths.h"
#include "ClientStartup.h"
#include "CommonDef.h"
#include "LanguageLoader.h"
#include "MainWidget.h"
#include "MapWebEngine.h"
#include "OptionIni.h"
#include "ProcessOfflineDevThread.h"
#include "ProgramFont.h"
#include "ProgramWindows.h"
#include "QAdDialog.h"
#include "QAppEventFilter.h"
#include "QDevTreeView.h"
#include "QLoginWidget.h"
#include "QSplashDialog.h"
#include "RequestMetaTypes.h"
#include "RequestTable.h"
#include "TextTables.h"

#include "platform/ownedwindow/OwnedWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <Ostrel/Ostrel.h>
#include <system/RegistryStore.h>

#include <cstdio>

namespace {
std::function<void(QLoginWidget*)>& LoginDialogHook() {
    static std::function<void(QLoginWidget*)> hook;
    return hook;
}

std::function<void(MainWidget*)>& MainWindowHook() {
    static std::function<void(MainWidget*)> hook;
    return hook;
}

LoginSession SessionOf(QLoginWidget* login) {
    LoginSession session;
    session.userType = login->GetUserType();
    session.areaId = login->GetAreaId();
    session.alias = login->GetAlias();
    session.userName = login->GetUserName();
    // The dialog hands the clear text over once; nothing keeps it (the unlock check uses the hash).
    QString password = login->GetPassword();
    password.fill(QChar(0));
    return session;
}

// With TARSEL_CLIENT_STATUS set, one line on stderr says that the main window is up and what its
// main device tree holds, and one where its [注销] button is on the screen (for checks of the
// running program from outside).
void ReportMainWindowState(MainWidget& window, bool splashVisible) {
    if (!qEnvironmentVariableIsSet("TARSEL_CLIENT_STATUS")) return;
    QDevTreeView* tree = window.GetMainDeviceTree();
    const QAbstractItemModel* model = tree ? tree->model() : nullptr;
    const QString header = model ? model->headerData(0, Qt::Horizontal).toString() : QString();
    const int rows = model ? model->rowCount() : 0;
    std::fprintf(stderr, "main window: visible=%d splash=%d header=%s rows=%d title=%s\n", window.isVisible() ? 1 : 0,
                 splashVisible ? 1 : 0, header.toUtf8().constData(), rows, window.windowTitle().toUtf8().constData());
    if (const auto* logout = window.findChild<QWidget*>(QStringLiteral("m_pBtnLogout"))) {
        const QPoint centre = logout->mapToGlobal(logout->rect().center());
        std::fprintf(stderr, "logout button: x=%d y=%d\n", centre.x(), centre.y());
    }
    std::fflush(stderr);
}
} // namespace

void SetLoginDialogHookForTesting(std::function<void(QLoginWidget*)> hook) { LoginDialogHook() = std::move(hook); }
void SetMainWindowHookForTesting(std::function<void(MainWidget*)> hook) { MainWindowHook() = std::move(hook); }

int RunClient(int argc, char** argv) {
    MapWebEngine::PrepareProcess();  // before the application object, as the web engine requires
    QApplication app(argc, argv);
    InitRequestTable();  // platform callbacks may use the table as soon as the library starts
    RegisterRequestMetaTypes();

    const QString mapType = OptionIni::Value("Others/strMapType").toString();
    ClientStartup::WriteBrowserEmulation(mapType, platform::RegistryStore());
    ClientStartup::SetLibraryPaths();
    if (!AppEventFilterInstance) AppEventFilterInstance = new QAppEventFilter(&app);
    // From the login dialog on, modal windows without a parent stay in front of the window they block.
    OwnedWindow::KeepModalWindowsInFront();

    const QString folder = ClientPaths::ProgramFolder();
    ProgramFont::Apply();
    LanguageLoader::LoadSkin(folder + "/skin.qss");
    LanguageLoader::LoadLanguage(OptionIni::Value("LocalBase/language").toString());
    ClientStartup::RewriteMapType(mapType);
    ClientStartup::ApplyDefaultSoundFiles();

    CommonDef commonDef;
    InitTextTables();
    app.setWindowIcon(QIcon("./images/logo.png"));

    const int initResult = OSTREL_Init();
    if (initResult == 0) return 0;

    // Both dialogs live until the program ends: the login dialog owns the status thread and keeps
    // the login's data for the main window.
    auto* login = new QLoginWidget();
    auto* splash = new QSplashDialog();
    login->SetSplashDialog(splash);
    if (LoginDialogHook()) LoginDialogHook()(login);
    if (login->exec() != QDialog::Accepted) {
        if (ProcessOfflineDevThread* thread = login->GetStatusThread()) thread->StopAndWait();
        OSTREL_UnInit();
        return initResult;
    }

    int result = 0;
    {
        MainWidget window(SessionOf(login), MainWindowPlatform::Ostrel());
        QObject::connect(&window, &MainWidget::CloseSplashDlgSignal, splash, &QDialog::accept);
        QObject::connect(&window, &MainWidget::SetSplashDlgMsgSignal, splash, &QSplashDialog::SetMsgSlot);
        window.SetStatusThread(login->GetStatusThread());
        if (!AdDialogInstance) AdDialogInstance = new QAdDialog(&window);
        window.StartUpdater();
        login->HideWaitWidgets();
        window.InitAfterLogin();
        // Started after the set-up, so that the query carries the operator's area and account.
        AdDialogInstance->QueryPictures(login->GetAreaId(), login->GetUserName());
        app.installEventFilter(AppEventFilterInstance);

        bool splashFinished = false;
        QEventLoop loading;
        QObject::connect(splash, &QDialog::finished, &loading, [&splashFinished, &loading] {
            splashFinished = true;
            loading.quit();
        });
        window.LoadDeviceLists();
        if (!splashFinished) loading.exec(QEventLoop::ExcludeUserInputEvents);

        // The panels are sized for the primary screen (InitAfterLogin), so the window opens over its
        // work area; the form's own size is too small for them and would clip the left column.
        if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
        window.ShowOnTop();
        // After the header updates that the list load has queued.
        QTimer::singleShot(0, &window, [&window, splash] {
            ReportMainWindowState(window, splash->isVisible());
            if (MainWindowHook()) MainWindowHook()(&window);
        });
        result = app.exec();
        WithdrawProgramWindows();  // nothing reads the window system's events from here on

        // The merging thread writes into the window's status words: it ends before the window.
        if (ProcessOfflineDevThread* thread = login->GetStatusThread()) thread->StopAndWait();
        app.removeEventFilter(AppEventFilterInstance);
        AdDialogInstance = nullptr;  // a child of the window
    }
    OSTREL_UnInit();
    return result;
}
