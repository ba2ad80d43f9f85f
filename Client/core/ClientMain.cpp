#include "ClientMain.h"

#include "ClientPaths.h"
#include "ClientStartup.h"
#include "CommonDef.h"
#include "LanguageLoader.h"
#include "OptionIni.h"
#include "ProcessOfflineDevThread.h"
#include "QAppEventFilter.h"
#include "QLoginWidget.h"
#include "QSplashDialog.h"
#include "RequestMetaTypes.h"
#include "RequestTable.h"
#include "TextTables.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QMessageBox>

#include <Ostrel/Ostrel.h>
#include <system/RegistryStore.h>

namespace {
std::function<void(QLoginWidget*)>& LoginDialogHook() {
    static std::function<void(QLoginWidget*)> hook;
    return hook;
}
} // namespace

void SetLoginDialogHookForTesting(std::function<void(QLoginWidget*)> hook) { LoginDialogHook() = std::move(hook); }

int RunClient(int argc, char** argv) {
    QApplication app(argc, argv);
    InitRequestTable();  // platform callbacks may use the table as soon as the library starts
    RegisterRequestMetaTypes();

    const QString mapType = OptionIni::Value("Others/strMapType").toString();
    ClientStartup::WriteBrowserEmulation(mapType, platform::RegistryStore());
    ClientStartup::SetLibraryPaths();
    if (!AppEventFilterInstance) AppEventFilterInstance = new QAppEventFilter(&app);

    const QString folder = ClientPaths::ProgramFolder();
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

    // The main window takes over here once it is part of the program; until then the program
    // says so plainly and ends after the login.
    splash->hide();
    const QString message =
        QString("Logged in to the platform as \"%1\". The main window is not part of this build yet; the program ends.")
            .arg(login->GetUserName());
    qInfo().noquote() << message;
    QMessageBox::information(nullptr, login->GetTitleText(), message);
    if (ProcessOfflineDevThread* thread = login->GetStatusThread()) thread->StopAndWait();
    OSTREL_LogoutPlatform(nullptr, nullptr);
    OSTREL_UnInit();
    return 0;
}
