#include "UpdaterStartup.h"

#include <QApplication>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // The operator program that started the updater may end before it (the updater ends it itself):
    // writing a debug line to its closed pipe must not end the update with it.
    std::signal(SIGPIPE, SIG_IGN);

    // Writing the list needs no display: build machines have none.
    if (argc >= 2 && std::strcmp(argv[1], "-m") == 0) {
        QCoreApplication application(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        if (UpdaterStartup::ModeOf(arguments) == UpdaterStartup::Mode::Usage) {
            std::fprintf(stderr, "usage: Quorvex -m <version>   write Update.xml for the program folder\n"
                                 "       Quorvex -c             check quietly for an update\n"
                                 "       Quorvex                show the update window\n");
            return 2;
        }
        const int result = UpdaterStartup::WriteList(arguments.at(2));
        if (result != 0) std::fprintf(stderr, "Quorvex: Update.xml was not written\n");
        return result;
    }
    QApplication application(argc, argv);
    const bool quiet = UpdaterStartup::ModeOf(QCoreApplication::arguments()) == UpdaterStartup::Mode::QuietCheck;
    return UpdaterStartup::RunWindow(application, quiet);
}
