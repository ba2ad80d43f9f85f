#pragma once
// The main of a Qt Test program that looks at windows as on a screen of a given size: the offscreen
// platform with one screen of the size TARSEL_TEST_SCREEN names ("1366x768"; else the default), at
// the 96 dpi the forms assume, run in a copy of the program folder, where the program finds its
// pictures ("./images/...") and the platform library writes its log.
#include "testing/ProgramFolderCopy.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace client_test {

template <class Test>
int RunOnOffscreenScreen(int argc, char** argv, const char* defaultScreen)
{
    const QByteArray screen =
        qEnvironmentVariableIsEmpty("TARSEL_TEST_SCREEN") ? QByteArray(defaultScreen) : qgetenv("TARSEL_TEST_SCREEN");
    int width = 0, height = 0;
    if (std::sscanf(screen.constData(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "TARSEL_TEST_SCREEN must read WIDTHxHEIGHT, not %s\n", screen.constData());
        return 2;
    }
    QTemporaryDir configFolder;
    const QString config = configFolder.filePath("screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    const testing_support::ProgramFolderCopy program(TARSEL_BIN_DIR);
    if (!program.ok()) {
        std::fprintf(stderr, "%s\n", program.error().c_str());
        return 2;
    }
    QDir::setCurrent(QString::fromStdString(program.path()));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace client_test
