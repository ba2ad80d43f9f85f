#include "ClientTestSkin.h"

#include "LanguageLoader.h"
#include "ProgramFont.h"

#include <QApplication>
#include <QEvent>

namespace {

// Waits for the first event of any widget: by then the application object is complete, and no
// widget has measured its text yet.
class SkinOnFirstWidget : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (!watched->isWidgetType()) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        const QString skin = ClientTestSkin::SkinFile();
        ProgramFont::Apply();
        if (skin != QLatin1String("none")) LanguageLoader::LoadSkin(skin);
        return false;
    }
};

// Each test process plays to a segment of its own: one killed midway leaves nothing that the
// operator's program or another test would meet.
void UsePrivatePlayerSegment() {
    if (qEnvironmentVariableIsEmpty("TARSEL_PLAYER_REQUEST_KEY"))
        qputenv("TARSEL_PLAYER_REQUEST_KEY", "QPICThread-test-" + QByteArray::number(QCoreApplication::applicationPid()));
}

void InstallSkinHook() {
    UsePrivatePlayerSegment();
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) return;
    // A test that shows no widget leaves the hook to go with the application.
    auto* hook = new SkinOnFirstWidget;
    QObject::connect(app, &QObject::destroyed, hook, [hook] { delete hook; });
    app->installEventFilter(hook);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallSkinHook)

QString ClientTestSkin::SkinFile() {
    const QString chosen = qEnvironmentVariable("TARSEL_TEST_SKIN");
    return chosen.isEmpty() ? QStringLiteral(TARSEL_CLIENT_SKIN_FILE) : chosen;
}
