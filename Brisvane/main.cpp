// Brisvane, the local recording player: one play-back page; play requests arrive from the
// operator program through the shared memory "QPICThread".
#include "PlayBackPage.h"
#include "QtOwnTranslation.h"

#include "platform/ownedwindow/OwnedWindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The operator's language, read only: the calendar and Qt's texts follow it.
    const QSettings options(QCoreApplication::applicationDirPath() + QStringLiteral("/Option.ini"),
                            QSettings::IniFormat);
    QtOwnTranslation::Apply(options.value(QStringLiteral("LocalBase/language"), QStringLiteral("zh-CN.qm")).toString());
    int result = 0;
    {
        // The segment's key is fixed; a private one keeps parallel runs under test apart.
        const QByteArray key = qgetenv("TARSEL_PLAYER_REQUEST_KEY");
        PlayBackPage page(nullptr, PlayerLibraries::Real(),
                          key.isEmpty() ? QStringLiteral("QPICThread") : QString::fromUtf8(key));
        OwnedWindow::KeepModalWindowsInFront(&page);
        page.show();
        result = app.exec();
    }
    return result;
}
